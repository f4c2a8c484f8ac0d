// Writes every screen of the main window, and the sheet of its building blocks, as PNG files, light and dark,
// at 1200 x 800: <screen>-light.png and <screen>-dark.png, into the folder given (the current folder by
// default). With --2x it also writes each light screen at twice the pixel density (<screen>-light@2x.png).
//
//   vornacle_ui_gallery [--2x] [folder]
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/text.h"
#include "ui/gallery/filter_screens.h"
#include "ui/gallery/screens.h"
#include "ui/gallery/settings_screens.h"

namespace {

constexpr const char* USAGE =
    "usage: vornacle_ui_gallery [--2x] [folder]\n"
    "Writes every screen of the main window as <screen>-light.png and <screen>-dark.png into the folder\n"
    "(the current folder by default); --2x also writes each light screen at twice the pixel density.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace vornacle;
  // The options are read before Qt sees them, so that --help needs no display and a mistyped option
  // never becomes the name of a folder full of pictures.
  bool twice = false;
  std::string folder_argument = ".";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--2x") {
      twice = true;
    } else if (argument == "--help" || argument == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    } else if (argument.starts_with("-")) {
      std::fprintf(stderr, "vornacle_ui_gallery: unknown option %s\n%s", argument.c_str(), USAGE);
      return 2;
    } else {
      folder_argument = argument;
    }
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  if (const std::string failed = gui::load_embedded_fonts(); !failed.empty()) {
    std::fprintf(stderr, "could not load bundled fonts: %s\n", failed.c_str());
  }
  const QString folder = QString::fromLocal8Bit(folder_argument.c_str());
  QDir().mkpath(folder);
  const ui::gallery::Fixture fixture;
  int failures = 0;
  auto write = [&](std::string_view name, bool dark, float scale) {
    const std::string file =
        std::string(name) + (dark ? "-dark" : "-light") + (scale > 1 ? "@2x" : "") + ".png";
    const QString path = QDir(folder).filePath(QString::fromStdString(file));
    const QImage image = name == "blocks" ? ui::gallery::render_blocks(dark, scale)
                         : ui::gallery::is_settings_screen(name)
                             ? ui::gallery::render_settings_screen(name, dark, fixture, scale)
                             : ui::gallery::render_screen(name, dark, fixture, scale);
    if (!image.save(path, "PNG")) {
      std::fprintf(stderr, "couldn't write %s\n", path.toLocal8Bit().constData());
      ++failures;
    } else {
      std::printf("%s\n", path.toLocal8Bit().constData());
    }
  };
  std::vector<std::string_view> names = ui::gallery::screen_names();
  for (const std::string_view name : ui::gallery::filter_screen_names()) names.push_back(name);
  names.push_back("blocks");  // the building blocks on one sheet
  for (const std::string_view name : ui::gallery::settings_screen_names()) names.push_back(name);
  for (const std::string_view name : names) {
    write(name, false, 1);
    write(name, true, 1);
    if (twice) write(name, false, 2);
  }
  return failures == 0 ? 0 : 1;
}

// Writes the gallery page as PNG files: gallery-light.png and gallery-dark.png (1200 x 800), and the
// light page at twice the pixel density, into the folder given (the current folder by default).
//
//   vornacle_gallery [folder]
#include <QDir>
#include <QImage>
#include <cstdio>

#include "gui/gallery/common.h"
#include "gui/gallery/page.h"
#include "gui/window.h"

int main(int argc, char** argv) {
  using namespace vornacle::gui;
  gallery::prepare_headless();
  QApplication app(argc, argv);
  gallery::load_fonts();
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(folder);
  int failures = 0;
  struct Output {
    const char* name;
    bool dark;
    float scale;
  };
  for (const Output& out : {Output{"gallery-light.png", false, 1}, Output{"gallery-dark.png", true, 1},
                            Output{"gallery-light@2x.png", false, 2}}) {
    const QImage image = gallery::render_gallery(out.dark, out.scale);
    const QString path = QDir(folder).filePath(QString::fromLatin1(out.name));
    if (!image.save(path, "PNG")) {
      std::fprintf(stderr, "couldn't write %s\n", path.toLocal8Bit().constData());
      ++failures;
    } else {
      std::printf("%s\n", path.toLocal8Bit().constData());
    }
  }
  return failures == 0 ? 0 : 1;
}

// The test main: the window application on Qt's offscreen platform, with the embedded fonts, in a
// temporary home so that nothing of the machine's own settings or session is read. Each test points
// HOME and the XDG folders at a fixture of its own as well.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/app.h"
#include "gui/text.h"
#include "platform/trash.h"
#include "support/desktop_home.h"
#include "support/offscreen_screen.h"
#include "support/user_folders.h"

int main(int argc, char** argv) {
  QTemporaryDir home;
  const QString root = home.path();
  const vornacle::test::OffscreenPlatform offscreen(root);
  vornacle::test::use_desktop_home(root);
  // No update server is asked: the address refuses at once.
  qputenv("VORNACLE_UPDATE_URL", "http://127.0.0.1:9/latest.json");
#ifdef _WIN32
  // Windows finds the settings through the account's known folders, not HOME: they point here too
  // for the whole run (each test that needs a world points them into its own tree as well).
  const vornacle::test::UserFolders folders(std::filesystem::path(root.toStdWString()));
#else
  // The desktop's Trash keeps the home and data folders it sees first for the life of the process:
  // let it see these, which outlive every test (a test's own HOME is gone when the test ends), by
  // trashing one file here.
  const std::filesystem::path first = std::filesystem::path(root.toStdString()) / "first-trashed";
  std::ofstream(first) << "x";
  (void)vornacle::platform::move_to_trash(first);
#endif
  vornacle::gui::App app(argc, argv);
  offscreen.finish();
  const std::string failed = vornacle::gui::load_embedded_fonts();
  if (!failed.empty()) std::fprintf(stderr, "%s\n", failed.c_str());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// The test main: a QApplication on the offscreen platform, with the embedded fonts registered, in a
// temporary home so that nothing of the machine's own settings or session is read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "gui/text.h"
#include "support/desktop_home.h"
#include "support/offscreen_screen.h"

int main(int argc, char** argv) {
  QTemporaryDir home;
  const QString root = home.path();
  const vornacle::test::OffscreenPlatform offscreen(root);
  vornacle::test::use_desktop_home(root);
  QApplication app(argc, argv);
  offscreen.finish();
  const std::string failed = vornacle::gui::load_embedded_fonts();
  if (!failed.empty()) std::fprintf(stderr, "%s\n", failed.c_str());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

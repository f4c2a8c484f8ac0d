// The test main: a QApplication on the offscreen platform, with the embedded fonts registered, in a
// temporary home so that nothing of the machine's own settings or session is read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "gui/text.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  const QString root = home.path();
  for (const char* sub : {"config", "cache", "data", "runtime"}) QDir(root).mkpath(QString::fromLatin1(sub));
  QFile::setPermissions(root + "/runtime",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", root.toUtf8());
  qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
  qputenv("XDG_CACHE_HOME", (root + "/cache").toUtf8());
  qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
  qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
  // No session bus: the desktop services fall back as they do on a machine without one.
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  QApplication app(argc, argv);
  const std::string failed = vornacle::gui::load_embedded_fonts();
  if (!failed.empty()) std::fprintf(stderr, "%s\n", failed.c_str());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

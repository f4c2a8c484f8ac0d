#pragma once
// The window tests' mains run in a temporary home so that nothing of the machine's own settings or
// session is read. Header-only: only the programs that link Qt include it.
#include <QDir>
#include <QFile>
#include <QString>

namespace vornacle::test {

// Points HOME and the XDG config, cache, data and runtime folders at folders below `root` (made here,
// the runtime folder private as the desktop requires) and leaves no session bus.
inline void use_desktop_home(const QString& root) {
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
}

}  // namespace vornacle::test

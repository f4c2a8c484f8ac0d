// The test main of the D-Bus tests: a private session bus (a dbus-daemon started here and stopped at
// the end), the fake desktop services on their own connection, then a QApplication on the offscreen
// platform whose session bus is the private one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "gui/text.h"
#include "support/fake_desktop.h"

namespace vornacle::gui::test {
namespace {
// Both pointers refer to locals of main and are set before the tests run. The accessors below
// dereference them unchecked, so calling them earlier, such as from a static initialiser, would
// dereference null.
FakeDesktop* g_fake = nullptr;
QDBusConnection* g_connection = nullptr;
}  // namespace
FakeDesktop& fake_desktop() {
  return *g_fake;
}
QDBusConnection& fake_connection() {
  return *g_connection;
}
}  // namespace vornacle::gui::test

int main(int argc, char** argv) {
  using namespace vornacle::gui;
  // A platform already named in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Declared before the daemon and the application, so the folder is removed only after both are
  // destroyed.
  QTemporaryDir home;
  for (const char* sub : {"config", "cache", "data", "runtime"})
    QDir(home.path()).mkpath(QString::fromLatin1(sub));
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toUtf8());

  QProcess daemon;
  // With --nofork the process started here is the daemon itself, so the kill at the end reaches
  // it. The address comes as a line on standard output, descriptor 1.
  daemon.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                QStringLiteral("--print-address=1")});
  QByteArray address;
  // Starting and printing each get up to five seconds; if either fails the address stays empty.
  if (daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000)) address = daemon.readLine().trimmed();
  if (address.isEmpty()) {
    // Without a private bus the inherited address must go too, or the tests could reach the
    // machine's own session bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  } else {
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  }
  // Created after the environment is set, because Qt picks its platform plugin here and opens the
  // session bus from that variable on first use.
  QApplication app(argc, argv);
  (void)load_embedded_fonts();

  test::FakeDesktop fake;
  // The connection has a name of its own, apart from Qt's shared session bus connection, so calls
  // from the tested code travel over the bus to the fake.
  QDBusConnection connection =
      QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("fake-desktop"));
  test::g_fake = &fake;
  test::g_connection = &connection;
  // When the connection failed the tests still run, with no fake service registered.
  if (connection.isConnected()) {
    // The objects come before the service names, so a caller that sees a name finds its object
    // already there.
    connection.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &fake);
    connection.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &fake);
    connection.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake);
    connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
    connection.registerService(QStringLiteral("org.freedesktop.FileManager1"));
  }
  testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop"));
  daemon.kill();
  daemon.waitForFinished(5000);
  return rc;
}

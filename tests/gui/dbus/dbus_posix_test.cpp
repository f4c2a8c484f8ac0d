// The Linux desktop services against stand-ins on a private session bus: the colour scheme read from
// the portal and followed on its change signal, a notification's call, and the file manager's
// ShowItems call for revealing a path.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <thread>

#include "gui/app.h"
#include "gui/services.h"
#include "gui/tray.h"
#include "support/event_loop.h"
#include "support/fake_desktop.h"
#include "support/fake_tray_host.h"

namespace vornacle::gui {
namespace {

using test_support::spin_until;

using namespace std::chrono_literals;

class DesktopBus : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::fake_connection().isConnected() || !QDBusConnection::sessionBus().isConnected()) {
      GTEST_SKIP() << "no dbus-daemon for a private session bus";
    }
    test::fake_desktop().calls.clear();
  }
  const QDBusMessage* call(const char* member) {
    for (const auto& m : test::fake_desktop().calls) {
      if (m.member() == QLatin1String(member)) return &m;
    }
    return nullptr;
  }
};

TEST_F(DesktopBus, TheAppearanceFollowsThePortalsColourScheme) {
  // Set before App exists, because the first check is about the value read at start, with no
  // change signal sent yet.
  test::fake_desktop().colour_scheme = 1;
  int argc = 1;
  char name[] = "tests";
  char* argv[] = {name, nullptr};
  App app(argc, argv);
  ASSERT_TRUE(spin_until([&] { return app.appearance() == Appearance::Dark; })) << "read at start";
  const QDBusMessage* read = call("Read");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->interface(), QString("org.freedesktop.portal.Settings"));
  EXPECT_EQ(read->arguments(),
            (QVariantList{QString("org.freedesktop.appearance"), QString("color-scheme")}));

  auto changed = [](unsigned scheme) {
    // The value travels as a D-Bus variant around an unsigned integer, hence the QDBusVariant
    // inside the QVariant.
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
           << QVariant::fromValue(QDBusVariant(QVariant(scheme)));
    test::fake_connection().send(signal);
  };
  changed(2);
  EXPECT_TRUE(spin_until([&] { return app.appearance() == Appearance::Light; })) << "followed on change";
  // Back to dark before 0 is sent: 2 and 0 both end in Light, so testing 0 straight after 2 would
  // pass even if the signal were ignored.
  changed(1);
  EXPECT_TRUE(spin_until([&] { return app.appearance() == Appearance::Dark; }));
  // No preference: the palette decides (light on the offscreen platform).
  changed(0);
  EXPECT_TRUE(spin_until([&] { return app.appearance() == Appearance::Light; }));
}

TEST_F(DesktopBus, ANotificationCarriesTitleBodyAndApplicationName) {
  // -1 means the worker has not finished; 0 and 1 are notify()'s result. Atomic because the worker
  // writes it while this thread polls.
  std::atomic<int> sent{-1};
  std::thread worker(
      [&] { sent = notify("C: is almost full", "Only 4.20 GB free (3%).", "Vornacle") ? 1 : 0; });
  // The stand-in answers on this thread's event loop while the worker waits for it.
  EXPECT_TRUE(spin_until([&] { return sent.load() >= 0; }));
  // Joined before the first ASSERT, which may return early: destroying a joinable std::thread ends
  // the process.
  worker.join();
  EXPECT_EQ(sent.load(), 1);
  const QDBusMessage* n = call("Notify");
  ASSERT_NE(n, nullptr);
  const QVariantList args = n->arguments();
  ASSERT_EQ(args.size(), 8);
  EXPECT_EQ(args[0].toString(), QString("Vornacle"));
  EXPECT_EQ(args[3].toString(), QString("C: is almost full"));
  EXPECT_EQ(args[4].toString(), QString("Only 4.20 GB free (3%)."));
  EXPECT_EQ(args[7].toInt(), -1);
}

TEST_F(DesktopBus, ATrayHostThatHoldsItsNameButNeverAnswersIsSilent) {
  const QString address = QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
  EXPECT_FALSE(tray_host_silent(5s)) << "no host at all is for Qt to find out, at once";
  {
    // The inner scope destroys the answering host before the silent one starts on the same bus.
    test::FakeTrayHost host(address);
    ASSERT_TRUE(host.running());
    EXPECT_FALSE(tray_host_silent(5s));
  }
  test::FakeTrayHost hung(address, test::FakeTrayHost::Answers::No);
  ASSERT_TRUE(hung.running());
  // A short limit, since a host that never answers uses it up.
  EXPECT_TRUE(tray_host_silent(300ms));
  // Without the limit, Qt's own check would wait out the bus's default 25 s here.
  EXPECT_FALSE(TrayIcon::available());
}

TEST_F(DesktopBus, RevealingAPathAsksTheFileManagerToSelectIt) {
  reveal_path("/tmp/vornacle reveal/target");
  // Fatal on failure, because the next line dereferences the result.
  ASSERT_TRUE(spin_until([&] { return call("ShowItems") != nullptr; }));
  const QVariantList args = call("ShowItems")->arguments();
  ASSERT_EQ(args.size(), 2);
  EXPECT_EQ(args[0].toStringList(),
            QStringList{QUrl::fromLocalFile("/tmp/vornacle reveal/target").toString()});
}

}  // namespace
}  // namespace vornacle::gui

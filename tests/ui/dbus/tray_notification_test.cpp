// The tray's low-space warning as the desktop receives it: a Notify call on the session bus, here a
// private dbus-daemon with a stand-in notification service, sent from the loop's own thread.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <chrono>

#include "support/event_loop.h"
#include "support/fake_desktop.h"
#include "support/sizes.h"
#include "ui/core/tray.h"

namespace vornacle::ui {
namespace {

using namespace std::chrono_literals;
using vornacle::test::GB;

std::vector<QDBusMessage> notify_calls() {
  std::vector<QDBusMessage> found;
  for (const QDBusMessage& m : gui::test::fake_desktop().calls) {
    if (m.member() == QLatin1String("Notify")) found.push_back(m);
  }
  return found;
}

TEST(TrayNotification, ALowDriveReachesTheDesktopsNotificationServiceOncePerDay) {
  if (!gui::test::fake_connection().isConnected() || !QDBusConnection::sessionBus().isConnected()) {
    GTEST_SKIP() << "no dbus-daemon for a private session bus";
  }
  gui::test::fake_desktop().calls.clear();
  TrayClock::time_point now{std::chrono::hours(1)};
  std::vector<scanner::Drive> drives = {{"C:\\", "Local disk", 512 * GB, 20 * GB, false},
                                        {"D:\\", "Data", 100 * GB, 50 * GB, false}};
  TrayWorld world;
  world.now = [&] { return now; };
  world.fetch_drives = [&](std::function<void(std::vector<scanner::Drive>)> done) { done(drives); };
  world.notify = start_low_drive_notification;
  world.open_main_window = [](bool) {};
  world.quit = [] {};
  world.save_disk_alerts = [](bool) {};
  gui::TrayMenu menu;
  TrayLoop loop(menu, build_tray_menu(menu, true), world);

  now = loop.next_check();
  ASSERT_TRUE(loop.pass());
  // The stand-in answers on this thread's event loop while the notification thread waits for it.
  ASSERT_TRUE(gui::test_support::spin_until([] { return !notify_calls().empty(); }, 5s));
  const QDBusMessage call = notify_calls().front();
  EXPECT_EQ(call.interface(), QString("org.freedesktop.Notifications"));
  const QVariantList args = call.arguments();
  ASSERT_GE(args.size(), 5);
  EXPECT_EQ(args[0].toString(), QString("Vornacle"));
  EXPECT_EQ(args[3].toString(), QString("C: is almost full"));
  EXPECT_EQ(args[4].toString(),
            QString("Only 20.00 GB free (3%). Open Vornacle to clear build folders and caches."));

  now = loop.next_check();
  ASSERT_TRUE(loop.pass());
  (void)gui::test_support::spin_until([] { return false; }, 300ms);
  EXPECT_EQ(notify_calls().size(), 1u) << "not again within the day";
}

TEST(TrayNotification, AMountPathsControlsAreWrittenOutAndItsMarkupShownAsText) {
  if (!gui::test::fake_connection().isConnected() || !QDBusConnection::sessionBus().isConnected()) {
    GTEST_SKIP() << "no dbus-daemon for a private session bus";
  }
  gui::test::fake_desktop().calls.clear();
  const scanner::Drive drive{
      "/mnt/a\nb\x1b[31m<b>T&J</b>\xe2\x80\xae"
      "evil",
      "Data", 100 * GB, GB, false};
  start_low_drive_notification(low_drive_notice(drive));
  ASSERT_TRUE(gui::test_support::spin_until([] { return !notify_calls().empty(); }, 5s));
  const QVariantList args = notify_calls().front().arguments();
  ASSERT_GE(args.size(), 5);
  EXPECT_EQ(args[3].toString().toStdString(),
            "/mnt/a\\nb\\x1b[31m&lt;b&gt;T&amp;J&lt;/b&gt;\\u202eevil is almost full");
  // The tray's own texts name the drive the same way, less the markup: a menu and a tooltip show text.
  EXPECT_EQ(tray_status_text(drive), "/mnt/a\\nb\\x1b[31m<b>T&J</b>\\u202eevil \u00b7 1.00 GB free (1%)");
}

}  // namespace
}  // namespace vornacle::ui

// The tray loop on a clock and a drive list of the test's own: the menu's and the icon's events, the
// status line and tooltip, and the low-space warnings at most once a day per drive.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "auto/settings.h"
#include "gui/app.h"
#include "support/sizes.h"
#include "support/temp_tree.h"
#include "support/user_folders.h"
#include "ui/core/tray.h"

namespace vornacle::ui {
namespace {

using namespace std::chrono_literals;
using scanner::Drive;
using vornacle::test::GB;

// The world around the loop: a clock that moves only when told, a drive list, and a record of what
// the loop asked for.
struct TestWorld {
  // Only differences from this starting point matter; the tests add their offsets to it.
  TrayClock::time_point now{std::chrono::hours(1000)};
  std::vector<Drive> drives;
  // When true, the drive list is handed over inside the fetch call itself, so a check is finished
  // by the time pass() returns. When false, the callback waits in `pending` until the test calls
  // it.
  bool answer_at_once = true;
  std::function<void(std::vector<Drive>)> pending;
  int fetches = 0;
  std::vector<LowDriveNotice> sent;
  std::vector<std::string> tooltips;
  std::vector<std::string> asked;  // "open", "scan", "quit", "alerts on", "alerts off"
  std::vector<gui::TrayIconEvent> icon_events;

  // The callbacks capture `this`, so the TestWorld must stay where it is and outlive the loop that
  // holds them.
  TrayWorld world() {
    TrayWorld w;
    w.now = [this] { return now; };
    w.fetch_drives = [this](std::function<void(std::vector<Drive>)> done) {
      ++fetches;
      if (answer_at_once) {
        done(drives);
      } else {
        pending = std::move(done);
      }
    };
    w.notify = [this](const LowDriveNotice& n) { sent.push_back(n); };
    // Hands over the waiting events and leaves the list empty, so each one is delivered once.
    w.take_icon_events = [this] { return std::exchange(icon_events, {}); };
    w.set_tooltip = [this](const std::string& t) { tooltips.push_back(t); };
    w.open_main_window = [this](bool scan) { asked.push_back(scan ? "scan" : "open"); };
    w.quit = [this] { asked.push_back("quit"); };
    w.save_disk_alerts = [this](bool on) { asked.push_back(on ? "alerts on" : "alerts off"); };
    return w;
  }
};

// Ties a loop to its menu and its world. The order of the members matters: the items are built
// from the menu, and the loop, declared last, is destroyed first, while everything it uses still
// exists.
struct Tray {
  TestWorld test;
  gui::TrayMenu menu;
  TrayItems items;
  std::unique_ptr<TrayLoop> loop;

  explicit Tray(bool disk_alerts = true) : items(build_tray_menu(menu, disk_alerts)) {
    loop = std::make_unique<TrayLoop>(menu, items, test.world());
  }
  // Passes every 250 ms until the clock reaches `when`.
  void run_until(TrayClock::time_point when) {
    // The clock moves before each pass, so the pass at exactly `when` is included. A time that is
    // not a whole number of steps away is overshot to the next step.
    while (test.now < when) {
      test.now += TRAY_POLL;
      (void)loop->pass();
    }
  }
  // Jumps to the next drive check and runs it.
  void next_check() {
    test.now = loop->next_check();
    (void)loop->pass();
  }
  [[nodiscard]] std::string status() const { return menu.text(items.status); }
};

Drive drive(const char* mount, std::uint64_t total, std::uint64_t available, bool external = false) {
  return Drive{mount, "Local disk", total, available, external};
}

TEST(TrayMenu, HoldsItsItemsInMenuOrder) {
  gui::TrayMenu menu;
  const TrayItems items = build_tray_menu(menu, false);
  EXPECT_EQ(menu.size(), 7u);
  EXPECT_EQ(menu.text(items.open), "Open Vornacle");
  EXPECT_EQ(menu.text(items.scan), "Scan all drives");
  EXPECT_EQ(menu.text(items.status), "Checking free space\u2026");
  EXPECT_FALSE(menu.enabled(items.status));
  EXPECT_EQ(menu.text(items.warn), "Warn when a drive is almost full");
  EXPECT_FALSE(menu.checked(items.warn));
  EXPECT_EQ(menu.text(items.quit), "Quit Vornacle");
  EXPECT_LT(items.open, items.scan);
  EXPECT_LT(items.warn, items.quit);
}

TEST(TrayLoop, TheFirstCheckComesFiveSecondsAfterTheStartAndThenEvery900Seconds) {
  Tray tray;
  const TrayClock::time_point start = tray.test.now;
  tray.test.drives = {drive("C:\\", 512 * GB, 41 * GB)};
  // The last pass before the five seconds are up, 19 steps of 250 ms after the start.
  tray.run_until(start + 4750ms);
  EXPECT_EQ(tray.test.fetches, 0);
  EXPECT_EQ(tray.status(), "Checking free space\u2026");
  tray.run_until(start + 5s);
  EXPECT_EQ(tray.test.fetches, 1);
  // 41 of 512 GB is just over 8 %, and the drive is shown without its backslash.
  EXPECT_EQ(tray.status(), "C: \u00b7 41.00 GB free (8%)");
  EXPECT_EQ(tray.test.tooltips.back(), "Vornacle \u00b7 C: \u00b7 41.00 GB free (8%)");
  // The interval counts from the first check and not from the start, so the second one is due 905
  // s after the start.
  tray.run_until(start + 5s + 899s);
  EXPECT_EQ(tray.test.fetches, 1);
  tray.run_until(start + 5s + 900s);
  EXPECT_EQ(tray.test.fetches, 2);
}

// A drive is low when less than a tenth of it is free, judged on exact bytes: 99 of 1000 is low
// though 100 is not. The percentage shown is rounded down, so 9.9 % reads as 9 % and 150 of 2048
// GB as 7 %. The status line names only the internal drive with the smallest free share, but every
// low internal drive gets its own warning.
TEST(TrayLoop, WhichDrivesAreLowAndWhichOneTheStatusLineNames) {
  const struct {
    const char* what;
    std::vector<Drive> drives;
    const char* status;  // nullptr: the status line keeps "Checking free space…"
    std::vector<std::string> warned;
  } cases[] = {
      {"only removable drives", {drive("E:\\", 64 * GB, GB, true)}, nullptr, {}},
      {"only drives of size 0", {drive("C:\\", 0, 0), drive("D:\\", 0, 0)}, nullptr, {}},
      {"two internal drives at 7 %: the first listed",
       {drive("C:\\", 100 * GB, 7 * GB), drive("D:\\", 200 * GB, 14 * GB)},
       "C: \u00b7 7.00 GB free (7%)",
       {"C: is almost full", "D: is almost full"}},
      {"exactly a tenth free is not low", {drive("C:\\", 1000, 100)}, "C: \u00b7 100 B free (10%)", {}},
      {"one byte less is", {drive("C:\\", 1000, 99)}, "C: \u00b7 99 B free (9%)", {"C: is almost full"}},
      {"2 TB with 150 GB free is low",
       {drive("C:\\", 2048 * GB, 150 * GB)},
       "C: \u00b7 150.00 GB free (7%)",
       {"C: is almost full"}},
      {"100 GB with 10 GB free is not",
       {drive("C:\\", 100 * GB, 10 * GB)},
       "C: \u00b7 10.00 GB free (10%)",
       {}},
      {"the fullest internal drive, not the external one",
       {drive("C:\\", 100 * GB, 50 * GB), drive("D:\\", 100 * GB, 30 * GB),
        drive("E:\\", 100 * GB, GB, true)},
       "D: \u00b7 30.00 GB free (30%)",
       {}},
  };
  for (const auto& c : cases) {
    // A new loop for each case: the warnings already given are remembered, and "C:" appears in
    // nearly all of them.
    Tray tray;
    tray.test.drives = c.drives;
    tray.next_check();
    EXPECT_EQ(tray.status(), c.status ? c.status : "Checking free space\u2026") << c.what;
    std::vector<std::string> warned;
    for (const LowDriveNotice& n : tray.test.sent) warned.push_back(n.title);
    EXPECT_EQ(warned, c.warned) << c.what;
  }
}

TEST(TrayLoop, TheNotificationSaysHowMuchIsLeft) {
  // About 4.205 GB is left, printed as 4.20. That is some 0.8 % of 512 GB, which rounds down to 0
  // %.
  const LowDriveNotice n = low_drive_notice(drive("C:\\", 512 * GB, 4 * GB + 205 * (GB / 1000)));
  EXPECT_EQ(n.title, "C: is almost full");
  EXPECT_EQ(n.body, "Only 4.20 GB free (0%). Open Vornacle to clear build folders and caches.");
}

TEST(TrayLoop, ALowDriveIsWarnedAgainOnlyAfterADay) {
  Tray tray;
  tray.test.drives = {drive("C:\\", 100 * GB, 5 * GB)};
  const TrayClock::time_point start = tray.test.now;
  tray.run_until(start + 5s);
  ASSERT_EQ(tray.test.sent.size(), 1u);
  // Every check within the day stays quiet; the first check 86,400 s after the warning warns again.
  while (tray.loop->next_check() < start + 5s + WARNING_PERIOD) tray.next_check();
  // 86,400 s hold 96 intervals of 900 s. The check that warned counts as the first, so the 96th
  // comes one interval before the day is over.
  EXPECT_EQ(tray.test.fetches, 96);
  EXPECT_EQ(tray.test.sent.size(), 1u);
  tray.next_check();
  // The check falls exactly one period after the warning, so a full day is already enough to warn
  // again.
  EXPECT_EQ(tray.test.now, start + 5s + WARNING_PERIOD);
  EXPECT_EQ(tray.test.sent.size(), 2u);
}

TEST(TrayLoop, UncheckingTheWarnItemStopsWarningsAndCheckingItAgainDoesNotRepeatToday) {
  Tray tray;
  tray.test.drives = {drive("C:\\", 100 * GB, 5 * GB), drive("D:\\", 100 * GB, 50 * GB)};
  tray.next_check();
  ASSERT_EQ(tray.test.sent.size(), 1u);
  // Triggering only queues the event; the pass that follows switches the warnings off and asks for
  // the setting to be saved.
  tray.menu.trigger(tray.items.warn);
  (void)tray.loop->pass();
  EXPECT_EQ(tray.test.asked, std::vector<std::string>{"alerts off"});
  tray.test.drives[1].available = GB;  // D: runs low while the warnings are off
  tray.next_check();
  EXPECT_EQ(tray.test.sent.size(), 1u);
  EXPECT_EQ(tray.status(), "D: \u00b7 1.00 GB free (1%)") << "the status line goes on";
  tray.menu.trigger(tray.items.warn);
  (void)tray.loop->pass();
  tray.next_check();
  // D: ran low while warnings were off and was never warned about, so it still gets its first one.
  // C: keeps the time of its earlier warning through the switching, so its day goes on.
  ASSERT_EQ(tray.test.sent.size(), 2u) << "D: is new; C: was warned today";
  EXPECT_EQ(tray.test.sent[1].title, "D: is almost full");
  EXPECT_EQ(tray.test.asked, (std::vector<std::string>{"alerts off", "alerts on"}));
}

TEST(TrayLoop, OpenThenQuitInOnePassEndsTheLoopBeforeTheScan) {
  Tray tray;
  tray.menu.trigger(tray.items.open);
  tray.menu.trigger(tray.items.quit);
  // Queued after the quit, so it must be dropped: the pass stops at the quit and returns false,
  // and later passes do nothing.
  tray.menu.trigger(tray.items.scan);
  EXPECT_FALSE(tray.loop->pass());
  EXPECT_EQ(tray.test.asked, (std::vector<std::string>{"open", "quit"}));
  EXPECT_TRUE(tray.loop->ended());
  EXPECT_FALSE(tray.loop->pass());
  EXPECT_EQ(tray.test.asked.size(), 2u);
}

TEST(TrayLoop, OnlyALeftClickReleasedOnTheIconOpensTheWindow) {
  using Event = gui::TrayIconEvent;
  Tray tray;
  // Near misses of the click that counts: the wrong button, the press instead of the release, and
  // a double click.
  tray.test.icon_events = {{Event::Kind::Click, gui::MouseButton::Right, Event::State::Up},
                           {Event::Kind::Click, gui::MouseButton::Left, Event::State::Down},
                           {Event::Kind::DoubleClick, gui::MouseButton::Left, Event::State::Up},
                           {Event::Kind::Click, gui::MouseButton::Middle, Event::State::Up}};
  (void)tray.loop->pass();
  EXPECT_TRUE(tray.test.asked.empty());
  tray.test.icon_events = {{Event::Kind::Click, gui::MouseButton::Left, Event::State::Up}};
  // Triggered after the icon event was set up, yet handled before it: a pass takes the menu's
  // events first.
  tray.menu.trigger(tray.items.scan);
  (void)tray.loop->pass();
  EXPECT_EQ(tray.test.asked, (std::vector<std::string>{"scan", "open"})) << "menu events come first";
}

TEST(TrayLoop, EventsWaitWhileTheDrivesAreRead) {
  Tray tray;
  tray.test.answer_at_once = false;
  tray.next_check();
  ASSERT_TRUE(tray.loop->fetching());
  tray.menu.trigger(tray.items.open);
  (void)tray.loop->pass();
  EXPECT_TRUE(tray.test.asked.empty());
  // Answers the fetch by hand. That alone ends the waiting but handles no event; the queued "open"
  // is taken by the next pass.
  tray.test.pending({drive("C:\\", 100 * GB, 50 * GB)});
  EXPECT_FALSE(tray.loop->fetching());
  (void)tray.loop->pass();
  EXPECT_EQ(tray.test.asked, std::vector<std::string>{"open"});
  // A list that arrives after the loop is gone is dropped.
  tray.next_check();
  // The callback of a second, unanswered fetch. It is called after the loop is destroyed, so it
  // must notice that and touch nothing of the loop; the test has only to get past the call.
  auto late = tray.test.pending;
  tray.loop.reset();
  late({drive("C:\\", 100 * GB, GB)});
}

TEST(TrayLoop, TheWarnItemWritesTheSavedSettingAfreshAndLeavesTheRestAsSaved) {
  if (const auto why = test::UserFolders::unavailable()) GTEST_SKIP() << *why;
  const test::TempTree tree;
  // Made before the first save, so that the settings are written under the temporary tree. It is
  // declared after the tree and therefore goes before it.
  const test::UserFolders folders(tree.root());
  autoclean::Settings saved;
  saved.days = 90;
  autoclean::save_settings(saved);
  // Takes only the new value, so it has to start from the stored record; `days`, saved beforehand,
  // shows that the other fields are carried over.
  save_disk_alerts_setting(false);
  const autoclean::Settings after = autoclean::load_settings();
  EXPECT_FALSE(after.disk_alerts);
  EXPECT_EQ(after.days, 90u);
}

TEST(TrayIcon, IsNotBuiltWhenSwitchedOffOrWhereTheDesktopHasNoTray) {
  gui::App& app = *gui::App::current();
  autoclean::Settings settings;
  settings.tray = false;
  EXPECT_FALSE(build_tray(app, settings));
  // The offscreen platform has no tray host: nothing is shown and nothing is said.
  settings.tray = true;
  // Compared with what the platform reports and not with a fixed answer, so the test holds with or
  // without a tray.
  EXPECT_EQ(build_tray(app, settings), gui::TrayIcon::available());
}

}  // namespace
}  // namespace vornacle::ui

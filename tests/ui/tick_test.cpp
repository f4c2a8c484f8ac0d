// The view's 120 ms step, fed through a scan state of the test's own: arrival order, focus by path,
// kept folders, the end of the scan, and the clear message.
#include <gtest/gtest.h>

#include <string>

#include "auto/settings.h"
#include "auto/totals.h"
#include "scanner/format.h"
#include "scanner/scan.h"
#include "support/frame_check.h"
#include "support/main_view.h"
#include "ui/core/model/chip.h"

namespace vornacle::ui::test {
namespace {

namespace fs = std::filesystem;

// Drives the view's step by hand, with no scanner at work behind it. The fixture opens the view,
// lets the start's own message through, then puts its shared scan state in place of the view's.
// Tests add items or failures to that state, or post job messages to the view, and nothing shows
// until they call tick(). They then read back the rows, the focus, the notice and the saved
// settings.
class Tick : public MainView {
 protected:
  void SetUp() override {
    MainView::SetUp();
    // Only the start's task check posts a message; it is taken before the test feeds the step.
    autoclean::Settings settings;
    settings.check_updates = false;
    // Saved before open(), so that the view starts with the update check already off. Otherwise
    // its answer could arrive in the middle of a test and change what a step does.
    autoclean::save_settings(settings);
    open();
    // A value in auto_task shows that the start's message has been taken, so no later tick() in a
    // test can pick it up.
    ASSERT_TRUE(gui::test_support::spin_until([this] { return view->auto_task.has_value(); }));
    // The handle holds shared pointers, so the copy in the view and the fixture's own refer to one
    // state: what arrive() adds through `state` is what the view reads.
    view->scan = state;
    view->scanning = true;
    view->scan_started = std::chrono::steady_clock::now();
  }
  // Adds one found item the way a scan would, under the state's mutex. It can be const because it
  // writes through the shared pointer, not to the fixture. The label is the last part of the path,
  // so "a/node_modules" is labelled "node_modules".
  void arrive(const std::string& name, std::uint64_t bytes, bool suggested = true) const {
    scanner::ScanItem item;
    item.path = path(name);
    item.label = fs::path(name).filename().string();
    item.bytes = bytes;
    item.suggested = suggested;
    std::lock_guard lock(state.state->mutex);
    state.state->state.items.push_back(std::move(item));
  }
  // Lists the rows as shown, relative to the temporary root and with forward slashes, so the
  // expected names are the same on every platform.
  [[nodiscard]] std::vector<std::string> order() const {
    std::vector<std::string> names;
    for (const ResultRow& row : view->results)
      names.push_back(fs::relative(row.item.path, tree.root()).generic_string());
    return names;
  }

  scanner::ScanHandle state{std::make_shared<scanner::SharedScanState>(),
                            std::make_shared<scanner::CancelFlag>(false)};
};

TEST_F(Tick, ItemsAreSortedStablyAndTheFocusFollowsItsItem) {
  arrive("a/node_modules", 10);
  arrive("b/node_modules", 20);
  view->tick(*window);
  ASSERT_EQ(order(), (std::vector<std::string>{"b/node_modules", "a/node_modules"}));
  // The focus is stored as a row index. The next step puts d above b, which moves a from row 1 to
  // row 2; an index left alone would then point at b.
  view->focused = 1;  // a
  arrive("c/node_modules", 10);
  arrive("d/node_modules", 30);
  view->tick(*window);
  EXPECT_EQ(order(), (std::vector<std::string>{"d/node_modules", "b/node_modules", "a/node_modules",
                                               "c/node_modules"}))
      << "equal sizes keep their order of arrival";
  EXPECT_EQ(view->focused, std::optional<std::size_t>(2));
}

TEST_F(Tick, AKeptFolderCoversItselfAndNotASiblingThatSharesItsName) {
  // The list is written straight into the view's copy, so keep_changed() has to tell the view
  // about it before the items arrive.
  view->settings.keep = {path("src/app")};
  view->keep_changed();
  arrive("src/app/node_modules", 10);
  arrive("src/app-two/node_modules", 10);
  arrive("src/other/target", 10, false);
  view->tick(*window);
  // All three sizes are equal, so the rows stand in order of arrival. "src/app" is also the
  // beginning of the text "src/app-two", so the second row stays selected only if whole path
  // components are compared.
  EXPECT_FALSE(view->results[0].selected);
  EXPECT_TRUE(view->results[1].selected);
  EXPECT_FALSE(view->results[2].selected) << "not suggested";
}

TEST_F(Tick, TheEndOfTheScanIsTakenOnceAndAnIdleStepDrawsNothing) {
  {
    // The inner block releases the mutex before tick() runs on this same thread and reads the
    // state.
    std::lock_guard lock(state.state->mutex);
    state.state->state.done = true;
  }
  view->tick(*window);
  EXPECT_FALSE(view->scanning);
  ASSERT_TRUE(view->last_scan_time);
  const auto took = *view->last_scan_time;
  // Drawing a frame uses up the request the first step made; without it the check after the second
  // step could not tell an old request from a new one.
  gui::test_support::layout_checked_frame(*window);
  ASSERT_FALSE(window->frame_requested());
  view->tick(*window);
  // A step that took the end of the scan a second time would measure a later, longer duration.
  EXPECT_EQ(view->last_scan_time, took);
  EXPECT_FALSE(window->frame_requested()) << "nothing changed, so no frame";
}

TEST_F(Tick, ARootThatWasNeverWalkedIsAnErrorNotAnEmptyResult) {
  {
    std::lock_guard lock(state.state->mutex);
    state.state->state.failures.push_back({path("code"), "Resource temporarily unavailable"});
    // This failure has no path. The notice names the first failure and only counts the rest, so
    // two failures read "(and 1 more)".
    state.state->state.failures.push_back({{}, "Resource temporarily unavailable"});
    state.state->state.done = true;
  }
  view->tick(*window);
  ASSERT_TRUE(view->notice);
  EXPECT_TRUE(view->notice->error);
  EXPECT_EQ(view->notice->text,
            "Couldn't scan " + path("code").string() + ": Resource temporarily unavailable (and 1 more).");
  EXPECT_FALSE(view->scanning);
}

// A folder name with a right-to-left override would turn the notice around; it is written out.
TEST_F(Tick, TheNoticeOfAnUnscannedRootWritesOutTheMarksInItsName) {
  {
    std::lock_guard lock(state.state->mutex);
    state.state->state.failures.push_back({path("bidi\u202Egnp.exe"), "Permission denied"});
    state.state->state.done = true;
  }
  view->tick(*window);
  ASSERT_TRUE(view->notice);
  EXPECT_EQ(view->notice->text,
            "Couldn't scan " + path("bidi").string() + "\\u202egnp.exe: Permission denied.");
}

TEST_F(Tick, AClearWithFailuresInPermanentModeSaysWhichAndKeepsTheFailedRow) {
  arrive("a/node_modules", 3 << 20);
  arrive("b/target", 2 << 20);
  arrive("c/dist", 1 << 20);
  view->tick(*window);
  view->permanent = true;
  view->busy = "Clearing 3 items\u2026";
  // The message carries the bytes freed, the paths that went, the failures with their reasons, and
  // the stored totals. 3 MB and 2 MB went, hence 5 MB; c/dist is only among the failures, so its
  // row stays.
  view->messages.post(JobMessage{JobMessage::Cleared{5u << 20,
                                                     {path("a/node_modules"), path("b/target")},
                                                     {{path("c/dist"), "Permission denied"}},
                                                     {5u << 20, 2, 1}}});
  view->tick(*window);
  EXPECT_FALSE(view->busy);
  ASSERT_TRUE(view->notice);
  EXPECT_TRUE(view->notice->error);
  EXPECT_EQ(
      view->notice->text,
      "Cleared 2 (5.00 MB), 1 failed: Permission denied. Some files may be in use or need admin rights.");
  EXPECT_EQ(order(), std::vector<std::string>{"c/dist"});
  // The job stored the totals; the view shows what it stored.
  EXPECT_EQ(view->totals, (autoclean::Totals{5u << 20, 2, 1}));
}

// The suggestions read each row's search key instead of its item: it must belong to the row's own item
// through arrival and sorting, a clear that removes rows, and a new scan.
TEST_F(Tick, EveryRowKeepsTheSearchKeyOfItsOwnItem) {
  // Builds a new key from each row's item and compares it with the key the row carries, so a key
  // left behind when rows move shows up as a mismatch. A failed ASSERT leaves only this lambda,
  // not the test.
  const auto in_step = [this] {
    for (const ResultRow& row : view->results) {
      ResultRow fresh{row.item, row.selected};
      fill_search_key(fresh);
      ASSERT_TRUE(row.search.ready) << row.item.path;
      EXPECT_EQ(row.search.project, fresh.search.project) << row.item.path;
      EXPECT_EQ(row.search.text, fresh.search.text) << row.item.path;
      EXPECT_EQ(row.search.plain_path, fresh.search.plain_path) << row.item.path;
    }
  };
  arrive("Shop/node_modules", 10);
  arrive("ledger/target", 20);
  view->tick(*window);
  in_step();
  ASSERT_EQ(order(), (std::vector<std::string>{"ledger/target", "Shop/node_modules"}));
  EXPECT_EQ(view->results[1].search.project, "Shop");
  // The project keeps its capital, while the text to search is in lower case, with project and
  // label each on a line of their own.
  EXPECT_TRUE(view->results[1].search.text.starts_with("shop\nnode_modules\n"));

  arrive("api/dist", 30);
  // The new sizes, 30 and 5, land at both ends, so the two older rows each move down by one.
  arrive("web/.next", 5);
  view->tick(*window);
  ASSERT_EQ(order(),
            (std::vector<std::string>{"api/dist", "ledger/target", "Shop/node_modules", "web/.next"}));
  in_step();

  // Removes rows 0 and 2, so the two that remain close up from positions 1 and 3 to 0 and 1.
  view->messages.post(
      JobMessage{JobMessage::Cleared{30, {path("api/dist"), path("Shop/node_modules")}, {}, {}}});
  view->tick(*window);
  ASSERT_EQ(order(), (std::vector<std::string>{"ledger/target", "web/.next"}));
  in_step();

  view->start_scan({tree.root()}, false, *window);
  EXPECT_TRUE(view->results.empty());
  // start_scan() gave the view a scan of its own; putting the test's handle back makes the next
  // step read `state` again. Items taken by earlier steps do not return.
  view->scan = state;
  view->scanning = true;
  arrive("tool/build", 7);
  view->tick(*window);
  ASSERT_EQ(order(), std::vector<std::string>{"tool/build"});
  in_step();
}

TEST_F(Tick, JobResultsBecomeNoticesAndStates) {
  view->auto_status = "Turning on\u2026";
  // The message holds either the new state of the task or the text of an error. On success the
  // step also saves the setting, which is why it is read back from disk.
  view->messages.post(JobMessage{JobMessage::TaskSwitched{true}});
  view->tick(*window);
  EXPECT_FALSE(view->auto_status);
  EXPECT_EQ(view->auto_task, std::optional<bool>(true));
  EXPECT_TRUE(autoclean::load_settings().enabled);
  EXPECT_EQ(view->notice, (Notice{"Auto-clean is on. It runs daily at 12:00 in the background.", false}));

  view->messages.post(JobMessage{JobMessage::TaskSwitched{std::string("crontab: not found")}});
  view->tick(*window);
  EXPECT_EQ(view->notice, (Notice{"Couldn't change the background task: crontab: not found", true}));
  EXPECT_TRUE(view->settings.enabled) << "a failed switch leaves the state";

  // The third and fourth values are the items and bytes cleared; the last is an optional error.
  // With an error present, the notice gives both and is marked as one.
  view->messages.post(
      JobMessage{JobMessage::AutoCleaned{autoclean::Run{0, false, 3, 3u << 20, 0, std::nullopt}}});
  view->tick(*window);
  EXPECT_EQ(view->notice, (Notice{"Auto-clean cleared 3 items (3.00 MB).", false}));
  view->messages.post(JobMessage{JobMessage::AutoCleaned{
      autoclean::Run{0, false, 1, 512, 0, std::string("couldn't scan /mnt/usb: Permission denied")}}});
  view->tick(*window);
  EXPECT_EQ(
      view->notice,
      (Notice{"Auto-clean cleared 1 items (512 B), but couldn't scan /mnt/usb: Permission denied.", true}))
      << "what was cleared still shows beside what was missed";

  view->messages.post(JobMessage{JobMessage::UpdateChecked{false, update::NoUpdate{}}});
  view->tick(*window);
  EXPECT_TRUE(view->update.is<UpdateState::UpToDate>());
}

}  // namespace
}  // namespace vornacle::ui::test

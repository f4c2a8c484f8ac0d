// The settings page driven through its element ids in the real main window: after each click the view
// shows the change and auto.json holds exactly what is saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "auto/history.h"
#include "auto/settings.h"
#include "auto/totals.h"
#include "scanner/format.h"
#include "support/projects.h"
#include "support/settings_page_support.h"
#include "support/sizes.h"
#include "ui/settings/settings.h"
#include "update/release.h"

namespace vornacle::ui::test {
namespace {

namespace fs = std::filesystem;
using autoclean::load_settings;
using vornacle::test::make_project;

using vornacle::test::GB;

// Stored values are read back from disk with load_settings() after a click, while the view's own
// fields are checked separately, so a change that reached only one of the two is noticed.
TEST_F(SettingsPage, TheGeneralSectionsChangeTheViewAndSaveOnlyWhatBelongsToTheSettings) {
  open_settings();
  ASSERT_TRUE(click_on_page("mode-dark"));
  EXPECT_EQ(load_settings().mode, "dark");
  // view->dark is checked after a fresh frame, while the stored mode is read right after the
  // click.
  frame();
  EXPECT_TRUE(view->dark);
  ASSERT_TRUE(click_on_page("mode-light"));
  EXPECT_EQ(load_settings().mode, "light");
  frame();
  EXPECT_FALSE(view->dark);

  // The window's own clearing mode is never saved.
  const std::string saved = saved_text();
  ASSERT_TRUE(click_on_page("m-perm"));
  EXPECT_TRUE(view->permanent);
  ASSERT_TRUE(click_on_page("m-trash"));
  EXPECT_FALSE(view->permanent);
  // The text was taken before both clicks, so equality covers the whole file: neither click
  // altered any setting in it.
  EXPECT_EQ(saved_text(), saved);

  // Turning the tray off leaves the warning switch there and working.
  ASSERT_TRUE(click_on_page("tray"));
  EXPECT_FALSE(load_settings().tray);
  ASSERT_TRUE(click_on_page("disk-alerts"));
  EXPECT_FALSE(load_settings().disk_alerts);
  ASSERT_TRUE(click_on_page("disk-alerts"));
  EXPECT_TRUE(load_settings().disk_alerts);
  // Read again after two clicks on the other switch, which went from on to off and back: saving
  // one switch must not bring the other's old value back.
  EXPECT_FALSE(load_settings().tray);

  // Drives: a switch without an entry shows on, and its click changes nothing.
  view->drives = {{"/", "Local disk", 512 * GB, 100 * GB, false},
                  {"/srv", "Data", 1024 * GB, 200 * GB, false},
                  {"/media/usb", "External", 64 * GB, 5 * GB, true}};
  // Three drives but only two flags, so index 2 has no entry. The click on index 1 turns false
  // into true, and the one on index 2 must neither flip a flag nor make the vector longer.
  view->drive_on = {true, false};
  EXPECT_NE(page_text().find("/media/usb External|5.00 GB free of 64.00 GB \u00b7 external"),
            std::string::npos);
  ASSERT_TRUE(click_on_page(gui::ElementId("vol", 1)));
  EXPECT_EQ(view->drive_on, (std::vector<bool>{true, true}));
  ASSERT_TRUE(click_on_page(gui::ElementId("vol", 2)));
  EXPECT_EQ(view->drive_on, (std::vector<bool>{true, true}));
  // The drive switches live in the view only; the settings file does not mention them even after a
  // click.
  EXPECT_EQ(saved_text().find("drive"), std::string::npos);

  // "Choose folder…" looks disabled while a clear runs, yet opens the picker.
  view->busy = "Clearing 3 items\u2026";
  ASSERT_TRUE(click_on_page("folder"));
  EXPECT_EQ(pickers_opened, 1);
  view->busy.reset();
}

TEST_F(SettingsPage, RulesFoldersAndKeptPathsAreSavedAfterEachClickAndDropThePreview) {
  open_settings();
  // An empty list is still a preview, since the optional holds a value. The days click has to
  // reset the optional itself, which is why the check below tests it and not the list's size.
  view->preview = std::vector<scanner::ScanItem>{};
  ASSERT_TRUE(click_on_page(gui::ElementId("days", 7)));
  EXPECT_EQ(load_settings().days, 7u);
  EXPECT_FALSE(view->preview);
  EXPECT_NE(page_text().find("Nothing is removed by a preview"), std::string::npos);

  // Three clicks and a single load: each save has to keep what the earlier ones stored. The
  // untouched builds rule stays on, which shows that the clicks flip just their own fields.
  ASSERT_TRUE(click_on_page("c-inst"));
  ASSERT_TRUE(click_on_page("c-deps"));
  ASSERT_TRUE(click_on_page("a-perm"));
  autoclean::Settings saved = load_settings();
  EXPECT_TRUE(saved.installers);
  EXPECT_FALSE(saved.deps);
  EXPECT_TRUE(saved.builds);
  EXPECT_TRUE(saved.permanent);
  // a-perm sets how auto-clean removes things, m-perm how the window does; the two share the word
  // permanent but not a value.
  EXPECT_FALSE(view->permanent) << "the window's own mode stays";

  EXPECT_NE(page_text().find("Every drive, including external ones"), std::string::npos);
  // The picker's answer names home/code twice. The repeat is dropped and the order of first
  // appearance kept, so three picks give two folders.
  next_pick = {path("home/code"), path("home/work"), path("home/code")};
  ASSERT_TRUE(click_on_page("add-folder"));
  // The picked folders reach the settings some time after the click, so the event loop has to run
  // before the file is read.
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->settings.folders.size() == 2; }));
  EXPECT_EQ(load_settings().folders, (std::vector<fs::path>{path("home/code"), path("home/work")}));
  EXPECT_NE(page_text().find("2 chosen folders"), std::string::npos);
  EXPECT_NE(page_text().find(view->home_relative_path(path("home/work"))), std::string::npos);

  // The buttons are numbered by position in the list: 0 is home/code, and home/work moves up into
  // its place.
  ASSERT_TRUE(click_on_page(gui::ElementId("rm-f", 0)));
  EXPECT_EQ(load_settings().folders, std::vector<fs::path>{path("home/work")});
  EXPECT_NE(page_text().find("1 chosen folders"), std::string::npos);

  EXPECT_NE(page_text().find(
                "Nothing protected yet. Pick an item in the list and press Ctrl K to keep its project."),
            std::string::npos);
  view->change_settings([&](autoclean::Settings& s) { s.keep = {path("home/code/a"), path("home/code/b")}; });
  ASSERT_TRUE(click_on_page(gui::ElementId("rm-k", 0)));
  EXPECT_EQ(load_settings().keep, std::vector<fs::path>{path("home/code/b")});
  // Two paths less one leaves a single row, numbered 0, so the id with 1 must be gone from the
  // page.
  EXPECT_FALSE(shown(gui::ElementId("rm-k", 1)));
  EXPECT_EQ(page_text().find("Nothing protected yet"), std::string::npos);
}

// The last argument of make_project sets the age: 60 is drawn as "idle 2 months" and matches the
// rules, 1 is too recent. Both projects lie in the chosen folder, so age alone separates them.
TEST_F(SettingsPage, PreviewListsWhatTheRulesMatchAndRunNowMovesItToTheTrash) {
  make_project(tree, "home/code/shop", "package.json", "node_modules", 2u << 20, 60);
  make_project(tree, "home/code/fresh", "package.json", "node_modules", 1u << 20, 1);
  open_settings();
  next_pick = {path("home/code")};
  ASSERT_TRUE(click_on_page("add-folder"));
  // Wait for the folder before the preview: an empty list stands for every drive, and the scan
  // would then leave the test's tree.
  ASSERT_TRUE(gui::test_support::spin_until([this] { return !view->settings.folders.empty(); }));

  ASSERT_TRUE(click_on_page("preview"));
  // The click sets the status at once, so it is checked before the wait, while the job is still
  // pending.
  EXPECT_EQ(view->auto_status, std::optional<std::string>("Scanning\u2026"));
  EXPECT_NE(page_text().find("What your rules match right now|Scanning\u2026"), std::string::npos);
  ASSERT_TRUE(wait_for_auto_job());
  ASSERT_TRUE(view->preview);
  ASSERT_EQ(view->preview->size(), 1u);
  const std::string shown_text = page_text();
  EXPECT_NE(shown_text.find("1 items \u00b7 "), std::string::npos) << shown_text;
  EXPECT_NE(shown_text.find("shop|node_modules|idle 2 months"), std::string::npos) << shown_text;

  ASSERT_TRUE(click_on_page("run-now"));
  QMessageBox* box = prompt();
  ASSERT_NE(box, nullptr);
  press(box, "Run now");
  // The run begins only after the prompt's button is pressed. Seeing the status first means that
  // the wait after it is for a job that has started.
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->auto_status.has_value(); }));
  ASSERT_TRUE(wait_for_auto_job());
  EXPECT_FALSE(fs::exists(path("home/code/shop/node_modules")));
  expect_in_trash(path("home/code/shop/node_modules"));
  EXPECT_TRUE(fs::exists(path("home/code/fresh/node_modules")));

  ASSERT_EQ(view->history.size(), 1u);
  EXPECT_FALSE(view->history[0].scheduled);
  EXPECT_EQ(view->history[0].items, 1u);
  // The run is recorded in both places, and the record on disk has to equal the one in the view
  // field by field.
  EXPECT_EQ(autoclean::load_history(), view->history);
  EXPECT_GT(view->totals.bytes, 0u);
  ASSERT_TRUE(view->notice);
  EXPECT_EQ(view->notice->text, "Auto-clean cleared 1 items (" + format_size(view->history[0].bytes) + ").");
  const std::string after = page_text();
  // This hint stands where no preview is held, so finding it shows that the run dropped the list
  // it had just made out of date.
  EXPECT_NE(after.find("Nothing is removed by a preview"), std::string::npos);
  EXPECT_NE(after.find(run_time_text(view->history[0].at) + " \u00b7 manual|1 items \u00b7 " +
                       format_size(view->history[0].bytes)),
            std::string::npos)
      << after;
  // The total goes through format_total, which writes 12 GB, while rows and notices use
  // format_size, which writes 5.00 GB.
  EXPECT_NE(after.find(format_total(view->totals.bytes) + " freed"), std::string::npos);
  EXPECT_EQ(after.find("Nothing cleared yet"), std::string::npos);
}

TEST_F(SettingsPage, CopyLinkPutsTheSharePageOnTheClipboardAndTheLinksOpenTheirAddresses) {
  open_settings();
  // The fields are bytes, items and the time of the first clear; the link uses the bytes alone, so
  // 12 GB becomes 12-gb.
  view->totals = {12 * GB, 12345, 1772582400};
  ASSERT_TRUE(click_on_page("share-copy"));
  EXPECT_EQ(gui::read_clipboard(), std::string(update::SITE_ADDRESS) + "/freed/12-gb");
  ASSERT_TRUE(view->notice);
  EXPECT_EQ(*view->notice, (Notice{"Link copied. It opens a page showing your total.", false}));
  ASSERT_TRUE(click_on_page("share-x"));
  ASSERT_TRUE(click_on_page("about-privacy"));
  // Two entries after three clicks: copying the link opens nothing, and the other two are recorded
  // in click order.
  ASSERT_EQ(opened_urls.size(), 2u);
  EXPECT_EQ(opened_urls[0], share_links(12 * GB).x);
  EXPECT_EQ(opened_urls[1], std::string(update::SITE_ADDRESS) + "/privacy");
  ASSERT_TRUE(click_on_page("auto-update"));
  EXPECT_FALSE(load_settings().check_updates);
}

}  // namespace
}  // namespace vornacle::ui::test

// What the settings page draws from the view's state: dates, totals and share links, the update row,
// the preview and the history, each with the edge cases that matter.
#include <gtest/gtest.h>

#include <string>

#include "scanner/format.h"
#include "support/draw_support.h"
#include "support/sizes.h"
#include "ui/settings/settings.h"
#include "ui/window/texts.h"
#include "update/install.h"
#include "update/release.h"

namespace vornacle::ui {
namespace {

using drawing::DrawnView;
using vornacle::test::GB;
using vornacle::test::MB;

// A drawn main view with the settings page already open. A test changes the view's state directly,
// then asks for the page's text.
struct SettingsDrawn : DrawnView {
  SettingsDrawn() { view->settings_open = true; }
  // Draws a frame first, so state set just before the call is in the text. If the page's container
  // is missing the result is empty, and has() is then false for any non-empty text.
  std::string page() {
    frame();
    return drawing::texts_of(window, "auto-scroll").value_or("");
  }
  // The texts are joined with "|" in order, so a search for "A|B" also checks that nothing is
  // drawn between A and B.
  bool has(const std::string& text) { return page().find(text) != std::string::npos; }
};

TEST(RunTimeText, DatesAreUtcOnTheProlepticCalendar) {
  const struct {
    std::uint64_t at;
    const char* text;
  } cases[] = {
      {0, "Jan 1, 1970 \u00b7 00:00 UTC"},           {951782400, "Feb 29, 2000 \u00b7 00:00 UTC"},
      {1709251199, "Feb 29, 2024 \u00b7 23:59 UTC"}, {4102444800, "Jan 1, 2100 \u00b7 00:00 UTC"},
      {1767225540, "Dec 31, 2025 \u00b7 23:59 UTC"},
  };
  // The cases sit on calendar edges: 2000 is a leap year although it is a century. 1709251199 is
  // one second before March 1, 2024, and gives 23:59 on February 29, so seconds are cut off and
  // not rounded up.
  for (const auto& c : cases) EXPECT_EQ(run_time_text(c.at), c.text) << c.at;
  EXPECT_EQ(run_date_text(1772582400), "Mar 4, 2026");
}

TEST(ShareLinks, TheSlugIsTheTotalAndTheLinksArePercentEncoded) {
  const std::string site(update::SITE_ADDRESS);
  EXPECT_EQ(share_links(12 * GB).page, site + "/freed/12-gb");
  // The multiplication comes first, so whole-number arithmetic gives one and a half GB; 3 / 2 * GB
  // would give just one.
  EXPECT_EQ(share_links(3 * GB / 2).page, site + "/freed/1.5-gb");
  EXPECT_EQ(share_links(512 * MB).page, site + "/freed/512-mb");
  const ShareLinks links = share_links(12 * GB);
  EXPECT_EQ(links.x,
            std::string(X_ADDRESS) +
                "/intent/"
                "post?text=Vornacle%20has%20cleared%2012%20GB%20of%20build%20junk%20off%20my%20drives.&url=" +
                percent_encode(links.page));
  EXPECT_EQ(links.linkedin,
            std::string(LINKEDIN_ADDRESS) + "/sharing/share-offsite/?url=" + percent_encode(links.page));
  // The expectations above call percent_encode themselves, so this one spells out the encoded
  // "://" to pin down what that function returns.
  EXPECT_NE(links.x.find("https%3A%2F%2F"), std::string::npos);
}

TEST(SettingsDraw, FreedSoFarShowsTheTotalOrSaysNothingWasClearedYet) {
  SettingsDrawn d;
  // The fields are bytes, items and since. Three items with zero bytes still count as nothing
  // cleared: the bytes decide, and with none there is no link to copy.
  d.view->totals = {0, 3, 0};
  EXPECT_TRUE(d.has("Nothing cleared yet|Your running total shows up here after the first clear."));
  EXPECT_FALSE(d.window.find("share-copy"));
  d.view->totals = {12 * GB, 12345, 1772582400};
  EXPECT_TRUE(d.has(
      "12 GB freed|12,345 items since Mar 4, 2026, by hand and by auto-clean|Share on X|LinkedIn|Copy link"));
  // A zero time means that the start is not known, so the "since" part is left out and not drawn
  // as Jan 1, 1970.
  d.view->totals.since = 0;
  EXPECT_TRUE(d.has("12,345 items, by hand and by auto-clean"));
}

TEST(SettingsDraw, TheUpdatesRowFollowsTheUpdateState) {
  SettingsDrawn d;
  // A null button means that the row has none in that state. The label for an available update
  // depends on whether update::current_exe() gives a value where the test runs, so it is worked
  // out here in the same way.
  const struct {
    UpdateState state;
    const char* description;
    const char* button;  // the id of the row's button, if any
    const char* label;
  } cases[] = {
      {{UpdateState::Idle{}},
       "Updates are signed and checked before they're installed.",
       "about-check",
       "Check for updates"},
      {{UpdateState::Checking{}}, "Checking\u2026", nullptr, nullptr},
      {{UpdateState::UpToDate{}}, "You have the latest version.", "about-check", "Check again"},
      {{UpdateState::Available{update::Release{"0.3.1", "", ""}}},
       "Version 0.3.1 is available.",
       "about-update",
       update::current_exe() ? "Update and restart" : "Download"},
      {{UpdateState::Installing{"0.3.1"}}, "Installing 0.3.1\u2026", nullptr, nullptr},
      {{UpdateState::Failed{"Couldn't check for updates: refused"}},
       "Couldn't check for updates: refused",
       "about-check",
       "Try again"},
  };
  for (const auto& c : cases) {
    // One view goes through all the states in turn, so a button left over from the state before
    // would show up in the check for none.
    d.view->update = c.state;
    EXPECT_TRUE(d.has(std::string("Updates|") + c.description)) << c.description;
    if (c.button) {
      EXPECT_EQ(drawing::texts_of(d.window, c.button), std::optional<std::string>(c.label)) << c.description;
    } else {
      EXPECT_FALSE(d.window.find("about-check") || d.window.find("about-update")) << c.description;
    }
  }
}

TEST(SettingsDraw, ThePreviewListsEightItemsAndCountsTheRest) {
  SettingsDrawn d;
  std::vector<scanner::ScanItem> items;
  for (int i = 0; i < 9; ++i)
    items.push_back(drawing::item("/home/dev/code/p" + std::to_string(i) + "/node_modules", MB));
  // A preview that matched nothing shows a zero count; it is not the same as having no preview.
  d.view->preview = std::vector<scanner::ScanItem>{};
  EXPECT_TRUE(d.has("What your rules match right now|0 items \u00b7 0 B|Preview|Run now|HOW IT RUNS"));
  // Eight is the limit itself: p0 to p7 are all listed and no line counts a rest.
  d.view->preview = std::vector<scanner::ScanItem>(items.begin(), items.begin() + 8);
  EXPECT_TRUE(d.has("p7|node_modules"));
  EXPECT_FALSE(d.has(" more"));
  d.view->preview = items;
  // The heading counts and adds up all nine items, 9 times 1 MB, although the ninth, p8, is only
  // part of "and 1 more".
  EXPECT_TRUE(d.has("9 items \u00b7 9.00 MB"));
  EXPECT_TRUE(d.has("and 1 more"));
  EXPECT_FALSE(d.has("p8|"));
  // A running job shows its text and disables both buttons; the rows stay until its result arrives.
  d.view->auto_status = "Cleaning\u2026";
  EXPECT_TRUE(d.has("What your rules match right now|Cleaning\u2026"));
  EXPECT_TRUE(d.has("p7|node_modules"));
  d.frame();
  // A disabled button stays on the page under its id but carries no click handler.
  EXPECT_TRUE(d.window.find("run-now")->click.empty());
  // While the task is switched the preview keeps its own description.
  d.view->auto_status = "Turning on\u2026";
  EXPECT_TRUE(d.has("Clean automatically|Turning on\u2026"));
  EXPECT_TRUE(d.has("What your rules match right now|9 items"));
}

TEST(SettingsDraw, TheMasterCardFollowsTheTaskOrTheSavedSwitchUntilTheTaskIsKnown) {
  SettingsDrawn d;
  d.view->settings.enabled = true;
  EXPECT_TRUE(
      d.has("Clean automatically|On. Runs every day at 12:00 in the background, even with Vornacle closed."));
  // The saved switch is still on here, so Off can come only from the task: once its state is
  // known, it wins over the setting.
  d.view->auto_task = false;
  EXPECT_TRUE(d.has("Clean automatically|Off. Turn it on to clear unused folders on a schedule."));
  // A scan's status is not the schedule's business, so the function passes over it and describes
  // the task.
  EXPECT_EQ(schedule_status_text(std::string("Scanning\u2026"), true),
            "On. Runs every day at 12:00 in the background, even with Vornacle closed.");
}

TEST(SettingsDraw, HistoryRowsShowCountsFailuresOrTheNote) {
  SettingsDrawn d;
  EXPECT_TRUE(d.has("HISTORY|No runs yet."));
  // The fields are time, scheduled, items, bytes, failed and note. 1536 bytes are 1.5 times 1024,
  // hence 1.50 KB. A time of 0 is a real date here, unlike in the running total.
  d.view->history = {{0, false, 3, 1536, 0, std::nullopt},
                     {86400, true, 3, 1536, 2, std::nullopt},
                     {2 * 86400, true, 0, 0, 0, std::string("Drive E: is gone")}};
  // The closing "|" marks the end of the row's text, so no failure count follows when none failed.
  EXPECT_TRUE(d.has("Jan 1, 1970 \u00b7 00:00 UTC \u00b7 manual|3 items \u00b7 1.50 KB|"));
  EXPECT_TRUE(d.has("Jan 2, 1970 \u00b7 00:00 UTC \u00b7 scheduled|3 items \u00b7 1.50 KB \u00b7 2 failed|"));
  // With a note the row shows the note in place of the counts, so "0 items" is not drawn.
  EXPECT_TRUE(d.has("Jan 3, 1970 \u00b7 00:00 UTC \u00b7 scheduled|Drive E: is gone|"));
}

TEST(SettingsDraw, TheDaysOptionsSelectOnlyAMatchingValue) {
  SettingsDrawn d;
  // 14 is a valid stored value without an option of its own. Underlining marks the selected
  // option, so none of the three may have it; the nearest one is not chosen instead.
  d.view->settings.days = 14;
  d.frame();
  for (const std::size_t n : {7u, 30u, 90u}) {
    ASSERT_NE(d.window.find(gui::ElementId("days", n)), nullptr);
    EXPECT_FALSE(d.window.find(gui::ElementId("days", n))->text_style.underline) << n;
  }
  d.view->settings.days = 30;
  d.frame();
  EXPECT_TRUE(d.window.find(gui::ElementId("days", 30))->text_style.underline);
}

TEST(SettingsDraw, AnEmptyDriveListLeavesTheScanOneFolderRowUnderTheHeading) {
  SettingsDrawn d;
  // The heading is followed directly by the folder row, so no drive row or filler text comes
  // between them.
  EXPECT_TRUE(d.has("Drives|Scan one folder|Instead of whole drives"));
}

}  // namespace
}  // namespace vornacle::ui

namespace vornacle::ui {
namespace {

TEST(SettingsDraw, TheColumnIsCentredAndTheTallPageScrollsInsideItsContainer) {
  SettingsDrawn d;
  d.frame();
  const auto page = d.window.bounds_of("auto-scroll");
  const auto card = d.window.bounds_of("master");
  ASSERT_TRUE(page && card);
  // The column is 720 wide in a window of 1200, which leaves 240 on each side; with 32 of padding
  // the card starts at 272 and is 656 wide.
  EXPECT_FLOAT_EQ(card->x, (1200 - 720) / 2 + 32);
  EXPECT_FLOAT_EQ(card->width, 720 - 64);
  EXPECT_GT(card->y, page->y + page->height) << "below the fold at first";
  const float header = d.window.bounds_of("search")->y;
  // The wheel turns over a point inside the page, by exactly the distance from the page's top to
  // the card's, so the card should end up at the top edge.
  d.window.scroll_wheel({600, 400}, card->y - page->y);
  d.frame();
  // Positions change only with the next frame, so the card's bounds are read again after it.
  const auto scrolled = d.window.bounds_of("master");
  ASSERT_TRUE(scrolled);
  EXPECT_FLOAT_EQ(scrolled->y, page->y);
  EXPECT_EQ(d.window.bounds_of("search")->y, header) << "the header stays";
}

}  // namespace
}  // namespace vornacle::ui

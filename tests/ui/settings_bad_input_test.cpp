// The settings page with settings and records that are wrong, huge or changed behind its back: it
// draws, its controls work, nothing crashes and nothing is half-written.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "auto/history.h"
#include "auto/settings.h"
#include "support/settings_page_support.h"

namespace vornacle::ui::test {
namespace {

namespace fs = std::filesystem;
using autoclean::load_settings;

TEST_F(SettingsPage, FoldersThatDoNotExistOrAreFilesAreListedAndPreviewNothing) {
  const fs::path file = tree.file("home/notes.txt", "not a folder");
  write_settings_file("{\"folders\": [" + json_string(path("home/gone")) + ", " + json_string(file) + "]}");
  open_settings();
  EXPECT_NE(page_text().find("2 chosen folders"), std::string::npos);
  EXPECT_TRUE(shown(gui::ElementId("rm-f", 1)));
  ASSERT_TRUE(click_on_page("preview"));
  ASSERT_TRUE(wait_for_auto_job());
  ASSERT_TRUE(view->preview);
  EXPECT_TRUE(view->preview->empty());
  EXPECT_NE(page_text().find("What your rules match right now|0 items \u00b7 0 B"), std::string::npos);
  ASSERT_TRUE(click_on_page(gui::ElementId("rm-f", 0)));
  EXPECT_EQ(load_settings().folders, std::vector<fs::path>{file});
}

TEST_F(SettingsPage, TenThousandKeptPathsBuildOnlyTheRowsInViewAndChangeAtBothEnds) {
  std::string keep;
  for (int i = 0; i < 10000; ++i)
    keep += (i ? ", " : "") + json_string(path("home/code/project-" + std::to_string(i)));
  write_settings_file("{\"keep\": [" + keep + "]}");
  open_settings();
  ASSERT_EQ(view->settings.keep.size(), 10000u);
  EXPECT_TRUE(shown(gui::ElementId("rm-k", 0)));
  EXPECT_FALSE(shown(gui::ElementId("rm-k", 100))) << "rows out of the list's view are not built";

  // The far end: scrolled into the list's view, then removed.
  view->kept_scroll.scroll_to_item(9999);
  ASSERT_TRUE(click_on_page(gui::ElementId("rm-k", 9999)));
  autoclean::Settings saved = load_settings();
  ASSERT_EQ(saved.keep.size(), 9999u);
  EXPECT_EQ(saved.keep.back(), path("home/code/project-9998"));
  EXPECT_FALSE(shown(gui::ElementId("rm-k", 9999)));
  EXPECT_TRUE(shown(gui::ElementId("rm-k", 9998)));

  // The near end.
  view->kept_scroll.scroll_to_item(0);
  ASSERT_TRUE(click_on_page(gui::ElementId("rm-k", 0)));
  saved = load_settings();
  ASSERT_EQ(saved.keep.size(), 9998u);
  EXPECT_EQ(saved.keep.front(), path("home/code/project-1"));

  // Keeping a project adds it at the end, where the list shows it, and the kept test knows it at once.
  view->results.push_back(ResultRow{scanner::ScanItem{}, true});
  view->results.back().item.path = path("home/code/new-app/node_modules");
  view->toggle_keep(0, *window);
  EXPECT_FALSE(view->results[0].selected);
  EXPECT_TRUE(is_kept(*view, path("home/code/new-app/node_modules")));
  EXPECT_EQ(load_settings().keep.back(), path("home/code/new-app"));
  view->kept_scroll.scroll_to_item(9998);
  frame();
  EXPECT_NE(drawing::texts_of(*window, "kept").value_or("").find("new-app"), std::string::npos);
  EXPECT_FALSE(is_kept(*view, path("home/code/project-9999/node_modules"))) << "removed, no longer kept";
}

TEST_F(SettingsPage, AHistoryOfThirtyRunsWithLongNotesShowsTheEightNewestOnOneLineEach) {
  std::string runs;
  for (int i = 0; i < 30; ++i) {
    runs += std::string(i ? ", " : "") + "{\"at\": " + std::to_string(1772582400 - i * 86400) +
            ", \"scheduled\": true, \"items\": 1, \"bytes\": 10, \"failed\": 0, \"note\": \"" +
            std::string(10000, static_cast<char>('a' + i % 26)) + "\"}";
  }
  fs::create_directories(data_file("history.json").parent_path());
  std::ofstream(data_file("history.json")) << "[" << runs << "]";
  open_settings();
  ASSERT_EQ(view->history.size(), 30u);
  const std::string text = page_text();
  EXPECT_NE(text.find("Mar 4, 2026 \u00b7 00:00 UTC \u00b7 scheduled"), std::string::npos);
  EXPECT_NE(text.find("Feb 25, 2026 \u00b7 00:00 UTC"), std::string::npos) << "the eighth";
  EXPECT_EQ(text.find("Feb 24, 2026"), std::string::npos) << "the ninth is not listed";
  // The notes are cut off inside the page column: the page is no wider than the window.
  const auto copy = window->bounds_of("about-site");
  ASSERT_TRUE(copy);
  EXPECT_LE(copy->right(), 1200.0f);
}

TEST_F(SettingsPage, ASettingsFileRewrittenByAnotherWriterIsNeverSeenHalfWritten) {
  open_settings();
  // The page's record is told apart from the other writer's by its days, and both from the defaults
  // that a torn file would read as.
  ASSERT_TRUE(click_on_page(gui::ElementId("days", 7)));
  autoclean::Settings other;
  other.days = 90;
  other.mode = "dark";
  other.keep.assign(200, path("home/elsewhere"));
  std::atomic<bool> done = false;
  std::thread writer([&] {
    for (int i = 0; i < 200 && !done; ++i) autoclean::save_settings(other);
  });
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(click_on_page("c-caches"));
    const std::uint64_t days = load_settings().days;
    EXPECT_TRUE(days == 7 || days == 90) << "read " << days;
  }
  done = true;
  writer.join();
  // What the other writer stored stays; the page's next change flips only its own switch, and the page
  // takes the stored record up.
  autoclean::Settings expected = load_settings();
  expected.caches = !expected.caches;
  ASSERT_TRUE(click_on_page("c-caches"));
  EXPECT_EQ(load_settings(), expected);
  EXPECT_EQ(view->settings, expected);
}

}  // namespace
}  // namespace vornacle::ui::test

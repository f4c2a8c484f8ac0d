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

TEST_F(SettingsPage, TenThousandKeptPathsAreListedAndTheLastCanBeRemoved) {
  std::string keep;
  for (int i = 0; i < 10000; ++i)
    keep += (i ? ", " : "") + json_string(path("home/code/project-" + std::to_string(i)));
  write_settings_file("{\"keep\": [" + keep + "]}");
  open_settings();
  ASSERT_EQ(view->settings.keep.size(), 10000u);
  ASSERT_TRUE(click_on_page(gui::ElementId("rm-k", 9999)));
  const autoclean::Settings saved = load_settings();
  ASSERT_EQ(saved.keep.size(), 9999u);
  EXPECT_EQ(saved.keep.back(), path("home/code/project-9998"));
  EXPECT_FALSE(shown(gui::ElementId("rm-k", 9999)));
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
  // The last writer wins; the page goes on with its own record, and its next change saves it whole.
  ASSERT_TRUE(click_on_page("c-caches"));
  const autoclean::Settings saved = load_settings();
  EXPECT_EQ(saved, view->settings);
  EXPECT_EQ(saved.days, 7u);
}

}  // namespace
}  // namespace vornacle::ui::test

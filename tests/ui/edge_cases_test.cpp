// The window against awkward input: a stopped scan, a hundred thousand results, names that are not
// plain text, and a settings file that is garbage.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "auto/settings.h"
#include "scanner/scan.h"
#include "support/main_view.h"
#include "support/projects.h"
#include "support/temp_tree.h"
#include "ui/core/handlers.h"

namespace vornacle::ui::test {
namespace {

namespace fs = std::filesystem;
using vornacle::test::make_project;

constexpr std::uint64_t MIB = 1 << 20;

using EdgeCases = MainView;

TEST_F(EdgeCases, AStoppedScanEndsAndTheScanButtonComesBack) {
  // Enough folders that the walk is still going when "stop" is pressed.
  for (int i = 0; i < 400; ++i) {
    for (int j = 0; j < 10; ++j) tree.folder("home/many/f" + std::to_string(i) + "/g" + std::to_string(j));
  }
  make_project(tree, "home/many/zz-app", "package.json", "node_modules", 2 * MIB, 60);
  open();
  next_pick = {path("home/many")};
  ASSERT_TRUE(click("w-folder"));
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->scanning; }));
  ASSERT_TRUE(shown("stop"));
  EXPECT_FALSE(shown("scan"));
  ASSERT_TRUE(click("stop"));
  EXPECT_TRUE(view->scan->cancel->load());
  ASSERT_TRUE(wait_for_scan());
  EXPECT_TRUE(shown("scan"));
  EXPECT_FALSE(shown("stop"));
  EXPECT_TRUE(view->last_scan_time.has_value());
  EXPECT_LE(view->results.size(), 1u);
}

TEST_F(EdgeCases, AHundredThousandResultsAreListedSelectedAndCounted) {
  open();
  // A scan whose state already holds every item, as a long scan of a big disk would deliver them.
  scanner::ScanHandle scan_handle{std::make_shared<scanner::SharedScanState>(),
                                  std::make_shared<scanner::CancelFlag>(false)};
  for (std::uint64_t i = 0; i < 100'000; ++i) {
    scanner::ScanItem item;
    item.path = path("home/p" + std::to_string(i) + "/node_modules");
    item.label = "node_modules";
    item.ecosystem = "Node.js";
    item.bytes = MIB + (i % 1000) * 4096;
    item.idle_days = 40;
    item.suggested = i % 3 != 0;
    item.kind = scanner::ItemKind::Deps;
    scan_handle.state->state.items.push_back(std::move(item));
  }
  scan_handle.state->state.done = true;
  view->scan = scan_handle;
  view->scanning = true;
  view->tick(*window);
  ASSERT_EQ(view->results.size(), 100'000u);
  EXPECT_FALSE(view->scanning);
  for (std::size_t i = 1; i < view->results.size(); ++i) {
    ASSERT_GE(view->results[i - 1].item.bytes, view->results[i].item.bytes);
  }
  const std::vector<ListRow::Header> groups = headers();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].count + groups[1].count, 100'000u);
  ASSERT_TRUE(click(gui::ElementId("head-cb", 0)));
  ASSERT_TRUE(click(gui::ElementId("row", 1)));
  EXPECT_EQ(view->focused, std::optional<std::size_t>(1));
  // Ctrl+A selects every visible item.
  window->key_down(gui::KeyEvent{"a", "", gui::Modifiers{true, false, false, false}, false});
  EXPECT_EQ(selected_count(), 100'000u);
}

TEST_F(EdgeCases, NamesThatAreNotPlainTextAreShownAndCleared) {
#ifdef _WIN32
  // Windows allows no line break in a name, and its names are UTF-16: what is not valid there is an
  // unpaired surrogate. A character beyond the first plane stands beside it, as a proper pair.
  make_project(tree, "home/odd/pair-\U0001F600", "package.json", "node_modules", 2 * MIB, 60);
  make_project(tree, "home/odd/bad", "Cargo.toml", "target", 3 * MIB, 60);
  const fs::path bad = tree.path("home/odd") / fs::path(std::wstring(L"bad-\xD800"));
  std::error_code refused;
  fs::rename(tree.path("home/odd/bad"), bad, refused);
  if (refused) {
    GTEST_SKIP() << "this system makes no name with an unpaired surrogate (" << refused.message()
                 << "): Wine keeps every name as Unix UTF-8, which has no form for one";
  }
  vornacle::test::set_age(bad, 60 * vornacle::test::DAY);
  const fs::path first = path("home/odd/pair-\U0001F600/node_modules");
  const std::string bad_title = "bad-\xef\xbf\xbd";
#else
  make_project(tree, "home/odd/line\nbreak", "package.json", "node_modules", 2 * MIB, 60);
  make_project(tree, "home/odd/bad-\xff\xfe", "Cargo.toml", "target", 3 * MIB, 60);
  const fs::path bad = path("home/odd/bad-\xff\xfe");
  const fs::path first = path("home/odd/line\nbreak/node_modules");
  const std::string bad_title = "bad-\xef\xbf\xbd\xef\xbf\xbd";
#endif
  open();
  scan_folders({path("home/odd")});
  ASSERT_EQ(view->results.size(), 2u);
  EXPECT_TRUE(shown(gui::ElementId("row", 0)));
  EXPECT_TRUE(shown(gui::ElementId("row", 1)));
  EXPECT_EQ(item_labels(view->results[0].item).title, bad_title);
  ASSERT_TRUE(click("clear"));
  QMessageBox* box = prompt();
  ASSERT_NE(box, nullptr);
  press(box, "Move to Recycle Bin");
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->results.empty(); }, 30s));
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(bad / "target"));
  EXPECT_EQ(view->notice->text, "Cleared 2 items and got back 5.00 MB.");
  frame();
}

TEST_F(EdgeCases, AGarbageSettingsFileGivesTheDefaultsAndIsLeftAlone) {
  const std::string garbage = "{\"enabled\": tru\x01\xff, \"keep\": [[[";
  tree.file("config/Vornacle/auto.json", garbage);
  open();
  EXPECT_EQ(view->settings, autoclean::Settings{});
  EXPECT_TRUE(shown("w-folder"));
  EXPECT_TRUE(shown("w-scan"));
  (void)gui::test_support::spin_until([] { return false; }, 300ms);
  EXPECT_EQ(vornacle::test::read_text(data_file("auto.json")), garbage);
}

}  // namespace
}  // namespace vornacle::ui::test

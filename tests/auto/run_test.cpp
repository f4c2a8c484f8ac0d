/*
 * Tests an automatic clean from its small helpers up to a full run. The first tests hand made-up
 * items, outcomes and failures to the functions that count and word them. The AutoCleanRun tests
 * build three projects in a temporary home, select or clear with settings that point there, and
 * then look at the disk, the history and the totals.
 */
#include "auto/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "auto/history.h"
#include "auto/selection.h"
#include "auto/totals.h"
#include "support/data_home.h"

namespace vornacle::autoclean {
namespace {

namespace fs = std::filesystem;
using scanner::ItemKind;
using scanner::ScanItem;

constexpr double DAY = 86'400;

// The path is derived from the size, so items of different sizes also have different paths.
ScanItem sized(std::uint64_t bytes) {
  ScanItem item;
  item.path = "/p/" + std::to_string(bytes);
  item.bytes = bytes;
  return item;
}

TEST(CountRun, CountsClearedItemsWithTheirSizesAndFailures) {
  const std::vector<ScanItem> items = {sized(10), sized(20), sized(40), sized(80), sized(160)};
  const std::vector<scanner::ClearOutcome> outcomes = {platform::Status{}, platform::Failure{"in use"},
                                                       platform::Status{}, platform::Failure{"denied"},
                                                       platform::Status{}};
  // Items and outcomes are paired by position: 10, 40 and 160 were cleared, which makes 3 items
  // and 210 bytes, while 20 and 80 only add to the 2 failures. As each size doubles the last, no
  // other choice of items sums to 210.
  EXPECT_EQ(count_run(items, outcomes, 1234, true), (autoclean::Run{1234, true, 3, 210, 2, std::nullopt}));
  EXPECT_EQ(count_run({}, {}, 99, false), (autoclean::Run{99, false, 0, 0, 0, std::nullopt}));
}

TEST(ScanFailureNote, NamesTheFirstPartNeverLookedAtAndCountsTheRest) {
  const std::vector<scanner::ScanFailure> one = {{"/code", "no threads"}};
  EXPECT_EQ(scan_failure_note(one), "couldn't scan /code: no threads");
  const std::vector<scanner::ScanFailure> three = {
      {"", "no threads"}, {"/a", "no threads"}, {"/b", "no threads"}};
  // An empty path is worded as "the shared locations". The first failure gives the name and the
  // reason, and the other two become "2 more"; a single failure gets no such count.
  EXPECT_EQ(scan_failure_note(three), "couldn't scan the shared locations and 2 more: no threads");
}

constexpr std::uint64_t MODULES_BYTES = 2 * 1024 * 1024;  // the scan lists folders from 1 MiB on

// A JavaScript project whose files were last touched `days_idle` days ago, with a node_modules
// folder beside them.
fs::path node_project(const test::TempTree& tree, const std::string& where, double days_idle) {
  const fs::path manifest = tree.file(where + "/package.json", "{}");
  const fs::path modules = tree.sparse_file(where + "/node_modules/left-pad/index.js", MODULES_BYTES);
  // Only package.json is aged, while index.js keeps the time it was made. The tests thus rely on
  // idleness being judged without the contents of node_modules.
  test::set_age(manifest, days_idle * DAY);
  // Two steps up from index.js, past left-pad, is node_modules itself, the path the scan reports.
  return modules.parent_path().parent_path();
}

// The scanner and the clearing on a real tree, with every file of the program in a temporary home:
// an idle project, the same in a kept folder, and a project in use.
class AutoCleanRun : public test::DataHomeTest {
 protected:
  void SetUp() override {
    test::DataHomeTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the projects
    // would be built all the same.
    if (IsSkipped()) return;
    idle = node_project(home().tree, "work/idle", 40);
    kept = node_project(home().tree, "work/kept", 40);
    young = node_project(home().tree, "work/young", 3);
  }

  // The day limit stays at its default. The tests count on it to take a project idle for 40 days
  // and pass over one idle for 3.
  [[nodiscard]] Settings settings() {
    Settings settings;
    settings.folders = {home().tree.path("work")};
    settings.keep = {home().tree.path("work/kept")};
    settings.permanent = true;
    return settings;
  }

  // These are the node_modules folders, not the projects around them.
  fs::path idle;
  fs::path kept;
  fs::path young;
};

TEST_F(AutoCleanRun, SelectsOnlyWhatTheRulesAllow) {
  const std::vector<ScanItem> selected = select_items(settings());
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].path, idle);
  EXPECT_EQ(selected[0].kind, ItemKind::Deps);
  EXPECT_TRUE(fs::exists(idle));  // selecting clears nothing
}

TEST_F(AutoCleanRun, KeptFoldersStayKeptHoweverTheFoldersAreWritten) {
  // Makes "linked/kept" a second spelling of "work/kept", so comparing the paths as plain text
  // would miss the match.
  home().tree.link("linked", home().tree.path("work"));
  struct Case {
    const char* what;
    fs::path folder;
    fs::path kept;
  };
  const Case cases[] = {
      {"folder through a link", home().tree.path("linked"), home().tree.path("work/kept")},
      {"folder with ..", home().tree.path("work/young/.."), home().tree.path("work/kept")},
      {"folder twice", home().tree.path("work"), home().tree.path("work/kept")},
      {"kept through a link", home().tree.path("work"), home().tree.path("linked/kept")},
      {"kept with . and a trailing separator", home().tree.path("linked/"),
       home().tree.root() / "work/./kept/"},
  };
  for (const Case& c : cases) {
    Settings with_folder = settings();
    // The work folder is searched under two spellings, or twice under one. The idle project must
    // still be listed once, and under its plain path even when the link comes first.
    with_folder.folders = {c.folder, home().tree.path("work")};
    with_folder.keep = {c.kept};
    const Selection selection = select(with_folder);
    ASSERT_EQ(selection.items.size(), 1u) << c.what;
    EXPECT_EQ(selection.items[0].path, idle) << c.what;
    EXPECT_TRUE(selection.failures.empty()) << c.what;
  }
}

TEST_F(AutoCleanRun, ClearsCountsAndRecordsTheRun) {
  // Read before the run starts, as a lower bound for both the run's time and the start of the
  // totals.
  const std::uint64_t before = unix_seconds_now();
  const autoclean::Run run = run_auto_clean(settings(), true);

  EXPECT_FALSE(fs::exists(idle));
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_TRUE(fs::exists(young));
  EXPECT_GE(run.at, before);
  EXPECT_TRUE(run.scheduled);
  EXPECT_EQ(run.items, 1u);
  EXPECT_EQ(run.failed, 0u);
  // index.js is the only file placed in node_modules, so its length is the entire sum.
  EXPECT_EQ(run.bytes, MODULES_BYTES);
  EXPECT_EQ(run.note, std::nullopt);

  EXPECT_EQ(load_history(), std::vector<autoclean::Run>{run});
  const Totals totals = load_totals();
  EXPECT_EQ(totals.bytes, run.bytes);
  EXPECT_EQ(totals.items, 1u);
  EXPECT_GE(totals.since, before);
}

TEST_F(AutoCleanRun, RecordsARunThatClearedNothingAndLeavesTheTotals) {
  Settings strict = settings();
  // 365 days is more than the 40 of the oldest project, so nothing qualifies.
  strict.days = 365;
  const autoclean::Run first = run_auto_clean(strict, false);
  EXPECT_EQ(first.items, 0u);
  EXPECT_EQ(first.bytes, 0u);
  EXPECT_EQ(first.failed, 0u);
  EXPECT_FALSE(first.scheduled);
  EXPECT_TRUE(fs::exists(idle));
  // The totals file is not even created, although the run itself goes into the history.
  EXPECT_EQ(home().contents("totals.json"), std::nullopt);

  const autoclean::Run second = run_auto_clean(strict, true);
  // Both runs can fall within the same second, so this order can't be had from their times alone.
  EXPECT_EQ(load_history(), (std::vector<autoclean::Run>{second, first}));
}

}  // namespace
}  // namespace vornacle::autoclean

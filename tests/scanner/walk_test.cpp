/*
 * Walks small project trees and checks which folders are reported, with what size, age, reason and
 * flags. A folder is recognised by its name and, for some rules, by a marker file such as
 * package.json; it is then measured as a whole, and its age decides whether it is suggested. Most
 * tests build a tree, run the walk() helper on a root and look up items by path. The last ones
 * call walk_root and judge_item directly, to control the cancel flag and the age themselves.
 */
#include "scanner/walk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/text.h"
#include "support/scan_support.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::set_age;
using test::TempTree;
using test_support::find_item;
using test_support::IsolatedEnvironment;
using test_support::walk;

// In seconds, and a double so that ages such as 40.5 days can be set.
constexpr double DAY = 86'400;
constexpr std::uint64_t MIB = 1 << 20;

class Walk : public ::testing::Test {
 protected:
  IsolatedEnvironment environment;
  TempTree tree;
};

// The size is the sum over the folder: 1,048,566 bytes and 10 bytes make exactly one mebibyte and
// are reported, while a single file one byte short of it is not.
TEST_F(Walk, ReportsFromOneMebibyteOn) {
  tree.file("small/package.json", "{}");
  tree.sparse_file("small/node_modules/a.bin", MIB - 1);
  tree.file("exact/package.json", "{}");
  tree.sparse_file("exact/node_modules/a.bin", MIB - 10);
  tree.file("exact/node_modules/b.txt", "0123456789");

  const auto result = walk(tree.root());
  ASSERT_EQ(result.items.size(), 1u);
  const ScanItem& item = result.items[0];
  EXPECT_EQ(item.path, tree.path("exact/node_modules"));
  EXPECT_EQ(item.bytes, MIB);
  EXPECT_EQ(item.files, 2u);
  EXPECT_EQ(item.kind, ItemKind::Deps);
  EXPECT_TRUE(item.action.paths() && item.action.paths()->companions.empty());
}

// The inner node_modules has a package.json beside it and would match by itself. Reporting it too
// would count its bytes twice, as they are already part of the outer folder.
TEST_F(Walk, NeverEntersARecognisedFolder) {
  tree.file("app/package.json", "{}");
  tree.file("app/node_modules/dep/package.json", "{}");
  tree.sparse_file("app/node_modules/dep/node_modules/inner.bin", 2 * MIB);
  // Without its marker the folder is walked like any other, and what it holds is found.
  tree.sparse_file("loose/node_modules/lib/__pycache__/c.pyc", 2 * MIB);

  const auto result = walk(tree.root());
  ASSERT_EQ(result.items.size(), 2u);
  EXPECT_NE(find_item(result.items, tree.path("app/node_modules")), nullptr);
  EXPECT_NE(find_item(result.items, tree.path("loose/node_modules/lib/__pycache__")), nullptr);
}

// The root has its marker beside it and would be recognised as a subfolder. As the starting point
// it is entered instead, so the cache inside is what gets reported.
TEST_F(Walk, TheRootItselfIsNotMatched) {
  tree.file("package.json", "{}");
  tree.sparse_file("node_modules/pkg/__pycache__/x.pyc", 2 * MIB);
  const auto result = walk(tree.path("node_modules"));
  ASSERT_EQ(result.items.size(), 1u);
  EXPECT_EQ(result.items[0].path, tree.path("node_modules/pkg/__pycache__"));
}

// Following links would show in three ways: app/node_modules would be reported with the 8 MiB of
// the store, lib/node_modules would measure 10 MiB instead of 2, and "loop" would lead back to the
// root again and again.
TEST_F(Walk, LinksAreNeitherRecognisedEnteredNorCounted) {
  tree.sparse_file("store/big.bin", 8 * MIB);
  tree.folder("store/__pycache__");
  tree.file("app/package.json", "{}");
  // A link named like a rule, a link inside a recognised folder, and a loop.
  tree.link("app/node_modules", tree.path("store"));
  tree.file("lib/package.json", "{}");
  tree.sparse_file("lib/node_modules/real.bin", 2 * MIB);
  tree.link("lib/node_modules/linked", tree.path("store"));
  tree.link("loop", ".");
  tree.link("to-store", tree.path("store"));

  const auto result = walk(tree.root());
  ASSERT_EQ(result.items.size(), 1u);
  EXPECT_EQ(result.items[0].path, tree.path("lib/node_modules"));
  EXPECT_EQ(result.items[0].bytes, 2 * MIB);
  EXPECT_EQ(result.items[0].files, 1u);
}

// The second argument names roots that are walked separately. The outer walk stays out of them,
// and the walk of the inner root finds what was left, so nothing is reported twice when both run.
TEST_F(Walk, LeavesAnInnerRootToItsOwnWorker) {
  tree.sparse_file("outer/a/__pycache__/x.pyc", 2 * MIB);
  tree.sparse_file("outer/inner/b/__pycache__/y.pyc", 2 * MIB);
  const auto outer_walk = walk(tree.path("outer"), {tree.path("outer/inner")});
  ASSERT_EQ(outer_walk.items.size(), 1u);
  EXPECT_EQ(outer_walk.items[0].path, tree.path("outer/a/__pycache__"));

  const auto inner_walk = walk(tree.path("outer/inner"));
  ASSERT_EQ(inner_walk.items.size(), 1u);
  EXPECT_EQ(inner_walk.items[0].label, "__pycache__");
}

// Inner roots are matched by their whole path. A match by name alone would also skip a/b/inner and
// lose its cache.
TEST_F(Walk, ASiblingWithTheSameNameAsAnInnerRootIsWalked) {
  tree.sparse_file("a/inner/__pycache__/x.pyc", 2 * MIB);
  tree.sparse_file("a/b/inner/__pycache__/y.pyc", 2 * MIB);
  const auto result = walk(tree.path("a"), {tree.path("a/inner")});
  ASSERT_EQ(result.items.size(), 1u);
  EXPECT_EQ(result.items[0].path, tree.path("a/b/inner/__pycache__"));
}

TEST_F(Walk, ReportsProgressEvery256Folders) {
  // A chain of folders is listed in a known order: the root first, then each folder below it.
  std::string chain;
  // Makes 254 levels. With the root that is 255 folders, one short of a report; the extra "f" of
  // the second tree makes 256.
  for (int i = 1; i < 255; ++i) chain += "f/";
  tree.folder("c255/" + chain);
  const auto short_walk = walk(tree.path("c255"));
  // Folders short of a full 256 are not reported at the end either, so a small walk leaves the
  // count at 0.
  EXPECT_EQ(short_walk.folders, 0u);
  EXPECT_TRUE(short_walk.current.empty());

  tree.folder("c256/" + chain + "f");
  const auto full_walk = walk(tree.path("c256"));
  EXPECT_EQ(full_walk.folders, 256u);
  EXPECT_EQ(full_walk.current, tree.path("c256/" + chain + "f").string());
}

// All five caches are of the same size, so only the names above them decide. "Tools.app" is
// skipped for its ending, while a folder named just "app" is walked.
TEST_F(Walk, SkipsHiddenAndSystemFoldersButNotTheirNamesDeeper) {
  tree.sparse_file("root/.hidden/__pycache__/x.pyc", 2 * MIB);
  tree.sparse_file("root/AppData/__pycache__/x.pyc", 2 * MIB);
  tree.sparse_file("root/Tools.app/__pycache__/x.pyc", 2 * MIB);
  tree.sparse_file("root/app/__pycache__/x.pyc", 2 * MIB);
  tree.sparse_file("root/proc/__pycache__/x.pyc", 2 * MIB);  // only the file system's own /proc is skipped
  const auto result = walk(tree.path("root"));
  ASSERT_EQ(result.items.size(), 2u);
  EXPECT_NE(find_item(result.items, tree.path("root/app/__pycache__")), nullptr);
  EXPECT_NE(find_item(result.items, tree.path("root/proc/__pycache__")), nullptr);
}

TEST_F(Walk, FolderNamesThatAreNotUnicodeAreWalkedAndKeptAsTheyAre) {
#ifdef _WIN32
  GTEST_SKIP() << "byte names are a POSIX matter";
#else
  // The byte is kept as it is in the path. Turning the name into UTF-8 and back could change it,
  // and the reported path would then no longer lead to the folder.
  const std::string odd = "caf\xe9";  // Latin-1, not UTF-8
  tree.file(odd + "/package.json", "{}");
  tree.sparse_file(odd + "/node_modules/a.bin", 2 * MIB);
  tree.sparse_file("deep/\xff/__pycache__/b.pyc", 2 * MIB);
  const auto result = walk(tree.root());
  ASSERT_EQ(result.items.size(), 2u);
  const ScanItem* item = find_item(result.items, tree.path(odd + "/node_modules"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->label, "node_modules");
  EXPECT_NE(find_item(result.items, tree.path("deep/\xff/__pycache__")), nullptr);
#endif
}

// The reason and flags follow from the row and the project's age (here from its entries).
TEST_F(Walk, ReasonsAndFlagsFollowTheAge) {
  struct Case {
    const char* folder;  // candidate folder inside the project
    const char* marker;  // file beside it
    double age_days;     // age of every other entry of the project
    const char* reason;
    bool suggested;
  };
  // Ages are cut to whole days, so 29.5 reads as 29. A dependency folder is still active at 29.5
  // days and suggested at 40.5; a cache changes between 6.9 and 7.1. Build output is left for
  // review even at 100 days. An entry dated in the future counts as touched today.
  const Case cases[] = {
      {"node_modules", "package.json", 40.5, "Project idle 40 days; regenerates on next build", true},
      {"node_modules", "package.json", 29.5, "Active project (touched 29d ago)", false},
      {"node_modules", "package.json", 10.2, "Active project (touched 10d ago)", false},
      {".turbo", "package.json", 7.1, "Cache; rebuilt automatically", true},
      {".turbo", "package.json", 6.9, "Active project (touched 6d ago)", false},
      {"dist", "package.json", 100.0, "Review: JS bundle output; check before clearing", false},
      {"venv", nullptr, 400.0, "Review: Python venv output; check before clearing", false},
      {"node_modules", "package.json", -2.0, "Active project (touched 0d ago)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " at " + std::to_string(c.age_days) + " days");
    // A new tree for each case keeps the count at one item and the ages of earlier cases out of
    // the result.
    TempTree project_tree;
    const std::string folder = std::string("p/") + c.folder;
    // The candidate is left with its fresh time. It must not count towards the project's age, or
    // every case would read as touched today.
    project_tree.sparse_file(folder + "/a.bin", 2 * MIB);
    if (std::string(c.folder) == "venv") project_tree.file(folder + "/pyvenv.cfg", "");
    if (c.marker) set_age(project_tree.file(std::string("p/") + c.marker, "{}"), c.age_days * DAY);
    // Where there is a marker, this file is three days older than it, so the expected age holds
    // only if the newest entry decides: with 40.5 and 43.5 days the answer is 40.
    set_age(project_tree.file("p/README.md", "x"), (c.age_days + (c.marker ? 3 : 0)) * DAY);

    const auto result = walk(project_tree.root());
    ASSERT_EQ(result.items.size(), 1u);
    const ScanItem& item = result.items[0];
    EXPECT_EQ(item.reason, c.reason);
    EXPECT_EQ(item.suggested, c.suggested);
    EXPECT_FALSE(item.uncommitted);
    EXPECT_EQ(item.review, std::string(c.reason).starts_with("Review"));
    ASSERT_TRUE(item.idle_days.has_value());
    // The negative age is handled before the cast, because converting a negative number of days
    // such as -2.0 to an unsigned type is undefined.
    EXPECT_EQ(*item.idle_days, c.age_days < 0 ? 0 : static_cast<std::uint64_t>(c.age_days));
  }
}

TEST_F(Walk, TheRepositoryHistoryGivesTheAgeWhenThereIsOne) {
  // 961 hours ago, which is 40 days and one hour: the extra hour keeps the age clear of the day
  // boundary.
  const auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch() -
                                                       std::chrono::hours(24 * 40 + 1))
          .count();
  // The history is newer than the files: it decides, and without git the repository counts as clean.
  tree.file("repo/.git/logs/HEAD", "0 1 A <a@b> " + std::to_string(stamp) + " +0000\tcommit: x\n");
  // Ten times older than the history, so an age taken from the files would read 400 days instead
  // of 40. The history lies one folder above the project and still applies to it.
  set_age(tree.file("repo/app/package.json", "{}"), 400 * DAY);
  tree.sparse_file("repo/app/node_modules/a.bin", 2 * MIB);
  // A repository without a history leaves the age to the project's entries.
  tree.folder("bare/.git/refs");
  set_age(tree.file("bare/package.json", "{}"), 70 * DAY);
  tree.sparse_file("bare/node_modules/a.bin", 2 * MIB);
  // Set after "refs" is made, because adding an entry to a folder renews the folder's own time. At
  // 50.5 days it is newer than package.json at 70 and so gives the age.
  set_age(tree.path("bare/.git"), 50.5 * DAY);  // an entry of the project like any other

  const auto result = walk(tree.root());
  const ScanItem* with_history = find_item(result.items, tree.path("repo/app/node_modules"));
  ASSERT_NE(with_history, nullptr);
  EXPECT_EQ(with_history->reason, "No commits for 40 days; regenerates on next build");
  EXPECT_EQ(with_history->idle_days, 40u);
  EXPECT_TRUE(with_history->suggested);
  const ScanItem* without_history = find_item(result.items, tree.path("bare/node_modules"));
  ASSERT_NE(without_history, nullptr);
  EXPECT_EQ(without_history->reason, "Project idle 50 days; regenerates on next build");
  EXPECT_TRUE(without_history->suggested);
}

// The cache is the project's only entry, and a candidate does not date its own project. The 90
// days are therefore ignored: the age stays empty, the reason reads it as 0 days, and the folder
// is not suggested.
TEST_F(Walk, APythonCacheAloneInItsProjectHasNoAge) {
  tree.sparse_file("p/__pycache__/m.pyc", 2 * MIB);
  set_age(tree.path("p/__pycache__"), 90 * DAY);
  const auto result = walk(tree.root());
  ASSERT_EQ(result.items.size(), 1u);
  EXPECT_FALSE(result.items[0].idle_days.has_value());
  EXPECT_EQ(result.items[0].reason, "Active project (touched 0d ago)");
  EXPECT_FALSE(result.items[0].suggested);
}

// The folder would be reported in a normal walk, so the empty list comes from the flag, which is
// set before walk_root is called.
TEST_F(Walk, CancelledBeforeTheStartFindsNothing) {
  tree.file("p/package.json", "{}");
  tree.sparse_file("p/node_modules/a.bin", 2 * MIB);
  SharedScanState state;
  CancelFlag cancel(true);
  walk_root(tree.root(), {}, state, cancel);
  EXPECT_TRUE(state.state.items.empty());
}

TEST(JudgeItem, HistoryAgesSpeakOfCommits) {
  // Taken by position: the texts below belong to the first row of the table, so a different row
  // placed there would change what this test judges.
  const ProjectRule& node = PROJECT_RULES[0];
  EXPECT_EQ(judge_item(node, {40, true}).reason, "No commits for 40 days; regenerates on next build");
  EXPECT_TRUE(judge_item(node, {40, true}).candidate);
  // The second value says that the age comes from the repository's history, which changes the
  // wording: "last git activity" here, "touched" where it is false.
  EXPECT_EQ(judge_item(node, {2, true}).reason, "Active repo (last git activity 2d ago)");
  EXPECT_FALSE(judge_item(node, {2, true}).candidate);
  EXPECT_EQ(judge_item(node, {std::nullopt, false}).reason, "Active project (touched 0d ago)");
}

}  // namespace
}  // namespace vornacle::scanner

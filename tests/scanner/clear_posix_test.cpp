#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "scanner/clear.h"
#include "support/item_fixtures.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempTree;

using test_support::command_item;
using test_support::path_item;

ScanItem shell_item(const std::string& script) {
  return command_item({"/bin/sh", "-c", script});
}

TEST(ClearItems, CommandOutcomes) {
  TempTree tree;
  struct Case {
    ScanItem item;
    ClearOutcome outcome;
  };
  const Case cases[] = {
      // Exit 0 clears the item whatever the command printed.
      {shell_item("echo 'Error: something odd' >&2; exit 0"), {}},
      {shell_item("printf '\\n   \\n\\t\\n'; exit 1"), platform::Failure{"command failed"}},
      {shell_item("exit 7"), platform::Failure{"command failed"}},
      {shell_item("printf '\\n   no space left  \\r\\nsecond line\\n'; exit 1"),
       platform::Failure{"no space left"}},
      // Standard error comes after standard output, so its line counts only when output is blank.
      {shell_item("echo '  ' ; echo 'daemon not running' >&2; exit 1"),
       platform::Failure{"daemon not running"}},
      {command_item({tree.path("bin/docker.exe").string(), "image", "prune", "-a", "-f"}),
       platform::Failure{"couldn't run docker image prune -a -f"}},
  };
  std::vector<ScanItem> items;
  for (const Case& c : cases) items.push_back(c.item);
  const std::vector<ClearOutcome> outcomes = clear_items(items, true);
  ASSERT_EQ(outcomes.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(outcomes[i], cases[i].outcome) << "item " << i;
}

TEST(ClearItems, CompanionsGoWithTheirItemAndAMissingOneIsSkipped) {
  TempTree tree;
  const fs::path image = tree.file("avd/Pixel.avd/data.img", "image");
  const fs::path ini = tree.file("avd/Pixel.ini", "path=...");
  const ScanItem first = path_item(tree.path("avd/Pixel.avd"), {tree.path("avd/missing.ini"), ini});
  // An item whose own path cannot be removed (a link above it is never followed) keeps its companion.
  const fs::path kept_companion = tree.file("other.ini");
  tree.file("elsewhere/Tablet.avd/data.img", "image");
  tree.link("linked", tree.path("elsewhere"));
  const ScanItem second = path_item(tree.path("linked/Tablet.avd"), {kept_companion});

  const std::vector<ClearOutcome> outcomes = clear_items({first, second}, true);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0], platform::Status{});
  EXPECT_FALSE(fs::exists(tree.path("avd/Pixel.avd")));
  EXPECT_FALSE(fs::exists(ini));
  EXPECT_EQ(outcomes[1], platform::Failure{std::string(std::strerror(ELOOP)) + " (os error 40)"});
  EXPECT_TRUE(fs::exists(tree.path("elsewhere/Tablet.avd/data.img")));
  EXPECT_TRUE(fs::exists(kept_companion));
}

// Two clears of the same items at once, as two `clean --yes --permanent` of one folder: each item
// is cleared for both, whichever of them took which part of it.
TEST(ClearItems, TwoClearsOfTheSameItemsAtOnceBothSucceed) {
  TempTree tree;
  std::vector<ScanItem> items;
  for (int project = 0; project < 12; ++project) {
    const std::string folder = "code/p" + std::to_string(project) + "/node_modules";
    for (int package = 0; package < 15; ++package) {
      for (int file = 0; file < 4; ++file) {
        tree.file(folder + "/pkg" + std::to_string(package) + "/lib/f" + std::to_string(file) + ".js", "x");
      }
    }
    items.push_back(path_item(tree.path(folder)));
  }
  std::vector<ClearOutcome> outcomes[2];
  std::vector<std::thread> clears;
  for (auto& outcome : outcomes) {
    clears.emplace_back([&items, &outcome] { outcome = clear_items(items, true); });
  }
  for (std::thread& clear : clears) clear.join();
  for (const auto& outcome : outcomes) {
    ASSERT_EQ(outcome.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(outcome[i], platform::Status{}) << "item " << i;
  }
  EXPECT_FALSE(fs::exists(tree.path("code/p0/node_modules")));
  EXPECT_TRUE(fs::exists(tree.path("code/p0")));
}

// A folder above an item swapped for a link after the scan, the item's parent or its grandparent:
// neither mode follows it, and what the link leads to stays where it is.
TEST(ClearItems, AFolderAboveSwappedForALinkAfterTheScanIsNeverFollowed) {
  TempTree tree;
  const ScopedEnv home("HOME", tree.folder("home").string());
  const ScopedEnv data("XDG_DATA_HOME", tree.folder("data").string());
  struct Case {
    const char* swapped;       // below the case's folder; the item is grp/app/node_modules
    const char* outside_item;  // where the link leads the item's path
  };
  const Case cases[] = {{"grp/app", "outside/node_modules"}, {"grp", "outside/app/node_modules"}};
  int number = 0;
  for (const bool permanent : {true, false}) {
    for (const Case& c : cases) {
      const std::string base = "case" + std::to_string(number++) + "/";
      SCOPED_TRACE(base + c.swapped + (permanent ? " permanent" : " trash"));
      tree.file(base + "grp/app/node_modules/a.js", "x");
      const fs::path kept = tree.file(base + c.outside_item + "/keep.js", "keep");
      const ScanItem item = path_item(tree.path(base + "grp/app/node_modules"));
      // After the scan: the folder moves away and a link to the outside takes its place.
      fs::rename(tree.path(base + c.swapped), tree.path(base + c.swapped + "-moved"));
      tree.link(base + c.swapped, tree.path(base + "outside"));

      const std::string refused = std::string(std::strerror(ELOOP)) + " (os error 40)";
      EXPECT_EQ(clear_items({item}, permanent).at(0),
                platform::Failure{permanent ? refused : "The Recycle Bin operation failed: " + refused});
      EXPECT_TRUE(fs::exists(kept));
    }
  }
  EXPECT_FALSE(fs::exists(tree.path("data/Trash/files/node_modules")));
}

TEST(RemovePath, AFolderClosedToItsOwnerIsOpenedAndRemoved) {
  if (test::running_as_root()) GTEST_SKIP() << "root removes entries of closed folders anyway";
  TempTree tree;
  tree.file("build/locked/file.o", "x");
  tree.file("build/locked/sub/file.o", "x");
  tree.file("build/unreadable/file.o", "x");
  fs::permissions(tree.path("build/locked"), fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(tree.path("build/unreadable"), fs::perms::none);
  EXPECT_EQ(remove_path(tree.path("build"), true).outcome, platform::Status{});
  EXPECT_FALSE(fs::exists(tree.path("build")));
}

TEST(RemovePath, ReadOnlyFilesAreRemovedToo) {
  // Shown here even as root: files without write permission never stop a removal on POSIX.
  TempTree tree;
  const fs::path file = tree.file("dist/bundle.js", "x");
  fs::permissions(file, fs::perms::owner_read);
  const fs::path single = tree.file("single.txt", "x");
  fs::permissions(single, fs::perms::owner_read);
  EXPECT_EQ(remove_path(tree.path("dist"), true).outcome, platform::Status{});
  EXPECT_EQ(remove_path(single, true).outcome, platform::Status{});
  EXPECT_FALSE(fs::exists(tree.path("dist")));
  EXPECT_FALSE(fs::exists(single));
}

TEST(RemovePath, ADanglingLinkIsStillThereAndGoesAsItself) {
  TempTree tree;
  const fs::path dangling = tree.link("project/dangling", tree.path("nowhere"));
  EXPECT_EQ(remove_path(dangling, true).outcome, platform::Status{});
  EXPECT_FALSE(fs::exists(fs::symlink_status(dangling)));
}

TEST(RemovePath, TheTrashTakesTheFolderWithItsInfoFile) {
  TempTree tree;
  ScopedEnv data_home("XDG_DATA_HOME", tree.path("data").string());
  ScopedEnv home("HOME", tree.path("home").string());
  tree.folder("data");
  tree.folder("home");  // the Trash rules compare the file system of the home folder
  tree.file("project/target/debug/app", "binary");

  EXPECT_EQ(remove_path(tree.path("project/target"), false).outcome, platform::Status{});
  EXPECT_FALSE(fs::exists(tree.path("project/target")));
  EXPECT_TRUE(fs::exists(tree.path("data/Trash/files/target/debug/app")));
  const std::string info = test::read_text(tree.path("data/Trash/info/target.trashinfo"));
  EXPECT_NE(info.find("[Trash Info]"), std::string::npos);
  EXPECT_NE(info.find("Path=" + tree.path("project/target").string()), std::string::npos);
}

// Two items of one name: the second takes the next free name in the Trash, and each info file
// names where its item was, escaped as a URL.
TEST(RemovePath, TheTrashKeepsItemsOfOneNameApart) {
  TempTree tree;
  const ScopedEnv home("HOME", tree.folder("home").string());
  const ScopedEnv data("XDG_DATA_HOME", tree.folder("data").string());
  tree.file("code/one/node_modules/a.js", "one");
  tree.file("code/two %/node_modules/b.js", "two");
  EXPECT_EQ(remove_path(tree.path("code/one/node_modules"), false).outcome, platform::Status{});
  EXPECT_EQ(remove_path(tree.path("code/two %/node_modules"), false).outcome, platform::Status{});
  EXPECT_EQ(test::read_text(tree.path("data/Trash/files/node_modules/a.js")), "one");
  EXPECT_EQ(test::read_text(tree.path("data/Trash/files/node_modules.2/b.js")), "two");
  const std::string info = test::read_text(tree.path("data/Trash/info/node_modules.2.trashinfo"));
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + tree.path("code").string() +
                           "/two%20%25/node_modules\n"
                           "DeletionDate=",
                       0),
            0u)
      << info;
  EXPECT_EQ(info.back(), '\n');
}

TEST(RemovePath, ATrashFailureSaysSo) {
  TempTree tree;
  ScopedEnv home("HOME", tree.folder("home").string());
  // The folder holds the Trash itself, so it cannot be moved into it: the last step fails. (GLib
  // reads XDG_DATA_HOME once per process, so one failure per test.)
  ScopedEnv data_home("XDG_DATA_HOME", tree.folder("project/target/data").string());
  const fs::path target = tree.file("project/target/app", "binary");
  const ClearOutcome outcome = remove_path(tree.path("project/target"), false).outcome;
  EXPECT_TRUE(fs::exists(target));
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().rfind("The Recycle Bin operation failed: ", 0), 0u) << outcome.error();
  EXPECT_GT(outcome.error().size(), std::string("The Recycle Bin operation failed: ").size());
  EXPECT_EQ(outcome.error().find('\n'), std::string::npos);
}

}  // namespace
}  // namespace vornacle::scanner

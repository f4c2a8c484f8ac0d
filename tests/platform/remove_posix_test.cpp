#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/remove.h"
#include "platform/system_error.h"
#include "support/temp_tree.h"

namespace vornacle::platform {
namespace {

namespace fs = std::filesystem;
using test::TempTree;

TEST(Remove, AClosedFolderStopsTheFirstAttemptAndIsOpenedForTheSecond) {
  if (test::running_as_root()) GTEST_SKIP() << "root removes entries of closed folders anyway";
  TempTree tree;
  tree.file("tree/open/a.txt");
  tree.file("tree/locked/b.txt");
  tree.file("tree/locked/deeper/c.txt");
  fs::permissions(tree.path("tree/locked"), fs::perms::owner_read | fs::perms::owner_exec);

  const Status first = remove_tree(tree.path("tree"));
  EXPECT_EQ(first, Failure{std::string(std::strerror(EACCES)) + " (os error 13)"});
  // It went on past the failure: what it could remove is gone.
  EXPECT_FALSE(fs::exists(tree.path("tree/open")));
  EXPECT_TRUE(fs::exists(tree.path("tree/locked/b.txt")));

  make_tree_removable(tree.path("tree"));
  EXPECT_EQ(remove_tree(tree.path("tree")), Status{});
  EXPECT_FALSE(fs::exists(tree.path("tree")));
}

TEST(Remove, OpeningUpNeverFollowsALink) {
  TempTree tree;
  tree.folder("outside");
  fs::permissions(tree.path("outside"), fs::perms::owner_read | fs::perms::owner_exec);
  tree.folder("tree");
  tree.link("tree/link", tree.path("outside"));
  make_tree_removable(tree.path("tree"));
  const fs::perms outside = fs::status(tree.path("outside")).permissions();
  EXPECT_EQ(outside & fs::perms::owner_write, fs::perms::none);
}

TEST(Remove, TreesFilesAndLinksAsThemselves) {
  TempTree tree;
  tree.file("target/keep.txt", "keep");
  const fs::path file = tree.file("file.txt");
  const fs::path link = tree.link("link", tree.path("target"));
  const fs::path tree_link = tree.link("tree-link", tree.path("target"));
  EXPECT_EQ(remove_file(file), Status{});
  EXPECT_EQ(remove_file(link), Status{});
  // A link handed to the tree removal is removed as the link, too.
  EXPECT_EQ(remove_tree(tree_link), Status{});
  EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree_link)));
  EXPECT_TRUE(fs::exists(tree.path("target/keep.txt")));
  // A folder is no file.
  EXPECT_EQ(remove_file(tree.path("target")), Failure{system_error_text(EISDIR)});
  EXPECT_EQ(remove_tree(tree.path("missing")), Failure{system_error_text(ENOENT)});
}

TEST(Remove, ADeepTreeNeedsNoRecursion) {
  TempTree tree;
  std::string relative = "deep";
  for (int i = 0; i < 200; ++i) relative += "/d";
  tree.file(relative + "/leaf.txt", "x");
  EXPECT_EQ(remove_tree(tree.path("deep")), Status{});
  EXPECT_FALSE(fs::exists(tree.path("deep")));
}

// A link anywhere above the path refuses the removal: the folder it leads to is outside what was asked.
TEST(Remove, ALinkAboveThePathIsNeverFollowed) {
  TempTree tree;
  tree.file("outside/project/node_modules/keep.js", "keep");
  tree.file("outside/project/notes.txt", "keep");
  tree.link("code/project", tree.path("outside/project"));  // the path's parent is a link
  tree.link("linked-code", tree.path("outside"));           // a link higher up
  fs::permissions(tree.path("outside/project/node_modules"), fs::perms::owner_read | fs::perms::owner_exec);
  const std::string refused = system_error_text(ELOOP);
  for (const char* path : {"code/project/node_modules", "linked-code/project/node_modules"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(remove_tree(tree.path(path)), Failure{refused});
    make_tree_removable(tree.path(path));
    const fs::perms opened = fs::status(tree.path("outside/project/node_modules")).permissions();
    EXPECT_EQ(opened & fs::perms::owner_write, fs::perms::none);
  }
  EXPECT_EQ(remove_file(tree.path("code/project/notes.txt")), Failure{refused});
  EXPECT_TRUE(fs::exists(tree.path("outside/project/node_modules/keep.js")));
  EXPECT_TRUE(fs::exists(tree.path("outside/project/notes.txt")));
  // The same paths written without the links are removed.
  fs::permissions(tree.path("outside/project/node_modules"), fs::perms::owner_all);
  EXPECT_EQ(remove_tree(tree.path("outside/project/node_modules")), Status{});
  EXPECT_EQ(remove_file(tree.path("outside/project/notes.txt")), Status{});
  EXPECT_FALSE(fs::exists(tree.path("outside/project/node_modules")));
}

// Lowers the soft limit of open descriptors for the life of the object.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t soft) {
    EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &old_), 0);
    rlimit lowered = old_;
    lowered.rlim_cur = soft;
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  }
  ~DescriptorLimit() { EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &old_), 0); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

 private:
  rlimit old_{};
};

TEST(Remove, ATreeDeeperThanTheDescriptorLimitIsWalkedWhole) {
  TempTree tree;
  // 1,100 levels, with a file and a small subfolder beside the way down on every tenth level, so that
  // folders closed for the limit are opened again and listed on after the deep part is gone.
  std::string relative = "deep";
  for (int level = 0; level < 1100; ++level) {
    relative += "/d";
    if (level % 10 == 0) {
      tree.file(relative + "/file.txt", "x");
      tree.file(relative + "/side/inner.txt", "x");
    }
  }
  tree.file(relative + "/leaf.txt", "x");
  fs::permissions(tree.path(relative), fs::perms::owner_read | fs::perms::owner_exec);

  const DescriptorLimit limit(100);
  make_tree_removable(tree.path("deep"));
  EXPECT_EQ(fs::status(tree.path(relative)).permissions() & fs::perms::owner_all, fs::perms::owner_all);
  EXPECT_EQ(remove_tree(tree.path("deep")), Status{});
  EXPECT_FALSE(fs::exists(tree.path("deep")));
}

TEST(Remove, WhatStaysInADeepTreeIsPassedOverOnce) {
  if (test::running_as_root()) GTEST_SKIP() << "root removes entries of closed folders anyway";
  TempTree tree;
  // Closed folders near the top, each listed again after the limit closed it on the way down.
  std::string relative = "deep";
  for (int level = 0; level < 300; ++level) relative += "/d";
  tree.file(relative + "/leaf.txt", "x");
  tree.file("deep/locked/kept.txt", "x");
  tree.file("deep/d/locked/kept.txt", "x");
  fs::permissions(tree.path("deep/locked"), fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(tree.path("deep/d/locked"), fs::perms::owner_read | fs::perms::owner_exec);

  const DescriptorLimit limit(100);
  EXPECT_EQ(remove_tree(tree.path("deep")), Failure{system_error_text(EACCES)});
  EXPECT_FALSE(fs::exists(tree.path(relative)));
  EXPECT_TRUE(fs::exists(tree.path("deep/d/locked/kept.txt")));
  make_tree_removable(tree.path("deep"));
  EXPECT_EQ(remove_tree(tree.path("deep")), Status{});
  EXPECT_FALSE(fs::exists(tree.path("deep")));
}

// Whether a path is gone looks at the path itself: a dangling link is still there.
TEST(Remove, IsGoneSeesADanglingLink) {
  TempTree tree;
  tree.file("file.txt");
  const fs::path dangling = tree.link("dangling", tree.path("nowhere"));
  EXPECT_FALSE(is_gone(dangling));
  EXPECT_TRUE(is_gone(tree.path("file.txt/below")));
}

TEST(SystemError, TextAndCode) {
  EXPECT_EQ(system_error_text(ENOENT), std::string(std::strerror(ENOENT)) + " (os error 2)");
}

}  // namespace
}  // namespace vornacle::platform

#include <gtest/gtest.h>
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

  const std::optional<std::string> first = remove_tree(tree.path("tree"));
  EXPECT_EQ(first, std::string(std::strerror(EACCES)) + " (os error 13)");
  // It went on past the failure: what it could remove is gone.
  EXPECT_FALSE(fs::exists(tree.path("tree/open")));
  EXPECT_TRUE(fs::exists(tree.path("tree/locked/b.txt")));

  make_tree_removable(tree.path("tree"));
  EXPECT_EQ(remove_tree(tree.path("tree")), std::nullopt);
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
  EXPECT_EQ(remove_file(file), std::nullopt);
  EXPECT_EQ(remove_file(link), std::nullopt);
  // A link handed to the tree removal is removed as the link, too.
  EXPECT_EQ(remove_tree(tree_link), std::nullopt);
  EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree_link)));
  EXPECT_TRUE(fs::exists(tree.path("target/keep.txt")));
  // A folder is no file.
  EXPECT_EQ(remove_file(tree.path("target")), system_error_text(EISDIR));
  EXPECT_EQ(remove_tree(tree.path("missing")), system_error_text(ENOENT));
}

TEST(Remove, ADeepTreeNeedsNoRecursion) {
  TempTree tree;
  std::string relative = "deep";
  for (int i = 0; i < 200; ++i) relative += "/d";
  tree.file(relative + "/leaf.txt", "x");
  EXPECT_EQ(remove_tree(tree.path("deep")), std::nullopt);
  EXPECT_FALSE(fs::exists(tree.path("deep")));
}

TEST(SystemError, TextAndCode) {
  EXPECT_EQ(system_error_text(ENOENT), std::string(std::strerror(ENOENT)) + " (os error 2)");
}

}  // namespace
}  // namespace vornacle::platform

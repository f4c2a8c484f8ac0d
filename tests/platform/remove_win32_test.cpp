/*
 * Exercises removal on Windows, where the read-only attribute is what holds a tree back. A tree
 * with such entries fails with access denied, is opened by make_tree_removable and then goes,
 * while remove_file takes a lone read-only file without that step. The error texts for missing
 * paths and a drive root are checked too.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/remove.h"
#include "platform/windows_path.h"
#include "support/temp_tree.h"

namespace vornacle::platform {
namespace {

namespace fs = std::filesystem;
using test::TempTree;

// Adds the read-only bit and keeps the other attributes. A failed ASSERT returns from this helper
// only, so the calling test carries on.
void set_read_only(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY));
}

TEST(Remove, ReadOnlyEntriesStopTheFirstAttemptAndAreOpenedForTheSecond) {
  TempTree tree;
  tree.file("tree/open/a.txt", "x");
  set_read_only(tree.file("tree/locked/b.txt", "x"));
  set_read_only(tree.file("tree/locked/deeper/c.txt", "x"));
  // The folder itself is marked as well, so both kinds of entry are covered.
  set_read_only(tree.path("tree/locked/deeper"));

  EXPECT_EQ(remove_tree(tree.path("tree")), Failure{windows_error_text(ERROR_ACCESS_DENIED)});
  // It went on past the failure: what it could remove is gone.
  EXPECT_FALSE(fs::exists(tree.path("tree/open")));
  EXPECT_TRUE(fs::exists(tree.path("tree/locked/b.txt")));

  make_tree_removable(tree.path("tree"));
  EXPECT_EQ(remove_tree(tree.path("tree")), Status{});
  EXPECT_FALSE(fs::exists(tree.path("tree")));

  // A read-only file given alone goes at once.
  const fs::path single = tree.file("single.txt", "x");
  set_read_only(single);
  EXPECT_EQ(remove_file(single), Status{});
  EXPECT_FALSE(fs::exists(single));
}

TEST(Remove, FilesFoldersAndWhatIsMissing) {
  TempTree tree;
  const fs::path file = tree.file("file.txt", "x");
  tree.file("deep/a/b/c/d/e/leaf.txt", "x");
  EXPECT_EQ(remove_tree(file), Status{});  // a file given as the tree goes as itself
  EXPECT_EQ(remove_tree(tree.path("deep")), Status{});
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(tree.path("deep")));
  EXPECT_EQ(remove_tree(tree.path("missing")), Failure{windows_error_text(ERROR_FILE_NOT_FOUND)});
  // Here the parent is missing too, yet the text expected is the one for a missing file, not
  // ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(remove_file(tree.path("missing/below")), Failure{windows_error_text(ERROR_FILE_NOT_FOUND)});
  // Drive roots are never removed.
  EXPECT_EQ(remove_tree(tree.root().root_path()), Failure{windows_error_text(ERROR_INVALID_PARAMETER)});
}

}  // namespace
}  // namespace vornacle::platform

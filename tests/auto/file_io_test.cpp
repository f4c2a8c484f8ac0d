#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "auto/data_home.h"
#include "support/temp_tree.h"

namespace vornacle::platform {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  return test::DataHome::read_whole(path).value_or("<missing>");
}

// Only the target may be left in the folder: no temporary file beside it.
std::size_t entries_in(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReadFile, ReadsWholeFileUpToTheLimit) {
  test::TempTree tree;
  const std::string bytes("a\0b\xff\n", 5);
  const fs::path file = tree.file("f.json", bytes);
  EXPECT_EQ(read_file(file, 5), bytes);
  EXPECT_EQ(read_file(file, 4), std::nullopt);
  EXPECT_EQ(read_file(tree.file("empty.json"), 0), std::string());
}

TEST(ReadFile, GivesNothingForWhatIsNoReadableFile) {
  test::TempTree tree;
  EXPECT_EQ(read_file(tree.path("missing.json"), 100), std::nullopt);
  EXPECT_EQ(read_file(tree.folder("a-folder.json"), 100), std::nullopt);
}

TEST(WriteFileAtomically, CreatesTheFolderAndTheFile) {
  test::TempTree tree;
  const fs::path file = tree.path("a/b/c.json");
  ASSERT_TRUE(write_file_atomically(file, "{}"));
  EXPECT_EQ(slurp(file), "{}");
  EXPECT_EQ(entries_in(file.parent_path()), 1u);
}

TEST(WriteFileAtomically, ReplacesTheOldContentsWhole) {
  test::TempTree tree;
  const fs::path file = tree.file("c.json", std::string(10000, 'x'));
  ASSERT_TRUE(write_file_atomically(file, "short"));
  EXPECT_EQ(slurp(file), "short");
  ASSERT_TRUE(write_file_atomically(file, ""));
  EXPECT_EQ(slurp(file), "");
  EXPECT_EQ(entries_in(tree.root()), 1u);
}

TEST(WriteFileAtomically, FailsWithoutLeavingATemporaryFile) {
  test::TempTree tree;
  // A folder where the file should go cannot be replaced by a file.
  const fs::path folder_target = tree.folder("data/c.json");
  tree.file("data/c.json/inside", "kept");
  EXPECT_FALSE(write_file_atomically(folder_target, "{}"));
  EXPECT_EQ(slurp(folder_target / "inside"), "kept");
  EXPECT_EQ(entries_in(tree.path("data")), 1u);

  // A file where the folder should be: the folder cannot be made.
  tree.file("blocker", "x");
  EXPECT_FALSE(write_file_atomically(tree.path("blocker/c.json"), "{}"));
  EXPECT_EQ(slurp(tree.path("blocker")), "x");
}

}  // namespace
}  // namespace vornacle::platform

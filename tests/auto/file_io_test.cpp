/*
 * Exercises whole-file reading, atomic writing and the recognition of temporary names against real
 * folders. The tests set up a temporary tree, call the function, then check both the target's
 * contents and what else lies in its folder, since a leftover temporary file would not show in the
 * target itself. The name test is pure and touches no disk. The stale-file test joins the two
 * sides: it plants names in the platform's form and lets an ordinary write sweep them.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/data_home.h"
#include "support/temp_tree.h"

namespace vornacle::platform {
namespace {

namespace fs = std::filesystem;

// When nothing could be read the text "<missing>" stands in, so an absent file can't pass for an
// empty one.
std::string slurp(const fs::path& path) {
  return test::DataHome::read_whole(path).value_or("<missing>");
}

// Only the target may be left in the folder: no temporary file beside it.
std::size_t entries_in(const fs::path& folder) {
  // Counts direct entries of any type without descending, so a subfolder is one entry whatever it
  // holds. Throws when the folder can't be opened.
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReadFile, ReadsWholeFileUpToTheLimit) {
  test::TempTree tree;
  // The length is passed because a string built from the bare literal would end at the NUL after
  // the "a".
  const std::string bytes("a\0b\xff\n", 5);
  const fs::path file = tree.file("f.json", bytes);
  EXPECT_EQ(read_file(file, 5), bytes);
  // One byte over the limit gives nothing, not the first four bytes. The limit is inclusive, so 0
  // still admits an empty file.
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
  // Neither "a" nor "a/b" exists yet, so the write has to make both levels.
  const fs::path file = tree.path("a/b/c.json");
  ASSERT_TRUE(write_file_atomically(file, "{}").ok());
  EXPECT_EQ(slurp(file), "{}");
  EXPECT_EQ(entries_in(file.parent_path()), 1u);
}

TEST(WriteFileAtomically, ReplacesTheOldContentsWhole) {
  test::TempTree tree;
  // The old text is far longer than the new one: writing over it without cutting it would leave a
  // tail of "x" behind "short".
  const fs::path file = tree.file("c.json", std::string(10000, 'x'));
  ASSERT_TRUE(write_file_atomically(file, "short").ok());
  EXPECT_EQ(slurp(file), "short");
  ASSERT_TRUE(write_file_atomically(file, "").ok());
  EXPECT_EQ(slurp(file), "");
  EXPECT_EQ(entries_in(tree.root()), 1u);
}

TEST(WriteFileAtomically, FailsWithoutLeavingATemporaryFile) {
  test::TempTree tree;
  // A folder where the file should go cannot be replaced by a file.
  const fs::path folder_target = tree.folder("data/c.json");
  tree.file("data/c.json/inside", "kept");
  EXPECT_FALSE(write_file_atomically(folder_target, "{}").ok());
  EXPECT_EQ(slurp(folder_target / "inside"), "kept");
  // The one entry is the folder c.json itself; a temporary left by the failed write would make it
  // two.
  EXPECT_EQ(entries_in(tree.path("data")), 1u);

  // A file where the folder should be: the folder cannot be made.
  tree.file("blocker", "x");
  EXPECT_FALSE(write_file_atomically(tree.path("blocker/c.json"), "{}").ok());
  EXPECT_EQ(slurp(tree.path("blocker")), "x");
}

TEST(WriteFileAtomically, AFailureSaysWhy) {
  test::TempTree tree;
  tree.file("blocker", "x");
  const Status written = write_file_atomically(tree.path("blocker/c.json"), "{}");
  ASSERT_FALSE(written.ok());
  EXPECT_FALSE(written.error().empty());
}

// A temporary name for `target` in this platform's form; `tag` is six digits, which both forms take.
NativeString temporary_for(std::string_view target, std::string_view tag) {
#ifdef _WIN32
  // For "totals.json" and "111111" this gives ".totals.json.111111-7.tmp".
  return fs::path("." + std::string(target) + "." + std::string(tag) + "-7.tmp").native();
#else
  return fs::path("." + std::string(target) + "." + std::string(tag)).native();
#endif
}

TEST(TemporaryName, MatchesOnlyThisPlatformsFormForTheTarget) {
  const NativeString target = fs::path("totals.json").native();
  struct Case {
    const char* what;
    NativeString name;
    bool temporary;
  };
  // The one row expecting true differs by platform: digits, a dash and a count before ".tmp" on
  // Windows, elsewhere exactly six letters or digits after the last dot. The rows below the
  // conditional part must be refused on both.
  const std::vector<Case> cases = {
#ifdef _WIN32
      {"a write's name", fs::path(".totals.json.4242-0.tmp").native(), true},
      {"no count", fs::path(".totals.json.4242.tmp").native(), false},
      {"letters for the process", fs::path(".totals.json.ab-1.tmp").native(), false},
      {"another ending", fs::path(".totals.json.4242-0.bak").native(), false},
#else
      {"a write's name", fs::path(".totals.json.a1B2c3").native(), true},
      {"five characters", fs::path(".totals.json.a1B2c").native(), false},
      {"seven characters", fs::path(".totals.json.a1B2c3d").native(), false},
      {"a dot among them", fs::path(".totals.json.a1.2c3").native(), false},
#endif
      {"the target", target, false},
      {"without the leading dot", fs::path("totals.json.a1B2c3").native(), false},
      {"another target", fs::path(".history.json.a1B2c3").native(), false},
      {"a longer target", fs::path(".totals.jsonx.a1B2c3").native(), false},
      {"empty", NativeString(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_temporary_name(c.name, target), c.temporary) << c.what;
}

// Writes killed before their rename leave temporaries behind; the next write of the same file takes
// away the old ones and nothing else.
TEST(WriteFileAtomically, RemovesStaleTemporariesOfTheSameFileOnly) {
  test::TempTree tree;
  const fs::path folder = tree.folder("Vornacle");
  const auto make = [&](const NativeString& name, double seconds_ago) {
    const fs::path file = folder / name;
    // TempTree::file is given a path relative to the tree's root, hence the conversion. The
    // contents are JSON cut off in the middle, as a killed write would leave them.
    tree.file(file.lexically_relative(tree.root()).string(), "{\"bytes\": 1");
    test::set_age(file, seconds_ago);
    return file;
  };
  const fs::path stale = make(temporary_for("totals.json", "111111"), 120);
  const fs::path older = make(temporary_for("totals.json", "222222"), 86'400);
  // Five seconds old, it could belong to a write still under way, so it must survive, while 120
  // seconds already counts as stale.
  const fs::path fresh = make(temporary_for("totals.json", "333333"), 5);
  const fs::path other_target = make(temporary_for("history.json", "444444"), 120);
  const fs::path unrelated = make(fs::path("notes.txt").native(), 120);
  const fs::path backup = make(fs::path(".totals.json.bak").native(), 120);
  // The name and age fit a stale temporary, but it is a folder, and only files may be swept.
  const fs::path folder_like_one = folder / temporary_for("totals.json", "555555");
  fs::create_directory(folder_like_one);
  test::set_age(folder_like_one, 120);

  ASSERT_TRUE(write_file_atomically(folder / "totals.json", "{}").ok());
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(older));
  for (const fs::path& kept : {fresh, other_target, unrelated, backup, folder_like_one}) {
    EXPECT_TRUE(fs::exists(kept)) << kept;
  }
  EXPECT_EQ(slurp(folder / "totals.json"), "{}");
  // The five kept entries and totals.json.
  EXPECT_EQ(entries_in(folder), 6u);
}

}  // namespace
}  // namespace vornacle::platform

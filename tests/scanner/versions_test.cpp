/*
 * Checks how version names are read as numbers, ordered, listed from disk, matched against the
 * versions to keep and turned into offered items. The tests follow that path from the bottom up:
 * parsing feeds comparison, comparison feeds sorting, and the newest version is the last one in a
 * sorted list. The parsing, comparison and matching tests are tables of plain text, while the
 * listing and offering tests build folders in a temporary tree.
 */
#include "scanner/versions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/sizes.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::MB;

std::vector<std::string> names_of(const std::vector<ToolVersion>& versions) {
  std::vector<std::string> names;
  for (const ToolVersion& version : versions) names.push_back(version.version);
  return names;
}

// Digits in a platform suffix count as well: "x86_64" adds 86 and 64 after the version's own
// numbers, and a name such as "stable-x86_64-pc-windows-msvc" has no others.
TEST(ParseVersion, ReadsEveryRunOfDigits) {
  struct Case {
    const char* text;
    std::vector<std::uint64_t> numbers;
  };
  const Case cases[] = {
      {"v18.17.0", {18, 17, 0}},
      {"3.12.0a1", {3, 12, 0, 1}},
      {"stable-x86_64-pc-windows-msvc", {86, 64}},
      {"1.75.0-x86_64-pc-windows-msvc", {1, 75, 0, 86, 64}},
      {"lts", {}},
      {"", {}},
      {"vvv", {}},
      // Only the leading "v"s are skipped; a later one separates runs like any letter.
      {"vv1v2", {1, 2}},
      // The largest 64-bit value fits; one more does not and is dropped.
      {"18446744073709551615.1", {18446744073709551615ULL, 1}},
      {"18446744073709551616.1", {1}},
      {"007.08", {7, 8}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_version(c.text), c.numbers) << c.text;
}

// The view is passed by reference and shortened at each call, so the same variable must be handed
// back to go on. The call that finds no further number also uses up the trailing "b", which leaves
// the view empty.
TEST(ParseVersion, StepsOneNumberAtATime) {
  std::string_view rest = "a1.22b";
  EXPECT_EQ(next_version_part(rest), 1U);
  EXPECT_EQ(next_version_part(rest), 22U);
  EXPECT_EQ(next_version_part(rest), std::nullopt);
  EXPECT_TRUE(rest.empty());
}

// Numbers are compared, not characters: 18.2.0 comes before 18.10.0 because 2 is less than 10.
// When one list is the start of the other, the shorter is less. Equal does not mean the same text:
// "v20.1.0" equals "20.1.0", and "lts" equals "system" because neither holds a number.
TEST(CompareVersions, PlaceByPlaceWithTheShorterFirst) {
  struct Case {
    const char* a;
    const char* b;
    std::strong_ordering order;
  };
  const Case cases[] = {
      {"18.2.0", "18.10.0", std::strong_ordering::less},
      {"3.11", "3.11.0", std::strong_ordering::less},
      {"v20.1.0", "20.1.0", std::strong_ordering::equal},
      {"lts", "system", std::strong_ordering::equal},
      {"nightly-2024-01-15-x86_64-pc-windows-msvc", "1.70.0-x86_64-pc-windows-msvc",
       std::strong_ordering::greater},
      {"2", "10", std::strong_ordering::less},
  };
  for (const Case& c : cases) EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

// "v20.1.0" and "20.1.0" compare equal and must stay in the order given, because the last of equal
// versions is the one treated as the newest.
TEST(SortVersions, IsStableAndNumeric) {
  std::vector<ToolVersion> versions = {
      {{}, "18.10.0", {}}, {{}, "v20.1.0", {}}, {{}, "18.2.0", {}},
      {{}, "20.1.0", {}},  {{}, "3.11.0", {}},  {{}, "3.11", {}},
  };
  sort_versions(versions);
  EXPECT_THAT(names_of(versions), ElementsAre("3.11", "3.11.0", "18.2.0", "18.10.0", "v20.1.0", "20.1.0"));
}

// The file and the link both carry version names, so it is their kind that leaves them out. A
// missing folder gives an empty list, as for a manager that is not installed.
TEST(ListSubfolders, KeepsRealFoldersOnly) {
  test::TempTree tree;
  tree.folder("versions/3.12.1");
  tree.folder("elsewhere/3.9.0");
  tree.file("versions/3.10.0");
  tree.link("versions/3.9.0", tree.path("elsewhere/3.9.0"));

  const std::vector<Subfolder> subfolders = list_subfolders(tree.path("versions"));
  ASSERT_EQ(subfolders.size(), 1U);
  EXPECT_EQ(subfolders[0].name, "3.12.1");
  EXPECT_EQ(subfolders[0].path, tree.path("versions/3.12.1"));

  EXPECT_THAT(list_subfolders(tree.path("missing")), IsEmpty());

  // A manager's folder that is itself a link (moved to another drive) is listed where it lies.
  const std::vector<Subfolder> linked = list_subfolders(tree.link("linked-versions", tree.path("versions")));
  ASSERT_EQ(linked.size(), 1U);
  // The path goes through the link as it was given and is not replaced by the link's target.
  EXPECT_EQ(linked[0].path, tree.path("linked-versions/3.12.1"));
}

// Leading "v"s are skipped before the digit is looked for, so "vv9" stays while "v", "lts" and
// "system" drop out. The order is by number, 3, 9, 18, 20, and each name keeps its original
// spelling because the path is built from it.
TEST(ListVersions, KeepsNamesThatBeginWithADigitAndSortsThem) {
  test::TempTree tree;
  for (const char* name : {"v20.10.0", "lts", "18.17.0", "system", "v", "3.12.1", "vv9"}) {
    tree.folder(std::string("versions/") + name);
  }
  const std::vector<ToolVersion> versions = list_versions(tree.path("versions"));
  EXPECT_THAT(names_of(versions), ElementsAre("3.12.1", "vv9", "18.17.0", "v20.10.0"));
  for (const ToolVersion& version : versions) {
    EXPECT_EQ(version.path, tree.path("versions/" + version.version));
    EXPECT_THAT(version.extra, IsEmpty());
  }
}

TEST(VersionIsKept, MatchesByNameChannelOrNumberPrefix) {
  struct Case {
    const char* version;
    const char* kept;
    bool keeps;
  };
  const Case cases[] = {
      {"v18.17.0", "v18.17.0", true}, {"v18.17.0", "18.17.0", true},
      {"18.17.0", "vv18.17.0", true}, {"stable-x86_64-pc-windows-msvc", "stable", true},
      {"stablex86", "stable", false}, {"v18.17.0", "18", true},
      {"v18.2.1", "18", true},        {"3.11.7", "3.11", true},
      {"3.1.1", "3.11", false},       {"1.75.0-x86_64-pc-windows-msvc", "1.75", true},
      {"18", "18.17", false},         {"v16.20.0", "lts/*", false},
      {"v16.20.0", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(version_is_kept(c.version, c.kept), c.keeps) << c.version << " kept by " << c.kept;
  }
}

class OlderVersions : public ::testing::Test {
 protected:
  // Puts a single file in the folder, so an item's bytes equal `bytes` and its file count is 1.
  ToolVersion version(const std::string& name, std::uint64_t bytes) {
    const std::filesystem::path folder = tree.folder("v/" + name);
    tree.sparse_file("v/" + name + "/bin/node", bytes);
    return ToolVersion{folder, name, {}};
  }

  // Takes the list by value and moves its own copy on, so a test can offer the same list twice.
  // The lists in these tests run from oldest to newest.
  std::vector<ScanItem> offer(std::vector<ToolVersion> versions, std::vector<std::string> kept) {
    std::vector<ScanItem> out;
    add_older_versions(cancel, out, std::move(versions), kept, "nvm", "Node.js");
    return out;
  }

  test::TempTree tree;
  CancelFlag cancel{false};
};

// "18" keeps v18.17.0 and v20.10.0 is the newest, so v16.20.0 is the one item. Its label drops the
// "v", while its path keeps the folder's real name.
TEST_F(OlderVersions, OffersWhatIsNeitherKeptNorNewest) {
  std::vector<ToolVersion> versions = {version("v16.20.0", 30 * MB), version("v18.17.0", 30 * MB),
                                       version("v20.10.0", 30 * MB)};
  const std::vector<ScanItem> items = offer(versions, {"18"});
  ASSERT_EQ(items.size(), 1U);
  const ScanItem& item = items[0];
  EXPECT_EQ(item.path, tree.path("v/v16.20.0"));
  EXPECT_EQ(item.label, "Node.js 16.20.0");
  EXPECT_EQ(item.reason, "Review: an older Node.js installed with nvm. Projects pinned to it need it again");
  EXPECT_EQ(item.ecosystem, "nvm");
  EXPECT_EQ(item.kind, ItemKind::Toolchain);
  EXPECT_EQ(item.bytes, 30 * MB);
  EXPECT_EQ(item.files, 1U);
  EXPECT_TRUE(item.review);
  EXPECT_FALSE(item.suggested);
  EXPECT_FALSE(item.uncommitted);
  EXPECT_TRUE(item.idle_days.has_value());
  ASSERT_NE(item.action.paths(), nullptr);
  EXPECT_THAT(item.action.paths()->companions, IsEmpty());

  // An alias name keeps nothing: all but the newest are offered.
  EXPECT_EQ(offer(versions, {"lts/*"}).size(), 2U);
}

// Exactly 20 MB is enough and one byte less is not. 9.0.0 stays because it is the newest, whatever
// its size.
TEST_F(OlderVersions, NeedsAtLeastTwentyMebibytes) {
  const std::vector<ScanItem> items =
      offer({version("1.0.0", 20 * MB), version("1.0.1", 20 * MB - 1), version("9.0.0", 30 * MB)}, {});
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].label, "Node.js 1.0.0");
}

// The newest is chosen by its place in the list, not by its value. If everything equal to the
// newest were kept, neither of these two would be offered.
TEST_F(OlderVersions, OnlyTheLastOfEqualVersionsIsTheNewest) {
  const std::vector<ScanItem> items = offer({version("v20.1.0", 30 * MB), version("20.1.0", 30 * MB)}, {});
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].path, tree.path("v/v20.1.0"));
}

// Extra paths travel with their version and come out as the item's companions; the hashes path is
// not created here.
TEST_F(OlderVersions, KeepsExtraPathsAndOffersNothingForAnEmptyList) {
  ToolVersion old = version("1.0.0", 30 * MB);
  old.extra = {tree.path("hashes/1.0.0")};
  const std::vector<ScanItem> items = offer({old, version("2.0.0", 30 * MB)}, {});
  ASSERT_EQ(items.size(), 1U);
  EXPECT_THAT(items[0].action.paths()->companions, ElementsAre(tree.path("hashes/1.0.0")));

  // An empty list has no last element to spare as the newest, so this case has to end before one
  // is looked up.
  EXPECT_THAT(offer({}, {}), IsEmpty());
}

}  // namespace
}  // namespace vornacle::scanner

/*
 * Builds temporary trees and compares the totals of folder_size and the whole-day ages of
 * folder_idle_days with known values. Sparse files give large lengths cheaply, and set_age is
 * given seconds, so ages are written as multiples of DAY. Both functions are tried on filled,
 * empty and missing folders and on links, where the GivenLink argument decides whether a link
 * passed as the folder itself is followed.
 */
#include "scanner/sizes.h"

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::set_age;
using test::TempTree;

constexpr double DAY = 86'400;

TEST(FolderSize, CountsFileLengthsOfTheWholeTree) {
  TempTree tree;
  tree.file("t/a.txt", "0123456789");
  tree.sparse_file("t/deep/er/big.bin", std::uint64_t{5} << 30);  // length, not space on disk
  tree.file("t/deep/empty.txt", "");
  tree.folder("t/deep/er/nothing");
  CancelFlag cancel(false);
  const FolderSize size = folder_size(tree.path("t"), cancel);
  // 5 GiB does not fit in 32 bits, so a narrowed total would fail here. The 10 comes from a.txt.
  // empty.txt adds no bytes but is the third file, and the folder "nothing" is not counted.
  EXPECT_EQ(size.bytes, (std::uint64_t{5} << 30) + 10);
  EXPECT_EQ(size.files, 3u);
}

TEST(FolderSize, LinksInsideCountForNothingAndAGivenLinkIsFollowedWhenAsked) {
  TempTree tree;
  tree.sparse_file("large/big.bin", 100 << 20);
  tree.file("t/ten.bin", "0123456789");
  tree.link("t/to-folder", tree.path("large"));
  tree.link("t/to-file", tree.path("large/big.bin"));
  // Points back at its own folder: following it would enter "t" again and count ten.bin more than
  // once.
  tree.link("t/loop", ".");
  const fs::path to_t = tree.link("to-t", tree.path("t"));
  CancelFlag cancel(false);
  struct Case {
    const char* description;
    fs::path path;
    platform::GivenLink given;
    std::uint64_t bytes;
    std::uint64_t files;
  };
  const Case cases[] = {
      {"links inside count for nothing", tree.path("t"), platform::GivenLink::NotEntered, 10, 1},
      {"the given link is followed, the links inside are not", to_t, platform::GivenLink::Followed, 10, 1},
      {"a link to a large folder, followed", tree.path("t/to-folder"), platform::GivenLink::Followed,
       100 << 20, 1},
      // What a walk found as a folder and is a link by the time it is measured.
      {"a link to a large folder, not entered", tree.path("t/to-folder"), platform::GivenLink::NotEntered, 0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const FolderSize size = folder_size(c.path, cancel, c.given);
    EXPECT_EQ(size.bytes, c.bytes);
    EXPECT_EQ(size.files, c.files);
  }
}

TEST(FolderSize, EmptyMissingAndCancelled) {
  TempTree tree;
  tree.file("t/a.txt", "abc");
  CancelFlag cancel(false);
  EXPECT_EQ(folder_size(tree.folder("empty"), cancel).files, 0u);
  EXPECT_EQ(folder_size(tree.path("missing"), cancel).bytes, 0u);
  // Set before the call, so not even the 3 bytes of a.txt may be counted.
  cancel.store(true);
  const FolderSize cancelled = folder_size(tree.path("t"), cancel);
  EXPECT_EQ(cancelled.bytes, 0u);
  EXPECT_EQ(cancelled.files, 0u);
}

TEST(FolderIdleDays, NewestEntryDecides) {
  TempTree tree;
  set_age(tree.file("a/old.txt"), 40 * DAY);
  set_age(tree.folder("a/sub"), 3.5 * DAY);
  // The newest entry is 3.5 days old and part days are cut off, which gives 3.
  EXPECT_EQ(folder_idle_days(tree.path("a")), 3u);

  set_age(tree.file("b/tomorrow.txt"), -DAY);
  // A time in the future gives a negative age, which must come out as 0.
  EXPECT_EQ(folder_idle_days(tree.path("b")), 0u);

  // Without entries there is no age at all, which is not the same as an age of 0 days.
  EXPECT_EQ(folder_idle_days(tree.folder("empty")), std::nullopt);
  EXPECT_EQ(folder_idle_days(tree.path("missing")), std::nullopt);
}

TEST(FolderIdleDays, ALinkCountsWithItsOwnTime) {
  TempTree tree;
  set_age(tree.file("target.txt"), 0);
  set_age(tree.link("c/link", tree.path("target.txt")), 10.5 * DAY);
  // The target is new and the link is 10.5 days old, so 10 shows that the link's own time was
  // read.
  EXPECT_EQ(folder_idle_days(tree.path("c")), 10u);
  // A link given as the folder: its target's entries when it is followed.
  const fs::path to_c = tree.link("to-c", tree.path("c"));
  EXPECT_EQ(folder_idle_days(to_c, {}, platform::GivenLink::Followed), 10u);
  EXPECT_EQ(folder_idle_days(to_c), std::nullopt);
}

}  // namespace
}  // namespace vornacle::scanner

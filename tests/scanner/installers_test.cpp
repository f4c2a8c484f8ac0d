/*
 * Checks which downloaded files count as installers and what is said about them. The first two
 * tests judge a name, kind, size and age without touching the disk, so the borders can be exact to
 * one tick. The last lists a real folder, with file ages set beforehand.
 */
#include "scanner/installers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

using platform::EntryKind;
using platform::TICKS_PER_DAY;

// A fixed present makes every age exact and independent of the clock.
constexpr platform::FileTime NOW = 1'800'000'000LL * platform::TICKS_PER_SECOND;
constexpr platform::FileTime HOUR = TICKS_PER_DAY / 24;

// Turns an age into a write time before `NOW`. A negative age puts the file in the future. The
// size is always 1234, which the table test expects back.
std::optional<ScanItem> judge(const char* name, platform::FileTime age, EntryKind kind = EntryKind::File) {
  return installer_item(std::filesystem::path("/downloads") / name, kind, {1234, NOW - age}, NOW);
}

TEST(InstallerItem, ChoosesReasonAndFlagsByExtensionAndAge) {
  struct Case {
    const char* name;
    platform::FileTime age;
    const char* reason;
    std::optional<std::uint64_t> idle_days;
    bool review;
    bool suggested;
  };
  // Days are cut off, not rounded: 14 days less one tick counts as 13 and is still recent. From 14
  // days on an .msi is suggested. For .exe and .iso age changes nothing: they ask for review at 0
  // and at 365 days and are not suggested. Endings match in any letter case.
  const Case cases[] = {
      {"tool.msi", 14 * TICKS_PER_DAY, "Installer downloaded 14d ago; app is likely installed", 14, false,
       true},
      {"tool.msi", 14 * TICKS_PER_DAY - 1, "Recent download", 13, false, false},
      {"tool.msi", 13 * TICKS_PER_DAY + 23 * HOUR, "Recent download", 13, false, false},
      {"SETUP.MSI", 400 * TICKS_PER_DAY, "Installer downloaded 400d ago; app is likely installed", 400, false,
       true},
      {"app.exe", 365 * TICKS_PER_DAY, "Review: could be a portable app", 365, true, false},
      {"disc.ISO", 0, "Review: could be a portable app", 0, true, false},
      {"Tool.AppxBundle", 20 * TICKS_PER_DAY, "Installer downloaded 20d ago; app is likely installed", 20,
       false, true},
      // Written in the future: no age.
      {"tool.dmg", -HOUR, "Recent download", std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    const std::optional<ScanItem> item = judge(c.name, c.age);
    ASSERT_TRUE(item.has_value()) << c.name;
    EXPECT_EQ(item->reason, c.reason) << c.name;
    EXPECT_EQ(item->idle_days, c.idle_days) << c.name;
    EXPECT_EQ(item->review, c.review) << c.name;
    EXPECT_EQ(item->suggested, c.suggested) << c.name;
    EXPECT_EQ(item->label, c.name);
    EXPECT_EQ(item->ecosystem, "Installer");
    EXPECT_EQ(item->bytes, 1234U);
    EXPECT_EQ(item->files, 1U);
    EXPECT_EQ(item->kind, ItemKind::Installer);
  }
}

TEST(InstallerItem, SkipsWhatIsNoInstallerFile) {
  // Only the last ending counts, so an unfinished "setup.msi.part" is skipped. A name that is just
  // ".msi" has no ending, as the dot begins the name.
  for (const char* name : {"setup.msi.part", ".msi", "notes.txt", "msi", "archive.zip", "tool.", "pkg.tar"}) {
    EXPECT_FALSE(judge(name, 30 * TICKS_PER_DAY).has_value()) << name;
  }
  EXPECT_FALSE(judge("tools.iso", 30 * TICKS_PER_DAY, EntryKind::Folder).has_value());
  EXPECT_FALSE(judge("link.msi", 30 * TICKS_PER_DAY, EntryKind::Link).has_value());
}

TEST(ListInstallers, ListsOnlyTheFolderItself) {
  test::TempTree tree;
  const auto msi = tree.file("dl/old.msi", "12345");
  test::set_age(msi, 14.0 * 86400);
  const auto recent = tree.file("dl/recent.msi", "1");
  // The listing uses the real clock, so this age leaves an hour before the file would turn 14 days
  // old. The 14-day file can only get older while the test runs.
  test::set_age(recent, 13.0 * 86400 + 23 * 3600);
  tree.file("dl/setup.msi.part");
  tree.folder("dl/tools.iso");
  tree.file("dl/sub/deep.msi");
  // The link points to a file that is already listed, so following it would report the same
  // installer twice.
  tree.link("dl/linked.msi", msi);

  std::vector<ScanItem> items;
  list_installers(tree.path("dl"), [&items](ScanItem item) { items.push_back(std::move(item)); });
  std::sort(items.begin(), items.end(),
            [](const ScanItem& a, const ScanItem& b) { return a.label < b.label; });
  ASSERT_EQ(items.size(), 2U);
  EXPECT_EQ(items[0].path, msi);
  EXPECT_EQ(items[0].bytes, 5U);
  EXPECT_EQ(items[0].reason, "Installer downloaded 14d ago; app is likely installed");
  EXPECT_TRUE(items[0].suggested);
  EXPECT_EQ(items[1].reason, "Recent download");
  EXPECT_EQ(items[1].idle_days, 13U);

  items.clear();
  // For a folder that does not exist the callback is not called and no error comes out.
  list_installers(tree.path("missing"), [&items](ScanItem item) { items.push_back(std::move(item)); });
  EXPECT_TRUE(items.empty());
}

}  // namespace
}  // namespace vornacle::scanner

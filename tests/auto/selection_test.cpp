/*
 * Checks the rules that decide what automatic cleaning may take, without touching the disk.
 * auto_clean_allows judges one item against the settings, filter_items applies those rules to a
 * list and keeps its order, and selection_scan turns the settings and the drives into the places
 * to scan. The items are made by hand with paths that need not exist, so Windows paths are tested
 * on every system, and comparing them with kept paths must work on their text.
 */
#include "auto/selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scanner/scan.h"

namespace vornacle::autoclean {
namespace {

using scanner::ItemKind;
using scanner::ScanItem;

// Leaves the review and uncommitted flags at their defaults; flagged() sets them. The label comes
// from the last path part, which for a Windows path on another system is the whole text, as a
// backslash separates nothing there.
ScanItem make_item(std::string path, ItemKind kind, std::optional<std::uint64_t> idle_days,
                   std::uint64_t bytes = 100) {
  ScanItem item;
  item.path = std::move(path);
  item.kind = kind;
  item.idle_days = idle_days;
  item.bytes = bytes;
  item.label = item.path.filename().string();
  return item;
}

// Takes the item by value and gives back the changed copy, so it can wrap make_item inside a table
// row.
ScanItem flagged(ScanItem item, bool review, bool uncommitted) {
  item.review = review;
  item.uncommitted = uncommitted;
  return item;
}

// Starts from the defaults and changes only what the test names, which lets the settings below be
// const.
Settings with(const std::function<void(Settings&)>& change) {
  Settings settings;
  change(settings);
  return settings;
}

TEST(AutoCleanAllows, FollowsTheKindsAgeFlagsAndKeptPaths) {
  const Settings defaults;  // deps, builds and caches on; installers off; 30 days
  // Turns on the one kind that is off by default. Package caches, docker, emulators and toolchains
  // have no switch here and must stay refused even with these settings and 900 idle days.
  const Settings everything = with([](Settings& s) { s.installers = true; });
  const Settings nothing = with([](Settings& s) { s.deps = s.builds = s.caches = s.installers = false; });
  // Zero days lets an item touched today through, but not one whose idle age is unknown: no age is
  // never read as old enough.
  const Settings any_age = with([](Settings& s) { s.days = 0; });
  const Settings kept_a = with([](Settings& s) { s.keep = {"C:\\work\\a"}; });
  const Settings kept_lower_drive = with([](Settings& s) { s.keep = {"c:/work/a/"}; });
  const Settings kept_other_case = with([](Settings& s) { s.keep = {"C:\\Work\\a"}; });
  // The second path mixes "." and a doubled separator and must come down to
  // C:\work\a\node_modules. It also stands behind an unrelated path, so a check that stops at the
  // first kept path would fail.
  const Settings kept_several = with([](Settings& s) {
    s.keep = {"D:\\x", "C:\\work\\.\\a\\\\node_modules"};
  });

  struct Case {
    const char* what;
    Settings settings;
    ScanItem item;
    bool allowed;
  };
  // The limits sit right beside each other: 30 idle days pass a setting of 30 and 29 do not. A
  // kept path covers itself and what lies below it, part by part, so keeping C:\work\a does not
  // keep C:\work\ab, and a folder above a kept one is not covered by this rule.
  const std::vector<Case> cases = {
      {"deps idle exactly days", defaults, make_item("C:\\p\\node_modules", ItemKind::Deps, 30), true},
      {"deps idle one day less", defaults, make_item("C:\\p\\node_modules", ItemKind::Deps, 29), false},
      {"build idle long", defaults, make_item("C:\\p\\target", ItemKind::Build, 400), true},
      {"cache idle long", defaults, make_item("C:\\p\\.gradle", ItemKind::Cache, 31), true},
      {"no idle age", defaults, make_item("C:\\p\\node_modules", ItemKind::Deps, std::nullopt), false},
      {"no idle age, days 0", any_age, make_item("C:\\p\\node_modules", ItemKind::Deps, std::nullopt), false},
      {"idle 0, days 0", any_age, make_item("C:\\p\\node_modules", ItemKind::Deps, 0), true},
      {"installer, installers off", defaults, make_item("C:\\dl\\a.msi", ItemKind::Installer, 90), false},
      {"installer, installers on", everything, make_item("C:\\dl\\a.msi", ItemKind::Installer, 90), true},
      {"package cache", everything, make_item("C:\\npm-cache", ItemKind::Global, 900), false},
      {"docker", everything, make_item("docker:/images", ItemKind::Docker, 900), false},
      {"emulator", everything, make_item("C:\\avd\\x.avd", ItemKind::Emulator, 900), false},
      {"toolchain", everything, make_item("C:\\rustup\\1.70", ItemKind::Toolchain, 900), false},
      {"deps switched off", nothing, make_item("C:\\p\\node_modules", ItemKind::Deps, 90), false},
      {"build switched off", nothing, make_item("C:\\p\\target", ItemKind::Build, 90), false},
      {"cache switched off", nothing, make_item("C:\\p\\.gradle", ItemKind::Cache, 90), false},
      {"check first", defaults, flagged(make_item("C:\\p\\vendor", ItemKind::Deps, 90), true, false), false},
      {"uncommitted", defaults, flagged(make_item("C:\\p\\target", ItemKind::Build, 90), false, true), false},
      {"the kept path itself", kept_a, make_item("C:\\work\\a", ItemKind::Deps, 90), false},
      {"inside the kept path", kept_a, make_item("C:\\work\\a\\node_modules", ItemKind::Deps, 90), false},
      {"a sibling named like the kept path", kept_a,
       make_item("C:\\work\\ab\\node_modules", ItemKind::Deps, 90), true},
      {"above the kept path", kept_a, make_item("C:\\work", ItemKind::Deps, 90), true},
      {"kept with a lower-case drive, / and a trailing separator", kept_lower_drive,
       make_item("C:\\work\\a\\target", ItemKind::Build, 90), false},
      // Windows tells names apart without regard to letter case; other systems by every letter.
      {"kept with another letter case past the drive", kept_other_case,
       make_item("C:\\work\\a\\target", ItemKind::Build, 90),
       std::filesystem::path::preferred_separator != '\\'},
      {"the second of several kept paths, with . and doubled separators", kept_several,
       make_item("C:\\work\\a\\node_modules", ItemKind::Deps, 90), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(auto_clean_allows(c.settings, c.item), c.allowed) << c.what;
  }
}

TEST(FilterItems, KeepsTheOrderAndTheSortKeepsEqualSizesInScanOrder) {
  // Idle days and sizes are the last two values. Only c, idle for 2 days, falls to the default of
  // 30, although it is the largest.
  std::vector<ScanItem> items = {
      make_item("/p/a/node_modules", ItemKind::Deps, 40, 5),
      make_item("/p/b/node_modules", ItemKind::Deps, 40, 9),
      make_item("/p/c/node_modules", ItemKind::Deps, 2, 50),
      make_item("/p/d/target", ItemKind::Build, 40, 5),
      make_item("/p/e/target", ItemKind::Build, 40, 1),
  };
  std::vector<ScanItem> selected = filter_items(Settings{}, items);
  ASSERT_EQ(selected.size(), 4u);
  // With c gone, d moves up to the third place: a, b, d, e, still in scan order.
  EXPECT_EQ(selected[2].path, "/p/d/target");
  // Largest first, and items of equal size keep their order: sizes 5, 9, 5, 1 become b, a, d, e.
  // An unstable sort could swap a and d, which are both 5.
  scanner::sort_items_by_size(selected);
  std::vector<std::string> order;
  for (const ScanItem& item : selected) order.push_back(item.path.string());
  EXPECT_EQ(order, (std::vector<std::string>{"/p/b/node_modules", "/p/a/node_modules", "/p/d/target",
                                             "/p/e/target"}));
  EXPECT_TRUE(filter_items(Settings{}, {}).empty());
}

TEST(SelectionScan, LooksInTheFoldersOrOnEveryDrive) {
  // Two drives that differ in their last flag; both are expected among the roots.
  const std::vector<scanner::Drive> drives = {{"C:\\", "Local disk", 0, 0, false},
                                              {"E:\\", "External", 0, 0, true}};
  const Settings folders_and_installers = with([](Settings& s) {
    s.folders = {"D:\\src", "C:\\work"};
    s.installers = true;
  });
  const Settings installers = with([](Settings& s) { s.installers = true; });

  const SelectionScan in_folders = selection_scan(folders_and_installers, drives);
  // Given folders replace the drives altogether and stay in the order they were written, not
  // sorted.
  EXPECT_EQ(in_folders.roots, (std::vector<std::filesystem::path>{"D:\\src", "C:\\work"}));
  // Installers are on here, yet the shared places are left out: naming folders limits the scan to
  // them.
  EXPECT_FALSE(in_folders.include_shared);

  const SelectionScan drives_only = selection_scan(Settings{}, drives);
  EXPECT_EQ(drives_only.roots, (std::vector<std::filesystem::path>{"C:\\", "E:\\"}));
  EXPECT_FALSE(drives_only.include_shared);

  const SelectionScan drives_and_shared = selection_scan(installers, drives);
  EXPECT_EQ(drives_and_shared.roots, drives_only.roots);
  // With no folders named, the installers switch alone decides on the shared places; the roots are
  // the same either way.
  EXPECT_TRUE(drives_and_shared.include_shared);
}

}  // namespace
}  // namespace vornacle::autoclean

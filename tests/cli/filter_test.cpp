/*
 * Checks which scanned items a scan or a clean keeps, in what order they come out, and that an
 * item packed into a HeldItem comes back unchanged. Small builders make an item, set its flags or
 * path and adjust a copy of the options, so that a table row states just what sets its case apart.
 * keeps_item is tested on single items; kept_items is then given a whole queue to filter and sort.
 */
#include "cli/filter.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vornacle::cli {
namespace {

using scanner::ItemKind;
using scanner::ScanItem;

// The default size, 10u << 20, is 10485760 bytes, the same as the min_size of big_only below.
ScanItem item(ItemKind kind, std::optional<std::uint64_t> idle_days, std::uint64_t bytes = 10u << 20) {
  ScanItem result;
  result.kind = kind;
  result.idle_days = idle_days;
  result.bytes = bytes;
  result.path = "/code/app/node_modules";
  result.ecosystem = "Node.js";
  return result;
}

ScanItem flagged(ScanItem base, bool review, bool uncommitted) {
  base.review = review;
  base.uncommitted = uncommitted;
  return base;
}

ScanItem at(ScanItem base, const char* path) {
  base.path = path;
  return base;
}

Options verb(bool clean) {
  Options options;
  options.clean = clean;
  return options;
}

// A lambda converts to this plain function pointer only if it captures nothing. The options are
// taken by value, so the set a variant starts from stays as it was for other rows.
Options with(Options options, void (*change)(Options&)) {
  change(options);
  return options;
}

TEST(ItemFilter, TestsOfEachVerb) {
  const scanner::KeptPaths kept({"/code/kept"});
  const Options scan = verb(false);
  const Options clean = verb(true);
  const Options clean_caches = with(clean, [](Options& o) { o.kinds = {ItemKind::Global}; });
  const Options clean_loose = with(clean, [](Options& o) {
    o.include_review = true;
    o.include_dirty = true;
    o.older_than = 0;
  });
  const Options big_only = with(scan, [](Options& o) { o.min_size = 10u << 20; });

  struct Case {
    const char* what;
    ScanItem item;
    // Rows refer to the named option sets above, which live until the end of the test.
    const Options& options;
    bool kept;
  };
  // Limits are tested from both sides: under clean's defaults 30 idle days pass and 29 do not, and
  // a size of 10485760 passes that minimum where 10485759 fails. An unknown age holds back a
  // project item but not a shared one, whereas a known age of 3 days holds back the shared one
  // too. The loose options lift the age, check-first and uncommitted tests, yet a kept path still
  // wins. Kept paths match by whole names: a plain comparison of leading text would wrongly take
  // /code/kept2 for /code/kept.
  const Case cases[] = {
      {"scan: default kinds", item(ItemKind::Deps, 1), scan, true},
      {"scan: a kind not asked for", item(ItemKind::Global, 100), scan, false},
      {"scan: ignores age", item(ItemKind::Build, std::nullopt), scan, true},
      {"scan: lists check-first and uncommitted", flagged(item(ItemKind::Deps, 1), true, true), scan, true},
      {"scan: ignores kept paths", at(item(ItemKind::Deps, 90), "/code/kept/node_modules"), scan, true},
      {"min size: exactly the minimum", item(ItemKind::Deps, 1, 10u << 20), big_only, true},
      {"min size: one byte short", item(ItemKind::Deps, 1, (10u << 20) - 1), big_only, false},
      {"clean: idle exactly 30 days", item(ItemKind::Deps, 30), clean, true},
      {"clean: idle 29 days", item(ItemKind::Deps, 29), clean, false},
      {"clean: project item without an age", item(ItemKind::Cache, std::nullopt), clean, false},
      {"clean: shared item without an age", item(ItemKind::Global, std::nullopt), clean_caches, true},
      {"clean: shared item too young", item(ItemKind::Global, 3), clean_caches, false},
      {"clean: project item when only caches asked", item(ItemKind::Deps, 90), clean_caches, false},
      {"clean: check-first", flagged(item(ItemKind::Build, 90), true, false), clean, false},
      {"clean: uncommitted", flagged(item(ItemKind::Build, 90), false, true), clean, false},
      {"clean: check-first when asked", flagged(item(ItemKind::Build, 0), true, true), clean_loose, true},
      {"clean: under a kept path", at(item(ItemKind::Deps, 90), "/code/kept/node_modules"), clean, false},
      {"clean: the kept path itself", at(item(ItemKind::Deps, 90), "/code/kept"), clean, false},
      {"clean: a sibling that only begins alike", at(item(ItemKind::Deps, 90), "/code/kept2/node_modules"),
       clean, true},
      {"clean: kept even when loose", at(item(ItemKind::Deps, 90), "/code/kept/x"), clean_loose, false},
  };
  // c.kept is the expected answer, while kept is the list of paths to leave alone.
  for (const auto& c : cases) EXPECT_EQ(keeps_item(c.item, c.options, kept), c.kept) << c.what;
}

TEST(ItemFilter, KeptItemsLargestFirstStable) {
  std::deque<HeldItem> items;
  // The labels are the positions 0 to 3. Size 9 (label 1) comes first, the two fives keep their
  // order, 0 before 2, and size 1 (label 3) ends the list, which gives "1023". The equal sizes are
  // what puts the stable order to the test.
  const std::uint64_t sizes[] = {5, 9, 5, 1};
  for (std::size_t i = 0; i < 4; ++i) {
    ScanItem one = item(ItemKind::Deps, 40, sizes[i]);
    one.label = std::to_string(i);
    items.emplace_back(one);
  }
  items.emplace_back(item(ItemKind::Docker, 40, 100));  // dropped by the kinds test
  const auto kept = kept_items(std::move(items), verb(false), scanner::KeptPaths());
  std::string order;
  for (const auto& one : kept) order += one.whole().label;
  EXPECT_EQ(order, "1023");

  // clean drops what lies under a kept path.
  std::deque<HeldItem> cleaned;
  cleaned.emplace_back(at(item(ItemKind::Deps, 90), "/code/kept/node_modules"));
  cleaned.emplace_back(at(item(ItemKind::Deps, 90), "/code/other/node_modules"));
  const auto left = kept_items(std::move(cleaned), verb(true), scanner::KeptPaths({"/code/kept"}));
  // front() needs an element, so a wrong size ends the test here.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.front().path(), "/code/other/node_modules");
}

// A held item gives back every field of the item it was made from.
TEST(HeldItem, GivesTheItemBackWhole) {
  // The three items differ in their action: one left at its default, one command with arguments
  // and one set of companion paths. Their idle ages are unknown, 0 and 400, so a packed form that
  // stored an unknown age as 0 would be caught.
  ScanItem plain = item(ItemKind::Build, std::nullopt, 77);
  // \xe9 and \xff are not valid UTF-8 here; a detour through text that replaces such bytes would
  // change the path.
  plain.path = "/code/caf\xe9/\xff target";
  plain.label = "target";
  plain.reason = "Active project (touched 3d ago)";
  plain.files = 12;
  plain.review = true;
  ScanItem command = item(ItemKind::Docker, 0, 5);
  command.action.form = scanner::ClearAction::Command{{"/usr/bin/docker", "image", "prune"}};
  command.path = "docker://images";
  command.label = "";
  command.suggested = true;
  command.uncommitted = true;
  ScanItem companions = item(ItemKind::Emulator, 400);
  companions.action.form = scanner::ClearAction::Paths{{"/avd/Pixel.ini"}};
  companions.path = "/avd/Pixel.avd";
  for (const ScanItem& original : {plain, command, companions}) {
    // back is an item of its own, still read after the temporary HeldItem is gone.
    const ScanItem back = HeldItem(original).whole();
    EXPECT_EQ(back.idle_days, original.idle_days);
    EXPECT_EQ(back.path, original.path);
    // Path equality goes by elements and would accept a//b for a/b, so the stored text is compared
    // as well.
    EXPECT_EQ(back.path.native(), original.path.native());
    EXPECT_EQ(back.label, original.label);
    EXPECT_EQ(back.reason, original.reason);
    EXPECT_EQ(back.ecosystem, original.ecosystem);
    EXPECT_EQ(back.bytes, original.bytes);
    EXPECT_EQ(back.files, original.files);
    EXPECT_EQ(back.review, original.review);
    EXPECT_EQ(back.suggested, original.suggested);
    EXPECT_EQ(back.uncommitted, original.uncommitted);
    EXPECT_EQ(back.kind, original.kind);
    EXPECT_EQ(back.action.form.index(), original.action.form.index());
    // The default action takes the else branch too, so paths() must give a pointer for it even
    // though no companions were set.
    if (const auto* argv = original.action.command()) {
      ASSERT_NE(back.action.command(), nullptr);
      EXPECT_EQ(back.action.command()->argv, argv->argv);
    } else {
      ASSERT_NE(back.action.paths(), nullptr);
      EXPECT_EQ(back.action.paths()->companions, original.action.paths()->companions);
    }
  }
}

}  // namespace
}  // namespace vornacle::cli

// Filter chips: their labels, their tests against one item, and how a set of them combines.
#include "ui/core/model/chip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/draw_support.h"
#include "support/sizes.h"

namespace vornacle::ui {
namespace {

using drawing::item;
using scanner::ItemKind;

using vornacle::test::GB;
using vornacle::test::MB;

TEST(FilterChipLabel, SizesAgesAndTextHaveTheirOwnWording) {
  struct Case {
    FilterChip chip;
    const char* label;
  };
  // Sizes show a decimal only where needed: 1536 MB reads 1.5 GB, 2 GB stays whole. 1000 bytes
  // reads 1 MB, so a tiny limit is not shown as zero. Ages move to the larger unit, 90 days to 3
  // months and 365 days to 1 year, and one day takes the singular.
  const Case cases[] = {
      {{FilterChip::Size{1536 * MB}}, "Over 1.5 GB"},
      {{FilterChip::Size{2 * GB}}, "Over 2 GB"},
      {{FilterChip::Size{GB}}, "Over 1 GB"},
      {{FilterChip::Size{100 * MB}}, "Over 100 MB"},
      {{FilterChip::Size{150 * MB}}, "Over 150 MB"},
      {{FilterChip::Size{1000}}, "Over 1 MB"},
      {{FilterChip::LastUsed{1}}, "Idle over 1 day"},
      {{FilterChip::LastUsed{2}}, "Idle over 2 days"},
      {{FilterChip::LastUsed{90}}, "Idle over 3 months"},
      {{FilterChip::LastUsed{365}}, "Idle over 1 year"},
      {{FilterChip::Text{"node"}}, "\u201cnode\u201d"},
      {{FilterChip::Section{ListGroup::CheckFirst}}, "Check before clearing"},
      {{FilterChip::Type{ItemKind::Emulator}}, "Simulators and emulators"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.chip.label(), c.label);
}

TEST(FilterChipMatch, EachKindTestsItsField) {
  auto deps = item("/home/dev/code/shop/node_modules", 100 * MB, ItemKind::Deps);
  deps.idle_days = 7;
  const auto cache = item("/home/dev/.npm", 5 * GB, ItemKind::Global);
  // Limits are inclusive, although the labels say "over": an item idle for exactly 7 days passes a
  // limit of 7, and below one of exactly 100 MB passes a limit of 100 MB.
  EXPECT_TRUE(FilterChip{FilterChip::LastUsed{7}}.matches(deps));
  EXPECT_FALSE(FilterChip{FilterChip::LastUsed{7}}.matches(cache)) << "no idle age never passes";
  EXPECT_TRUE(FilterChip{FilterChip::Size{100 * MB}}.matches(deps));
  EXPECT_TRUE(FilterChip{FilterChip::Text{"NODE"}}.matches(deps)) << "the ecosystem Node.js";
  // Blank text holds no word to look for, so it lets everything through.
  EXPECT_TRUE(FilterChip{FilterChip::Text{"   "}}.matches(cache));
  // Words are looked for one by one and may be found in different fields; no single field has to
  // hold the whole phrase. Each must be found somewhere, so "node zebra" fails on its second word.
  EXPECT_TRUE(FilterChip{FilterChip::Text{"dependencies shop"}}.matches(deps)) << "kind title and project";
  EXPECT_FALSE(FilterChip{FilterChip::Text{"node zebra"}}.matches(deps));
  EXPECT_TRUE(FilterChip{FilterChip::Project{"shop"}}.matches(deps));
  // A label equal to the project's name must not be enough: the chip asks for the item's project,
  // and a shared item belongs to none.
  auto named_like_project = cache;
  named_like_project.label = "shop";
  EXPECT_FALSE(FilterChip{FilterChip::Project{"shop"}}.matches(named_like_project))
      << "shared items have none";
  EXPECT_TRUE(FilterChip{FilterChip::Drive{"/home/dev"}}.matches(deps));
  // "/home/de" begins the text of "/home/dev/code/shop/node_modules" but is not one of its parent
  // folders.
  EXPECT_FALSE(FilterChip{FilterChip::Drive{"/home/de"}}.matches(deps)) << "whole components only";
}

TEST(PassesChips, AndAcrossKindsOrWithinAKindEveryText) {
  const auto deps = item("/p/a/node_modules", 400, ItemKind::Deps, true);
  const auto build = item("/p/b/target", 300, ItemKind::Build, true);
  const auto cache = item("/p/c/.gradle", 200, ItemKind::Cache);
  // The two section chips are alternatives, while the type chip is a further condition. The build
  // and cache items are therefore refused for their type, whichever section they belong to.
  const std::vector<FilterChip> either_group = {{FilterChip::Section{ListGroup::Suggested}},
                                                {FilterChip::Section{ListGroup::ActiveProjects}},
                                                {FilterChip::Type{ItemKind::Deps}}};
  EXPECT_TRUE(passes_chips(either_group, deps));
  EXPECT_FALSE(passes_chips(either_group, build));
  EXPECT_FALSE(passes_chips(either_group, cache));
  // Text chips are the exception to alternatives within a kind: both words must match, and the
  // node_modules item has "node" but not "gradle".
  const std::vector<FilterChip> both_words = {{FilterChip::Text{"node"}}, {FilterChip::Text{"gradle"}}};
  EXPECT_FALSE(passes_chips(both_words, deps));
  // With no chips there is no condition to fail.
  EXPECT_TRUE(passes_chips({}, cache));
}

TEST(CountMatches, CountsTheResultsTheListWithTheExtraChipLetsThrough) {
  const std::vector<ResultRow> results = {{item("/p/a/node_modules", 400, ItemKind::Deps), false},
                                          {item("/p/b/target", 300, ItemKind::Build), false},
                                          {item("/p/c/node_modules", 50, ItemKind::Deps), false}};
  // The extra chip is added to the one already set. The 300-byte build folder fails the type and
  // the 50-byte dependencies fail the size limit of 100, which leaves one item of 400 bytes.
  const MatchCount m = count_matches({{FilterChip::Size{100}}}, results, {FilterChip::Type{ItemKind::Deps}});
  EXPECT_EQ(m.count, 1u);
  EXPECT_EQ(m.bytes, 400u);
}

TEST(FilterChipEquality, SameVariantAndValue) {
  EXPECT_EQ((FilterChip{FilterChip::Size{7}}), (FilterChip{FilterChip::Size{7}}));
  // The same number under another kind is a different chip.
  EXPECT_NE((FilterChip{FilterChip::Size{7}}), (FilterChip{FilterChip::LastUsed{7}}));
  // Drives are compared as paths, so a doubled or trailing slash makes no difference.
  EXPECT_EQ((FilterChip{FilterChip::Drive{"/media/x"}}), (FilterChip{FilterChip::Drive{"/media//x/"}}));
  // A size chip gives false even though its label does not begin with "anything"; for the section
  // chips below, the typed text decides. "chec" begins "Check before clearing" whatever the case
  // of its letters, and "sug" does not.
  EXPECT_FALSE(FilterChip::label_lacks_prefix("anything", {FilterChip::Size{7}}));
  EXPECT_FALSE(FilterChip::label_lacks_prefix("chec", {FilterChip::Section{ListGroup::CheckFirst}}));
  EXPECT_TRUE(FilterChip::label_lacks_prefix("sug", {FilterChip::Section{ListGroup::CheckFirst}}));
}

}  // namespace
}  // namespace vornacle::ui

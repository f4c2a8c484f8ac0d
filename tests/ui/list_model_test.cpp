// The rows of the results list: grouping, counts, filtering and the focus fix.
#include "ui/core/model/list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/draw_support.h"
#include "ui/core/model/chip.h"

namespace vornacle::ui {
namespace {

using drawing::item;
using scanner::ItemKind;

// "H<group>:<count>:<bytes>" for a header, "<index>" for an item.
std::string describe(const std::vector<ListRow>& rows) {
  // A header row and an item row are the two cases told apart here, so a row without a header is
  // read as an item without a further check. "H0:2:400 2 4" reads as group 0 with two items of 400
  // bytes in all, followed by the items at 2 and 4.
  std::string out;
  for (const ListRow& row : rows) {
    if (!out.empty()) out += ' ';
    if (const auto* h = row.header()) {
      out += "H" + std::to_string(static_cast<int>(h->group)) + ":" + std::to_string(h->count) + ":" +
             std::to_string(h->bytes);
    } else {
      out += std::to_string(row.item()->index);
    }
  }
  return out;
}

// Every test starts with a new view. add() only appends an unselected result, so view.rows changes
// only when the test calls rebuild_rows. An item's index is its place in results, counted from 0
// in the order of the add() calls.
struct ListModel : ::testing::Test {
  Vornacle view;
  void add(scanner::ScanItem i) { view.results.push_back({std::move(i), false}); }
};

TEST_F(ListModel, GroupsFollowTheirOrderEachWithItsVisibleItems) {
  add(item("/p/shared", 500, ItemKind::Global));                 // 0: shared items
  add(item("/p/a/node_modules", 400, ItemKind::Deps));           // 1: active projects
  add(item("/p/b/target", 300, ItemKind::Build, true));          // 2: suggested
  add(item("/p/c/Library", 200, ItemKind::Build, false, true));  // 3: check first
  add(item("/p/d/dist", 100, ItemKind::Build, true, true));      // 4: suggested wins over check first
  rebuild_rows(view);
  // The items were added in the reverse order of their groups, so results order alone can't give
  // this string. Group 0 sums 300 + 100 = 400 bytes.
  EXPECT_EQ(describe(view.rows), "H0:2:400 2 4 H1:1:200 3 H2:1:400 1 H3:1:500 0");
  EXPECT_EQ(visible_items(view.rows), (std::vector<std::size_t>{2, 4, 3, 1, 0}));
  EXPECT_EQ(view.focused, 2u) << "the first listed item takes the focus";
}

TEST_F(ListModel, ChipsHideItemsAndTheirGroupsAndCountOnlyWhatShows) {
  add(item("/p/a/node_modules", 400, ItemKind::Deps, true));
  add(item("/p/b/target", 300, ItemKind::Build, true));
  add(item("/p/shared", 200, ItemKind::Global));
  view.focused = 1;
  // Only item 0 is of type Deps. Item 1 leaves its group, whose header drops from two items and
  // 700 bytes to one and 400, and item 2 takes its whole group with it.
  view.palette.chips.push_back({FilterChip::Type{ItemKind::Deps}});
  rebuild_rows(view);
  EXPECT_EQ(describe(view.rows), "H0:1:400 0");
  EXPECT_EQ(view.focused, 0u) << "a hidden focus moves to the first visible item";
  view.palette.chips.clear();
  rebuild_rows(view);
  EXPECT_EQ(view.focused, 0u) << "and stays there when the item shows again";
}

TEST_F(ListModel, NoVisibleItemMeansNoRowsAndNoFocus) {
  rebuild_rows(view);
  EXPECT_TRUE(view.rows.empty());
  add(item("/p/a/node_modules", 400));
  view.focused = 0;
  // The 400 bytes of the only item are below the chip's 1000, so the focus set on it has nowhere
  // to go and must become empty.
  view.palette.chips.push_back({FilterChip::Size{1000}});
  rebuild_rows(view);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_FALSE(view.focused);
}

TEST_F(ListModel, AFocusOnAListedItemStays) {
  add(item("/p/a/node_modules", 400, ItemKind::Deps, true));
  add(item("/p/b/target", 300, ItemKind::Build, true));
  // The second item is chosen because a rebuild that always reset the focus to the first one would
  // pass with 0.
  view.focused = 1;
  rebuild_rows(view);
  EXPECT_EQ(view.focused, 1u);
}

TEST(ListGroupNames, AreTheListsHeadings) {
  EXPECT_EQ(list_group_name(ListGroup::Suggested), "Suggested");
  EXPECT_EQ(list_group_name(ListGroup::CheckFirst), "Check before clearing");
  EXPECT_EQ(list_group_name(ListGroup::ActiveProjects), "Active projects");
  EXPECT_EQ(list_group_name(ListGroup::SharedItems), "Caches, tools and installers");
}

}  // namespace
}  // namespace vornacle::ui

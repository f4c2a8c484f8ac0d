// The window's list orders.
#include "ui/core/sort.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/core/model/chip.h"
#include "ui/core/model/list_model.h"

namespace vornacle::ui {
namespace {

// Pins down the orders the window's lists rely on: plain texts by byte value, result rows by size,
// and filter suggestions by whether they begin with the typed text. Each test sorts a small mixed
// list in place and compares the whole outcome, so the handling of ties is checked along with the
// order itself.
TEST(SortOrders, TextsGoByTheirBytesShorterFirst) {
  std::vector<std::string> names = {"node", "Node.js", "Go modules", "\xc3\xa9t\xc3\xa9", "Go", "Go"};
  sort_strings(names);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Go", "Go", "Go modules", "Node.js", "node", "\xc3\xa9t\xc3\xa9"}));
  std::vector<std::string_view> ecosystems = {"Node.js", "Go modules", "Go", "deno"};
  sort_strs(ecosystems);
  EXPECT_EQ(ecosystems, (std::vector<std::string_view>{"Go", "Go modules", "Node.js", "deno"}));
}

TEST(SortOrders, RowsOfEqualSizeKeepTheirOrder) {
  std::vector<ResultRow> rows(4);
  const std::uint64_t sizes[] = {5, 9, 5, 9};
  // The label records the row's starting index, so the sorted labels show where each row came
  // from. Sizes 5, 9, 5, 9 must give 1, 3, 0, 2: largest first, equals as they arrived.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].item.bytes = sizes[i];
    rows[i].item.label = std::to_string(i);
  }
  sort_rows_by_size(rows);
  std::vector<std::string> order;
  for (const ResultRow& row : rows) order.push_back(row.item.label);
  EXPECT_EQ(order, (std::vector<std::string>{"1", "3", "0", "2"}));
}

TEST(SortOrders, SuggestionsThatBeginWithTheTypedTextComeFirst) {
  const auto suggestion = [](FilterChip chip) { return FilterSuggestion{std::move(chip), 0, 0}; };
  std::vector<FilterSuggestion> built = {
      suggestion(FilterChip{FilterChip::Section{ListGroup::Suggested}}),
      suggestion(FilterChip{FilterChip::LastUsed{30}}),
      suggestion(FilterChip{FilterChip::Language{"Node.js"}}),
      suggestion(FilterChip{FilterChip::Project{"notes"}}),
      suggestion(FilterChip{FilterChip::Language{"Go"}}),
  };
  std::vector<FilterSuggestion> sorted = built;
  sort_suggestions(sorted, "no");
  std::vector<std::size_t> kinds;
  for (const FilterSuggestion& s : sorted) kinds.push_back(s.chip.kind());
  // Two chips share kind 2, so the labels below tell them apart: "Go" is last, which makes the
  // earlier one "Node.js", matched by "no" despite its capital. The two that don't match keep
  // their built order.
  EXPECT_EQ(kinds, (std::vector<std::size_t>{4, 2, 7, 1, 2}));
  EXPECT_EQ(sorted[3].chip.label(), built[0].chip.label());
  EXPECT_EQ(sorted[4].chip.label(), built[4].chip.label());
}

}  // namespace
}  // namespace vornacle::ui

#pragma once
// The rows of the results list: the found items divided among four groups, each with a header that
// counts its visible items, rebuilt from the results and the active chips on every frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "scanner/scan_item.h"

namespace vornacle::ui {

class Vornacle;

// The groups of the results list, in the order they are listed.
enum class ListGroup : std::uint8_t { Suggested = 0, CheckFirst = 1, ActiveProjects = 2, SharedItems = 3 };

inline constexpr std::array<ListGroup, 4> LIST_GROUPS = {ListGroup::Suggested, ListGroup::CheckFirst,
                                                         ListGroup::ActiveProjects, ListGroup::SharedItems};

// Suggested items first, then those to check first, then the remaining project items, then the rest.
[[nodiscard]] ListGroup list_group_of(const scanner::ScanItem& item);
// "Suggested", "Check before clearing", "Active projects", "Caches, tools and installers".
[[nodiscard]] std::string_view list_group_name(ListGroup group);

// One visible row of the results list: a group's header, or one item.
struct ListRow {
  struct Header {
    ListGroup group = ListGroup::Suggested;
    std::uint64_t count = 0;  // the group's visible items
    std::uint64_t bytes = 0;  // their total size
  };
  struct Item {
    std::size_t index = 0;  // position in the view's results
  };
  std::variant<Header, Item> value;

  [[nodiscard]] const Header* header() const { return std::get_if<Header>(&value); }
  [[nodiscard]] const Item* item() const { return std::get_if<Item>(&value); }
};

// Rebuilds `view.rows` from the results and the chips, then keeps the focus on a visible item: the
// focused one when it is still listed, else the first listed item, else none.
void rebuild_rows(Vornacle& view);

// The results positions of the item rows, in row order.
[[nodiscard]] std::vector<std::size_t> visible_items(const std::vector<ListRow>& rows);

}  // namespace vornacle::ui

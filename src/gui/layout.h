#pragma once
// The flex layout of an element tree: sizes and positions in logical pixels, window coordinates.
//
// A subset of CSS flexbox that covers what the window's elements use: direction, grow, shrink and
// basis with min/max clamping (including the automatic minimum size of an item, which `min_w(px(0))`
// switches off), wrap, justify and align with stretch, gaps, percentages of a definite parent,
// absolute children placed against the nearest positioned ancestor, and relative offsets. Sizes are
// border-box sizes: width and height include padding and border.
#include <functional>
#include <string>

#include "gui/element.h"

namespace vornacle::gui {

struct LayoutHooks {
  // The window, handed to the row processors of uniform lists.
  Window* window = nullptr;
  // The kept scroll state of a scroll container without a handle, by id path.
  std::function<std::shared_ptr<ScrollState>(std::uint64_t id_path)> scroll_state;
};

// Resolves the styles of `root` and its subtree and lays it out in a viewport of `viewport`.
void layout_tree(Node& root, Size viewport, const LayoutHooks& hooks);

// One line per element with an id: "path x,y wxh", the path made of the ids of the element and its
// identified ancestors ("search/chip#1").
[[nodiscard]] std::string dump_layout(const Node& root);

// The id path hash and text of a child under a parent's path.
[[nodiscard]] std::uint64_t child_id_path(std::uint64_t parent, const ElementId& id);

}  // namespace vornacle::gui

/*
 * Implements the parts of the element builders that need no window state. Builders fill a Node and
 * hand it on by moving it, so one owner holds it at a time. Focus and scroll handles instead share
 * a small state object between their copies and the nodes that track them, which lets that state
 * outlast the tree of a single frame.
 */
#include "gui/element.h"

#include <atomic>

#include "gui/window.h"

namespace vornacle::gui {

struct FocusState {
  std::uint64_t id = 0;
};

std::string ElementId::text() const {
  std::string s(name);
  // The name "row" with index 3 gives "row#3"; index 0 still gives "row#0", since only its
  // presence is tested.
  if (index) s += "#" + std::to_string(*index);
  return s;
}

FocusHandle::FocusHandle() : state_(std::make_shared<FocusState>()) {
  // The counter is atomic, so handles made on different threads still get different ids. It starts
  // at 1, leaving 0 as the value of an unnumbered state.
  static std::atomic<std::uint64_t> next{1};
  state_->id = next++;
}

void FocusHandle::focus(Window& window) const {
  window.set_focus(state_->id);
}
bool FocusHandle::is_focused(const Window& window) const {
  return window.focused() == state_->id;
}
std::uint64_t FocusHandle::id() const {
  return state_->id;
}
// FocusState is defined only in this source file, so code elsewhere reads the id through this
// function.
std::uint64_t focus_id(const FocusState& state) {
  return state.id;
}

ScrollHandle::ScrollHandle() : state_(std::make_shared<ScrollState>()) {}
float ScrollHandle::offset() const {
  return state_->offset;
}
void ScrollHandle::set_offset(float offset) {
  state_->offset = offset;
}
// Only records the row; a later call before the next layout replaces it. No frame is requested
// here.
void ScrollHandle::scroll_to_item(std::size_t index) {
  state_->pending_item = index;
}
float ScrollHandle::viewport_height() const {
  return state_->viewport;
}
float ScrollHandle::content_height() const {
  return state_->content;
}
float ScrollHandle::row_height() const {
  return state_->row_height;
}

// Key listeners do not count, because keys follow the focus and not the pointer.
bool Node::has_hit_area() const {
  return id || hover || !click.empty() || !mouse_down.empty() || block_mouse || style.cursor || focus ||
         scroll;
}

Rect Node::padding_box() const {
  return {bounds.x + border_px.left, bounds.y + border_px.top,
          bounds.width - border_px.left - border_px.right, bounds.height - border_px.top - border_px.bottom};
}

// For bounds of 100x40 at the origin with a border of 1 and padding of 8, the padding box is 98x38
// at (1,1) and the content box 82x22 at (9,9).
Rect Node::content_box() const {
  const Rect p = padding_box();
  return {p.x + padding_px.left, p.y + padding_px.top, p.width - padding_px.left - padding_px.right,
          p.height - padding_px.top - padding_px.bottom};
}

namespace {
std::unique_ptr<Node> text_node(std::string text) {
  auto node = std::make_unique<Node>();
  node->kind = NodeKind::Text;
  node->text = std::move(text);
  return node;
}
}  // namespace

// `text` must not be null, as a std::string is built from it.
AnyElement::AnyElement(const char* text) : node_(text_node(text)) {}
AnyElement::AnyElement(std::string text) : node_(text_node(std::move(text))) {}
AnyElement::AnyElement(std::string_view text) : node_(text_node(std::string(text))) {}

Stateful Div::id(ElementId id) && {
  Stateful s;
  // The whole node moves over, with its style, children and listeners, and the Div is left without
  // one.
  s.node_ = std::move(node_);
  s.node_->id = id;
  return s;
}

Stateful Div::id(std::string_view name, std::size_t index) && {
  return std::move(*this).id(ElementId(name, index));
}

Img::Img(std::shared_ptr<const Image> image) : node_(std::make_unique<Node>()) {
  node_->kind = NodeKind::Image;
  node_->image = std::move(image);
}

// `rows` is only stored here. Rows are built later, for the visible range, so a large `count`
// costs nothing at this point.
UniformList::UniformList(ElementId id, std::size_t count, RowProcessor rows)
    : node_(std::make_unique<Node>()) {
  node_->kind = NodeKind::List;
  node_->id = id;
  node_->list_count = count;
  node_->list_rows = std::move(rows);
  node_->style.overflow_y = Overflow::Scroll;
  node_->style.direction = FlexDirection::Column;
}

Div div() {
  return {};
}
Img img(std::shared_ptr<const Image> image) {
  return Img(std::move(image));
}
UniformList uniform_list(ElementId id, std::size_t count, RowProcessor rows) {
  return {id, count, std::move(rows)};
}

}  // namespace vornacle::gui

#pragma once
// The element tree that a view's render builds anew on every frame.
//
//   div().flex_col().gap(px(8)).padding_x(rem(1.5)).child("Hello").child(other)
//
// Builders are named after the style they set. An element gets click listeners only once it has an
// id: `id()` turns a `Div` into a `Stateful` element, and only that type has `on_click`, so an anonymous
// clickable element cannot be written.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/style.h"

namespace vornacle::gui {

class Window;
class Image;
enum class IconShape : std::uint8_t;  // gui/icon.h

// A static name ("run-now"), or a name with an index for repeated controls (("row", 3)).
struct ElementId {
  std::string_view name;  // must outlive the frame: a literal
  std::optional<std::size_t> index;

  ElementId(const char* n) : name(n) {}  // NOLINT: ids are written as bare literals
  ElementId(std::string_view n) : name(n) {}
  ElementId(std::string_view n, std::size_t i) : name(n), index(i) {}
  [[nodiscard]] std::string text() const;  // "row#3", "run-now"
  friend bool operator==(const ElementId&, const ElementId&) = default;
};

enum class MouseButton : std::uint8_t { Left, Right, Middle };
enum class DispatchPhase : std::uint8_t { Capture, Bubble };

struct Modifiers {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool platform = false;  // the Windows (Meta) key
  // "Ctrl" in a key binding: the Control key or the Windows key.
  [[nodiscard]] bool secondary() const { return control || platform; }
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct KeyEvent {
  // The key's name: a lower-case letter or digit ("a", "7"), or one of "enter", "escape", "tab",
  // "backspace", "delete", "up", "down", "left", "right", "home", "end", "pageup", "pagedown", "space",
  // "f1".."f12"; punctuation as its character.
  std::string key;
  // The printable text the key types (with shift applied), empty for control keys and for keys pressed
  // with Ctrl, Alt or the Windows key.
  std::string text;
  Modifiers modifiers;
  bool repeat = false;
};

struct MouseDownEvent {
  MouseButton button = MouseButton::Left;
  Point position;
  Modifiers modifiers;
  int click_count = 1;
};

struct ClickEvent {
  Point position;
  int click_count = 1;
  bool keyboard = false;  // Enter or Space on the focused element, not the mouse
  Modifiers modifiers;
};

using ClickListener = std::function<void(const ClickEvent&, Window&)>;
using MouseDownListener = std::function<void(const MouseDownEvent&, Window&)>;
using KeyDownListener = std::function<void(const KeyEvent&, Window&)>;

struct FocusState;
struct ScrollState;

// Keyboard focus for the element that tracks it. Owned by a view; copies share one focus.
class FocusHandle {
 public:
  FocusHandle();
  void focus(Window& window) const;
  [[nodiscard]] bool is_focused(const Window& window) const;
  [[nodiscard]] std::uint64_t id() const;
  [[nodiscard]] const std::shared_ptr<FocusState>& state() const { return state_; }

 private:
  std::shared_ptr<FocusState> state_;
};

// The scroll position of a list or scroll container. Owned by a view; copies share one position.
class ScrollHandle {
 public:
  ScrollHandle();
  [[nodiscard]] float offset() const;
  void set_offset(float offset);
  // Scrolls the least distance that shows row `index` whole; applied at the next layout.
  void scroll_to_item(std::size_t index);
  // What the last layout saw: the height of the viewport, of the content, and of one list row.
  [[nodiscard]] float viewport_height() const;
  [[nodiscard]] float content_height() const;
  [[nodiscard]] float row_height() const;

  [[nodiscard]] const std::shared_ptr<ScrollState>& state() const { return state_; }

 private:
  std::shared_ptr<ScrollState> state_;
};

struct ScrollState {
  float offset = 0;
  float viewport = 0;
  float content = 0;
  float row_height = 0;
  float measured_width = -1;  // the width the row height was measured at
  std::optional<std::size_t> pending_item;
  // The scrollbar: the pointer is over it (it widens), or its thumb is being dragged.
  bool bar_hot = false;
  bool bar_dragging = false;
};

struct TextLine {
  std::string text;  // already elided when cut
  float x = 0;       // offset from the content box
  float y = 0;
  float width = 0;
};

// Builds the rows [first, last) of a uniform list.
class AnyElement;
using RowProcessor = std::function<std::vector<AnyElement>(std::size_t first, std::size_t last, Window&)>;

enum class NodeKind : std::uint8_t { Div, Text, Image, List, Icon };

// One element of a frame. Built by the element builders, then laid out and painted by the window.
struct Node {
  NodeKind kind = NodeKind::Div;
  Style style;
  std::optional<Style> hover;
  std::optional<ElementId> id;
  std::vector<std::unique_ptr<Node>> children;
  std::string text;
  std::shared_ptr<const Image> image;
  IconShape icon_shape{};  // kind Icon
  float icon_stroke = 0;   // grid units; 0 is the shape's own width

  std::vector<ClickListener> click;
  std::vector<std::pair<MouseButton, MouseDownListener>> mouse_down;
  std::vector<KeyDownListener> key_down;
  std::vector<KeyDownListener> key_down_capture;
  std::shared_ptr<FocusState> focus;
  bool block_mouse = false;

  // A uniform list (kind List): rows built for the visible range only.
  std::size_t list_count = 0;
  RowProcessor list_rows;
  std::shared_ptr<ScrollState> scroll;  // lists and scroll containers

  // Filled in by the frame.
  Node* parent = nullptr;
  BoxStyle box;
  ResolvedText text_style;
  Rect bounds;  // border box, window coordinates
  Edges<float> padding_px, border_px;
  std::vector<TextLine> lines;
  std::uint64_t id_path = 0;
  std::size_t list_first = 0;  // first row built (lists)
  bool hovered = false;
  struct Measured {
    std::optional<float> known_w, known_h, parent_w, parent_h;
    bool min_content = false;
    bool content_only = false;
    Size size;
  };
  std::vector<Measured> measured;  // sizes asked for during this frame's layout

  [[nodiscard]] bool has_hit_area() const;
  [[nodiscard]] Rect content_box() const;
  [[nodiscard]] Rect padding_box() const;
};

// Any finished element, ready to be a child.
class AnyElement {
 public:
  AnyElement() = default;
  explicit AnyElement(std::unique_ptr<Node> node) : node_(std::move(node)) {}
  AnyElement(const char* text);       // NOLINT: a text run
  AnyElement(std::string text);       // NOLINT
  AnyElement(std::string_view text);  // NOLINT
  template <class E>
  requires requires(E e) { std::move(e).into_node(); }
  AnyElement(E&& element)  // NOLINT: every builder converts
      : node_(std::move(element).into_node()) {}

  [[nodiscard]] std::unique_ptr<Node> into_node() && { return std::move(node_); }
  [[nodiscard]] explicit operator bool() const { return node_ != nullptr; }

 private:
  std::unique_ptr<Node> node_;
};

// The style builders, shared by every element type and by the hover refinement.
template <class Self>
class Styled {
 public:
  // display: flex in a row (the default direction).
  Self&& flex() {
    return set([](Style& s) { s.direction = FlexDirection::Row; });
  }
  // Children side by side.
  Self&& flex_row() {
    return set([](Style& s) { s.direction = FlexDirection::Row; });
  }
  // Children one under another.
  Self&& flex_col() {
    return set([](Style& s) { s.direction = FlexDirection::Column; });
  }
  // Children that do not fit go on to a new line.
  Self&& flex_wrap() {
    return set([](Style& s) { s.wrap = true; });
  }
  // Grow and shrink with factor 1 from a basis of 0.
  Self&& flex_1() {
    return set([](Style& s) {
      s.grow = 1;
      s.shrink = 1;
      s.basis = px(0);
    });
  }
  // Grow factor.
  Self&& flex_grow(float f = 1) {
    return set([f](Style& s) { s.grow = f; });
  }
  // Shrink factor.
  Self&& flex_shrink(float f = 1) {
    return set([f](Style& s) { s.shrink = f; });
  }
  // Does not shrink.
  Self&& flex_shrink_0() {
    return set([](Style& s) { s.shrink = 0; });
  }
  // Neither grows nor shrinks.
  Self&& flex_none() {
    return set([](Style& s) {
      s.grow = 0;
      s.shrink = 0;
    });
  }
  // Flex basis.
  Self&& flex_basis(Length l) {
    return set([l](Style& s) { s.basis = l; });
  }
  // Children at the cross-axis start.
  Self&& items_start() {
    return set([](Style& s) { s.align_items = Align::Start; });
  }
  // Children at the cross-axis end.
  Self&& items_end() {
    return set([](Style& s) { s.align_items = Align::End; });
  }
  // Children centred on the cross axis.
  Self&& items_center() {
    return set([](Style& s) { s.align_items = Align::Center; });
  }
  // Children stretched across the cross axis (the default).
  Self&& items_stretch() {
    return set([](Style& s) { s.align_items = Align::Stretch; });
  }
  // This element at the cross-axis start of its line.
  Self&& self_start() {
    return set([](Style& s) { s.align_self = Align::Start; });
  }
  // This element at the cross-axis end of its line.
  Self&& self_end() {
    return set([](Style& s) { s.align_self = Align::End; });
  }
  // This element centred on the cross axis of its line.
  Self&& self_center() {
    return set([](Style& s) { s.align_self = Align::Center; });
  }
  // This element stretched across its line.
  Self&& self_stretch() {
    return set([](Style& s) { s.align_self = Align::Stretch; });
  }
  // Children packed at the main-axis start.
  Self&& justify_start() {
    return set([](Style& s) { s.justify = Justify::Start; });
  }
  // Children packed at the main-axis end.
  Self&& justify_end() {
    return set([](Style& s) { s.justify = Justify::End; });
  }
  // Children centred on the main axis.
  Self&& justify_center() {
    return set([](Style& s) { s.justify = Justify::Center; });
  }
  // Free space between the children.
  Self&& justify_between() {
    return set([](Style& s) { s.justify = Justify::SpaceBetween; });
  }
  // Free space around each child.
  Self&& justify_around() {
    return set([](Style& s) { s.justify = Justify::SpaceAround; });
  }
  // Free space in equal parts before, between and after the children.
  Self&& justify_evenly() {
    return set([](Style& s) { s.justify = Justify::SpaceEvenly; });
  }
  // Gap between children and between lines.
  Self&& gap(Length l) {
    return set([l](Style& s) {
      s.column_gap = l;
      s.row_gap = l;
    });
  }
  // Gap between the items of a row.
  Self&& gap_x(Length l) {
    return set([l](Style& s) { s.column_gap = l; });
  }
  // Gap between the items of a column, or between wrapped lines.
  Self&& gap_y(Length l) {
    return set([l](Style& s) { s.row_gap = l; });
  }

  // Padding on all sides.
  Self&& padding(Length l) {
    return set([l](Style& s) { s.padding = {l, l, l, l}; });
  }
  // Padding left and right.
  Self&& padding_x(Length l) {
    return set([l](Style& s) {
      s.padding.left = l;
      s.padding.right = l;
    });
  }
  // Padding top and bottom.
  Self&& padding_y(Length l) {
    return set([l](Style& s) {
      s.padding.top = l;
      s.padding.bottom = l;
    });
  }
  // Padding above.
  Self&& padding_top(Length l) {
    return set([l](Style& s) { s.padding.top = l; });
  }
  // Padding on the right.
  Self&& padding_right(Length l) {
    return set([l](Style& s) { s.padding.right = l; });
  }
  // Padding below.
  Self&& padding_bottom(Length l) {
    return set([l](Style& s) { s.padding.bottom = l; });
  }
  // Padding on the left.
  Self&& padding_left(Length l) {
    return set([l](Style& s) { s.padding.left = l; });
  }
  // Margin on all sides (negative pulls the neighbours closer).
  Self&& margin(Length l) {
    return set([l](Style& s) { s.margin = {l, l, l, l}; });
  }
  // Margin left and right.
  Self&& margin_x(Length l) {
    return set([l](Style& s) {
      s.margin.left = l;
      s.margin.right = l;
    });
  }
  // Margin top and bottom.
  Self&& margin_y(Length l) {
    return set([l](Style& s) {
      s.margin.top = l;
      s.margin.bottom = l;
    });
  }
  // Margin above.
  Self&& margin_top(Length l) {
    return set([l](Style& s) { s.margin.top = l; });
  }
  // Margin on the right.
  Self&& margin_right(Length l) {
    return set([l](Style& s) { s.margin.right = l; });
  }
  // Margin below.
  Self&& margin_bottom(Length l) {
    return set([l](Style& s) { s.margin.bottom = l; });
  }
  // Margin on the left.
  Self&& margin_left(Length l) {
    return set([l](Style& s) { s.margin.left = l; });
  }

  // Width.
  Self&& w(Length l) {
    return set([l](Style& s) { s.width = l; });
  }
  // Height.
  Self&& h(Length l) {
    return set([l](Style& s) { s.height = l; });
  }
  // Width and height.
  Self&& size(Length l) {
    return set([l](Style& s) {
      s.width = l;
      s.height = l;
    });
  }
  // Width 100%.
  Self&& w_full() { return w(percent(100)); }
  // Height 100%.
  Self&& h_full() { return h(percent(100)); }
  // Width and height 100%.
  Self&& size_full() { return size(percent(100)); }
  // Minimum width (px(0) lets a flex item shrink below its content).
  Self&& min_w(Length l) {
    return set([l](Style& s) { s.min_width = l; });
  }
  // Minimum height.
  Self&& min_h(Length l) {
    return set([l](Style& s) { s.min_height = l; });
  }
  // Maximum width.
  Self&& max_w(Length l) {
    return set([l](Style& s) { s.max_width = l; });
  }
  // Maximum height.
  Self&& max_h(Length l) {
    return set([l](Style& s) { s.max_height = l; });
  }

  // Placed in the flow, moved by its insets; a containing block for absolute descendants.
  Self&& relative() {
    return set([](Style& s) { s.position = Position::Relative; });
  }
  // Out of the flow, placed by its insets against the nearest positioned ancestor.
  Self&& absolute() {
    return set([](Style& s) { s.position = Position::Absolute; });
  }
  // Top inset.
  Self&& top(Length l) {
    return set([l](Style& s) { s.inset.top = l; });
  }
  // Right inset.
  Self&& right(Length l) {
    return set([l](Style& s) { s.inset.right = l; });
  }
  // Bottom inset.
  Self&& bottom(Length l) {
    return set([l](Style& s) { s.inset.bottom = l; });
  }
  // Left inset.
  Self&& left(Length l) {
    return set([l](Style& s) { s.inset.left = l; });
  }
  // All four insets.
  Self&& inset(Length l) {
    return set([l](Style& s) { s.inset = {l, l, l, l}; });
  }
  // Content that does not fit is clipped on both axes.
  Self&& overflow_hidden() {
    return set([](Style& s) {
      s.overflow_x = Overflow::Hidden;
      s.overflow_y = Overflow::Hidden;
    });
  }
  // Content clipped left and right.
  Self&& overflow_x_hidden() {
    return set([](Style& s) { s.overflow_x = Overflow::Hidden; });
  }
  // Content clipped top and bottom.
  Self&& overflow_y_hidden() {
    return set([](Style& s) { s.overflow_y = Overflow::Hidden; });
  }

  // Background colour.
  Self&& bg(Hsla c) {
    return set([c](Style& s) { s.background = c; });
  }
  // Border width on all sides.
  Self&& border(float w) {
    return set([w](Style& s) { s.border_widths = {w, w, w, w}; });
  }
  // Border width above.
  Self&& border_t(float w) {
    return set([w](Style& s) { s.border_widths.top = w; });
  }
  // Border width on the right.
  Self&& border_r(float w) {
    return set([w](Style& s) { s.border_widths.right = w; });
  }
  // Border width below.
  Self&& border_b(float w) {
    return set([w](Style& s) { s.border_widths.bottom = w; });
  }
  // Border width on the left.
  Self&& border_l(float w) {
    return set([w](Style& s) { s.border_widths.left = w; });
  }
  // Border colour.
  Self&& border_colour(Hsla c) {
    return set([c](Style& s) { s.border_colour = c; });
  }
  // Border drawn as dashes.
  Self&& border_dashed() {
    return set([](Style& s) { s.border_style = BorderStyle::Dashed; });
  }
  // Corner radius on all four corners (9999 is fully rounded).
  Self&& rounded(float r) {
    return set([r](Style& s) { s.radius = {r, r, r, r}; });
  }
  // Top-left corner radius.
  Self&& rounded_tl(float r) {
    return set([r](Style& s) { s.radius.top_left = r; });
  }
  // Top-right corner radius.
  Self&& rounded_tr(float r) {
    return set([r](Style& s) { s.radius.top_right = r; });
  }
  // Bottom-right corner radius.
  Self&& rounded_br(float r) {
    return set([r](Style& s) { s.radius.bottom_right = r; });
  }
  // Bottom-left corner radius.
  Self&& rounded_bl(float r) {
    return set([r](Style& s) { s.radius.bottom_left = r; });
  }
  // Opacity of the element and everything in it, as one group.
  Self&& opacity(float o) {
    return set([o](Style& s) { s.opacity = o; });
  }
  // Drop shadow layers, the first on top.
  Self&& shadow(std::vector<BoxShadow> layers) {
    return set([&layers](Style& s) { s.shadows = std::move(layers); });
  }
  // Mouse cursor over the element.
  Self&& cursor(Cursor c) {
    return set([c](Style& s) { s.cursor = c; });
  }
  // Pointing-hand cursor.
  Self&& cursor_pointer() { return cursor(Cursor::PointingHand); }
  // Text I-beam cursor.
  Self&& cursor_text() { return cursor(Cursor::IBeam); }

  // Font family of the text inside.
  Self&& font_family(std::string family) {
    return set([&family](Style& s) { s.text.family = std::move(family); });
  }
  // Text size in px.
  Self&& text_size(float size) {
    return set([size](Style& s) { s.text.size = size; });
  }
  // Font weight (400 regular, 500 medium, 600 semibold, 700 bold).
  Self&& font_weight(int weight) {
    return set([weight](Style& s) { s.text.weight = weight; });
  }
  // Line height as a factor of the text size.
  Self&& line_height(float factor) {
    return set([factor](Style& s) { s.text.line_height = factor; });
  }
  // Text colour.
  Self&& text_colour(Hsla c) {
    return set([c](Style& s) { s.text.colour = c; });
  }
  // A straight underline in the text's colour.
  Self&& underline() {
    return set([](Style& s) { s.text.underline = true; });
  }
  // One line, cut with an ellipsis where it does not fit.
  Self&& truncate() {
    return set([](Style& s) { s.text.truncate = true; });
  }
  // One line of a path, cut in the middle where it does not fit, so that its last folders stay.
  Self&& truncate_path() {
    return set([](Style& s) {
      s.text.truncate = true;
      s.text.truncate_path = true;
    });
  }
  // Each line of the text inside centred in the width it is given (a text run in a column is as wide as
  // the column; in a row, as wide as its words).
  Self&& text_center() {
    return set([](Style& s) { s.text.align = TextAlign::Center; });
  }
  // Each line of the text inside against the right edge of the width it is given.
  Self&& text_right() {
    return set([](Style& s) { s.text.align = TextAlign::Right; });
  }
  // Each line of the text inside against the left edge (the default).
  Self&& text_left() {
    return set([](Style& s) { s.text.align = TextAlign::Left; });
  }
  // Colour of the scrollbar thumbs of the scroll containers in this element (and of its own).
  Self&& scrollbar_colour(Hsla c) {
    return set([c](Style& s) { s.text.scrollbar_colour = c; });
  }

 protected:
  template <class F>
  Self&& set(F&& f) {
    f(static_cast<Self&>(*this).style_ref());
    return static_cast<Self&&>(*this);
  }
};

// The style applied over an element's own while the pointer is over it.
class HoverStyle : public Styled<HoverStyle> {
 public:
  Style& style_ref() { return style; }
  Style style;
};

// Listeners and children, shared by `Div` and `Stateful`.
template <class Self>
class Container : public Styled<Self> {
 public:
  Container() : node_(std::make_unique<Node>()) {}
  Container(Container&&) noexcept = default;
  Container& operator=(Container&&) noexcept = default;

  Style& style_ref() { return node_->style; }

  // Appends a child (an element or a text run).
  Self&& child(AnyElement element) {
    if (auto n = std::move(element).into_node()) node_->children.push_back(std::move(n));
    return static_cast<Self&&>(*this);
  }
  // Appends several children.
  Self&& children(std::vector<AnyElement> elements) {
    for (auto& e : elements) child(std::move(e));
    return static_cast<Self&&>(*this);
  }
  // Appends a child when present.
  Self&& child_if(bool present, const std::function<AnyElement()>& make) {
    if (present) child(make());
    return static_cast<Self&&>(*this);
  }
  // The style merged over this one while the pointer is over the element.
  template <class F>
  Self&& hover(F&& refine) {
    HoverStyle h = refine(HoverStyle{});
    if (node_->hover) {
      node_->hover->refine(h.style);
    } else {
      node_->hover = std::move(h.style);
    }
    return static_cast<Self&&>(*this);
  }
  // A listener for presses of `button`, called in the bubble phase while the pointer is over the element.
  Self&& on_mouse_down(MouseButton button, MouseDownListener listener) {
    node_->mouse_down.emplace_back(button, std::move(listener));
    return static_cast<Self&&>(*this);
  }
  // A listener for key presses while this element, or one inside it, holds the focus (bubble phase).
  Self&& on_key_down(KeyDownListener listener) {
    node_->key_down.push_back(std::move(listener));
    return static_cast<Self&&>(*this);
  }
  // A listener for key presses on the way down to the focused element (capture phase).
  Self&& capture_key_down(KeyDownListener listener) {
    node_->key_down_capture.push_back(std::move(listener));
    return static_cast<Self&&>(*this);
  }
  // This element is the one that holds the focus of `handle`.
  Self&& track_focus(const FocusHandle& handle);
  // Elements behind this one get no hover, presses, clicks or scrolling where it lies.
  Self&& block_mouse() {
    node_->block_mouse = true;
    return static_cast<Self&&>(*this);
  }

  [[nodiscard]] std::unique_ptr<Node> into_node() && { return std::move(node_); }

 protected:
  std::unique_ptr<Node> node_;
};

class Stateful;

// A container without an id.
class Div : public Container<Div> {
 public:
  // Gives the element an id: it can now take clicks and keep state between frames.
  Stateful id(ElementId id) &&;
  // The id of a repeated control: a name and an index.
  Stateful id(std::string_view name, std::size_t index) &&;
};

// A container with an id.
class Stateful : public Container<Stateful> {
 public:
  // A listener for clicks: pressed and released over the element, or Enter or Space while it has the focus.
  Stateful&& on_click(ClickListener listener) {
    node_->click.push_back(std::move(listener));
    return std::move(*this);
  }
  // Content taller than the element scrolls vertically; the position is kept under the id.
  Stateful&& overflow_y_scroll() {
    node_->style.overflow_y = Overflow::Scroll;
    return std::move(*this);
  }
  // Content scrolls, following `handle`.
  Stateful&& track_scroll(const ScrollHandle& handle) {
    node_->style.overflow_y = Overflow::Scroll;
    node_->scroll = handle.state();
    return std::move(*this);
  }

 private:
  friend class Div;
};

// A PNG image, sized by its style.
class Img : public Styled<Img> {
 public:
  explicit Img(std::shared_ptr<const Image> image);
  Style& style_ref() { return node_->style; }
  [[nodiscard]] std::unique_ptr<Node> into_node() && { return std::move(node_); }

 private:
  std::unique_ptr<Node> node_;
};

// A virtualised list of rows of one height, measured from its first row.
class UniformList : public Styled<UniformList> {
 public:
  UniformList(ElementId id, std::size_t count, RowProcessor rows);
  Style& style_ref() { return node_->style; }
  // The list follows `handle`: offset, and rows scrolled into view.
  UniformList&& track_scroll(const ScrollHandle& handle) {
    node_->scroll = handle.state();
    return std::move(*this);
  }
  [[nodiscard]] std::unique_ptr<Node> into_node() && { return std::move(node_); }

 private:
  std::unique_ptr<Node> node_;
};

[[nodiscard]] Div div();
[[nodiscard]] Img img(std::shared_ptr<const Image> image);
[[nodiscard]] UniformList uniform_list(ElementId id, std::size_t count, RowProcessor rows);

template <class Self>
Self&& Container<Self>::track_focus(const FocusHandle& handle) {
  node_->focus = handle.state();
  return static_cast<Self&&>(*this);
}

}  // namespace vornacle::gui

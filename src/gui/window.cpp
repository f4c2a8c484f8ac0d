/*
 * Turns a rendered element tree into frames and routes pointer, wheel and key input to its nodes.
 * `layout_frame` builds the tree and fills `hit_areas_` and `hovered_` with raw pointers into it,
 * so both are emptied before the tree is replaced. What has to outlast a frame is kept apart from
 * the nodes: scroll positions and pending presses are keyed by id path, focus by a number. Outside
 * a thumb drag, pointer input refreshes `hovered_` first and then works from it. Listeners run
 * during walks over nodes, so they must ask for a frame and not call `layout_frame` themselves,
 * which would free those nodes.
 */
#include "gui/window.h"

#include <QPainter>
#include <algorithm>
#include <cassert>
#include <cmath>

#include "gui/layout.h"
#include "gui/paint.h"
#include "gui/scrollbar.h"

namespace vornacle::gui {

std::uint64_t focus_id(const FocusState& state);

namespace {

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

// Depth first, a node before its children, so of several nodes with the same id the earliest in
// tree order wins.
const Node* find_in(const Node& n, const ElementId& id) {
  if (n.id && *n.id == id) return &n;
  for (const auto& c : n.children) {
    if (const Node* f = find_in(*c, id)) return f;
  }
  return nullptr;
}

// Climbs from the node to the root and puts each id in front of the text so far. Nodes without an
// id add nothing: "row" under an unnamed node under "list" gives "list/row".
std::string path_text(const Node& n) {
  std::string path;
  for (const Node* p = &n; p != nullptr; p = p->parent) {
    if (!p->id) continue;
    path = path.empty() ? p->id->text() : p->id->text() + "/" + path;
  }
  return path;
}

bool has_clip(const Node& n) {
  return n.box.overflow_x != Overflow::Visible || n.box.overflow_y != Overflow::Visible;
}

}  // namespace

Window::Window(Size size)
    : size_(size), assert_duplicates_(kDebugBuild), paint_cache_(std::make_unique<PaintCache>()) {}

Window::~Window() = default;

void Window::resize(Size size) {
  if (size == size_) return;
  size_ = size;
  request_frame();
}

void Window::request_frame() {
  if (frame_requested_) return;
  frame_requested_ = true;
  // The flag is already set here, so a hook that requests again does not recurse. The hook can be
  // reached from inside a listener, so it has to schedule the frame, not lay it out on the spot.
  if (frame_hook_) frame_hook_();
}

void Window::set_focus(std::uint64_t focus_id_value) {
  if (focused_ == focus_id_value) return;
  focused_ = focus_id_value;
  request_frame();
}

// Layout calls this through the hook set in `layout_frame`. The path is marked as seen even when
// its state already exists; without the mark the sweep after layout would drop the position.
std::shared_ptr<ScrollState> Window::scroll_state(std::uint64_t id_path) {
  scrolls_seen_.insert(id_path);
  auto& slot = scrolls_[id_path];
  if (!slot) slot = std::make_shared<ScrollState>();
  return slot;
}

void Window::layout_frame() {
  // Cleared before the render function runs, so that a request made while building or laying out
  // counts towards the next frame instead of being swallowed.
  frame_requested_ = false;
  ++frames_;
  hovered_.clear();
  hit_areas_.clear();
  // The old tree goes before the new one is built: listeners of the last frame are not called again.
  root_.reset();
  if (!render_) return;
  root_ = render_(*this).into_node();
  if (!root_) return;
  // Cleared only once there is a tree: a frame that ends early above leaves the stored scroll
  // positions as they were.
  scrolls_seen_.clear();
  LayoutHooks hooks;
  hooks.window = this;
  hooks.scroll_state = [this](std::uint64_t id_path) { return scroll_state(id_path); };
  layout_tree(*root_, size_, hooks);
  // Scroll positions of containers no longer in the tree are dropped.
  std::erase_if(scrolls_, [this](const auto& entry) { return !scrolls_seen_.contains(entry.first); });
  ids_seen_.clear();
  duplicates_.clear();
  record_hit_areas(*root_, {0, 0, size_.width, size_.height});
  // The new frame is painted with its hover already: no further frame is needed for it.
  update_hover(false);
}

// Appends a node before its children and its scrollbar after them, so reading `hit_areas_`
// backwards gives the topmost area first. The hit tests depend on this order.
void Window::record_hit_areas(Node& n, Rect clip) {
  if (n.id) {
    if (!ids_seen_.insert(n.id_path).second) {
      duplicates_.push_back(path_text(n));
      if (assert_duplicates_) {
        assert(false && "an id path is repeated within one frame");
      }
    }
  }
  if (n.has_hit_area()) {
    const Rect r = n.bounds.intersect(clip);
    if (!r.empty()) hit_areas_.push_back({r, &n});
  }
  // Only the children are cut to the padding box; the node's own area above used the outer clip,
  // so its border still takes the mouse. A list clips whatever its overflow says.
  const Rect inner = has_clip(n) || n.kind == NodeKind::List ? clip.intersect(n.padding_box()) : clip;
  for (auto& c : n.children) record_hit_areas(*c, inner);
  if (const auto bar = scrollbar_geometry(n)) {
    const Rect r = bar->zone.intersect(inner);
    if (!r.empty()) hit_areas_.push_back({r, &n, true});
  }
}

// The blocking node is itself part of the result; only what lies beneath it is left out. Scrollbar
// zones are passed over and neither count as hits nor block.
std::vector<Node*> Window::hit_test(Point p) const {
  std::vector<Node*> hits;
  for (auto it = hit_areas_.rbegin(); it != hit_areas_.rend(); ++it) {
    if (it->scrollbar || !it->rect.contains(p)) continue;
    hits.push_back(it->node);
    if (it->node->block_mouse) break;
  }
  return hits;
}

const Window::HitArea* Window::scrollbar_at(Point p) const {
  for (auto it = hit_areas_.rbegin(); it != hit_areas_.rend(); ++it) {
    // The topmost area under the point decides alone. An ordinary area hides a scrollbar beneath
    // it even if its node does not block the mouse.
    if (it->rect.contains(p)) return it->scrollbar ? &*it : nullptr;
  }
  return nullptr;
}

void Window::update_hot_scrollbar() {
  const HitArea* bar = mouse_ ? scrollbar_at(*mouse_) : nullptr;
  std::shared_ptr<ScrollState> now = bar != nullptr ? bar->node->scroll : nullptr;
  // Compares the shared scroll states, not the nodes: nodes are new in every frame, while the
  // state of a container that stays is the same object. Holding it also keeps it valid for the
  // reset below after its container has left the tree.
  if (now == hot_scrollbar_) return;
  if (hot_scrollbar_) hot_scrollbar_->bar_hot = false;
  if (now) now->bar_hot = true;
  hot_scrollbar_ = std::move(now);
  request_frame();
}

bool Window::scrollbar_mouse_down(Point p) {
  const HitArea* area = scrollbar_at(p);
  if (area == nullptr) return false;
  const auto bar = scrollbar_geometry(*area->node);
  if (!bar) return false;
  const std::shared_ptr<ScrollState>& state = area->node->scroll;
  // The lower edge is exclusive: a press exactly at `bottom()` already counts as the track below
  // the thumb.
  if (p.y >= bar->thumb.y && p.y < bar->thumb.bottom()) {
    drag_ = ScrollDrag{state, p.y, state->offset, bar->travel};
    state->bar_dragging = true;
  } else {
    // A page towards the press, the way a desktop scrollbar's track does it.
    const float max = std::max(0.0f, state->content - state->viewport);
    const float page = p.y < bar->thumb.y ? -state->viewport : state->viewport;
    // With content 700 and viewport 300 the largest offset is 400, so a page down from 250 gives
    // 550 and is clamped to 400.
    state->offset = std::clamp(state->offset + page, 0.0f, max);
  }
  request_frame();
  return true;
}

void Window::update_hover(bool may_request) {
  // Touches the previously hovered nodes, which is why `layout_frame` must empty `hovered_` before
  // it frees the old tree.
  for (Node* n : hovered_) n->hovered = false;
  std::vector<Node*> now = mouse_ ? hit_test(*mouse_) : std::vector<Node*>{};
  bool changed = now.size() != hovered_.size();
  for (std::size_t i = 0; !changed && i < now.size(); ++i) changed = now[i] != hovered_[i];
  bool restyle = false;
  if (changed) {
    auto styled = [](const std::vector<Node*>& v) {
      return std::any_of(v.begin(), v.end(), [](const Node* n) { return n->hover.has_value(); });
    };
    // Both lists are asked, because leaving a node with a hover style changes the picture as much
    // as entering one. Moves between nodes without such a style cost no frame.
    restyle = styled(now) || styled(hovered_);
  }
  hovered_ = std::move(now);
  cursor_ = Cursor::Default;
  for (Node* n : hovered_) {
    n->hovered = true;
    std::optional<Cursor> c = n->style.cursor;
    if (n->hover && n->hover->cursor) c = n->hover->cursor;
    if (c) {
      cursor_ = *c;
      break;
    }
  }
  if (restyle && may_request && !dispatching_) request_frame();
}

void Window::paint(QPainter& painter) {
  if (!root_) return;
  paint_tree(painter, *root_, *paint_cache_);
}

bool Window::paints_every_pixel() const {
  // Only the base style is examined below, so a root that also has a hover style is turned down
  // outright.
  if (!root_ || root_->hover) return false;
  const BoxStyle& b = root_->box;
  const Rect& r = root_->bounds;
  return b.background && b.background->a >= 1 && b.opacity >= 1 && r.x <= 0 && r.y <= 0 &&
         r.right() >= size_.width && r.bottom() >= size_.height && b.radius == Corners<float>{};
}

QImage Window::render_image(float scale) {
  layout_frame();
  // Rounded up so that a fractional edge still gets a pixel: a width of 101 at scale 1.25 is
  // 126.25 and becomes 127.
  const int w = static_cast<int>(std::ceil(size_.width * scale));
  const int h = static_cast<int>(std::ceil(size_.height * scale));
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  // Lets the painter keep working in logical pixels while the image holds `scale` times as many.
  image.setDevicePixelRatio(scale);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paint(painter);
  painter.end();
  return image;
}

void Window::mouse_move(Point position) {
  mouse_ = position;
  // While a thumb is dragged, hover and the hot scrollbar stay frozen, even with the pointer
  // outside the bar. The offset is always computed from the start of the drag, so clamping loses
  // nothing: from offset 100 at y 40 with travel 3, y 60 gives 160.
  if (drag_) {
    ScrollState& s = *drag_->state;
    const float max = std::max(0.0f, s.content - s.viewport);
    const float next =
        std::clamp(drag_->start_offset + (position.y - drag_->start_y) * drag_->travel, 0.0f, max);
    if (next != s.offset) {
      s.offset = next;
      request_frame();
    }
    return;
  }
  update_hover();
  update_hot_scrollbar();
}

void Window::mouse_leave() {
  mouse_.reset();
  update_hover();
  // A drag goes on outside the window, so its bar stays hot until `mouse_up` ends the drag.
  if (!drag_) update_hot_scrollbar();
}

void Window::mouse_down(Point position, MouseButton button, Modifiers modifiers, int click_count) {
  mouse_ = position;
  update_hover();
  // A press on a scrollbar reaches no listener, and with `pressed_` emptied its release cannot
  // click anything.
  if (button == MouseButton::Left && scrollbar_mouse_down(position)) {
    pressed_.clear();
    return;
  }
  // A copy, since a listener that feeds input back into the window would change `hovered_` during
  // the loop.
  const std::vector<Node*> hits = hovered_;
  pressed_.clear();
  for (Node* n : hits) {
    // Paths are stored instead of pointers because a new frame may replace the nodes between press
    // and release.
    if (!n->click.empty() && button == MouseButton::Left) pressed_.insert(n->id_path);
  }
  dispatching_ = true;
  propagation_stopped_ = false;
  const MouseDownEvent event{button, position, modifiers, click_count};
  for (Node* n : hits) {
    for (const auto& [b, listener] : n->mouse_down) {
      if (b == button) listener(event, *this);
      if (propagation_stopped_) break;
    }
    if (propagation_stopped_) break;
  }
  dispatching_ = false;
}

// A click needs press and release on the same id path. Pressing a button and releasing beside it,
// but still inside a clickable parent, clicks the parent alone, as it was under the pointer both
// times. The release that ends a thumb drag clicks nothing.
void Window::mouse_up(Point position, MouseButton button, Modifiers modifiers, int click_count) {
  mouse_ = position;
  if (drag_ && button == MouseButton::Left) {
    drag_->state->bar_dragging = false;
    drag_.reset();
    update_hover();
    update_hot_scrollbar();
    request_frame();
    return;
  }
  update_hover();
  if (button != MouseButton::Left) return;
  const std::vector<Node*> hits = hovered_;
  auto pressed = std::move(pressed_);
  // A moved-from set has no guaranteed content, so it is emptied explicitly.
  pressed_.clear();
  dispatching_ = true;
  propagation_stopped_ = false;
  const ClickEvent event{position, click_count, false, modifiers};
  for (Node* n : hits) {
    if (n->click.empty() || !pressed.contains(n->id_path)) continue;
    for (const auto& listener : n->click) {
      listener(event, *this);
      if (propagation_stopped_) break;
    }
    if (propagation_stopped_) break;
  }
  dispatching_ = false;
}

void Window::scroll_wheel(Point position, float delta_y) {
  mouse_ = position;
  update_hover();
  for (Node* n : hovered_) {
    if (!n->scroll) continue;
    ScrollState& s = *n->scroll;
    const float max = std::max(0.0f, s.content - s.viewport);
    // A container whose content fits is passed over, and the wheel goes to the next one outwards.
    // One that can scroll but is at its end still consumes the wheel, so the outer container does
    // not start moving.
    if (max <= 0) continue;
    const float next = std::clamp(s.offset + delta_y, 0.0f, max);
    if (next != s.offset) {
      s.offset = next;
      request_frame();
    }
    return;
  }
}

// Focus id 0 stands for no focus. The stack takes the last child first, so if two siblings shared
// a focus id the later one would be found.
Node* Window::focused_node() const {
  if (!root_ || focused_ == 0) return nullptr;
  std::vector<Node*> stack{root_.get()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (n->focus && focus_id(*n->focus) == focused_) return n;
    for (auto& c : n->children) stack.push_back(c.get());
  }
  return nullptr;
}

// After the hook, the event passes the capture listeners from the root down to the target, then
// the ordinary ones back up. Enter or space clicks the focused node last, so any listener on the
// way can prevent the click by stopping propagation.
void Window::key_down(const KeyEvent& event) {
  if (key_hook_ && key_hook_(event)) return;
  if (!root_) return;
  Node* target = focused_node();
  // Without a focused element in the tree, the keys go to the root.
  std::vector<Node*> path;
  for (Node* n = target ? target : root_.get(); n != nullptr; n = n->parent) path.push_back(n);
  dispatching_ = true;
  propagation_stopped_ = false;
  for (auto it = path.rbegin(); it != path.rend() && !propagation_stopped_; ++it) {
    for (const auto& l : (*it)->key_down_capture) {
      l(event, *this);
      if (propagation_stopped_) break;
    }
  }
  for (auto it = path.begin(); it != path.end() && !propagation_stopped_; ++it) {
    for (const auto& l : (*it)->key_down) {
      l(event, *this);
      if (propagation_stopped_) break;
    }
  }
  const bool activates =
      (event.key == "enter" || event.key == "space") && !event.modifiers.secondary() && !event.modifiers.alt;
  if (!propagation_stopped_ && activates && target != nullptr && !target->click.empty()) {
    const Rect& b = target->bounds;
    // A key has no pointer position, so the centre of the node stands in: x 10 and width 80 give
    // 50. The flag that `mouse_up` passes as false is true here.
    const ClickEvent click{{b.x + b.width / 2, b.y + b.height / 2}, 1, true, event.modifiers};
    for (const auto& l : target->click) {
      l(click, *this);
      if (propagation_stopped_) break;
    }
  }
  dispatching_ = false;
}

const Node* Window::find(const ElementId& id) const {
  return root_ ? find_in(*root_, id) : nullptr;
}

std::optional<Rect> Window::bounds_of(const ElementId& id) const {
  const Node* n = find(id);
  if (!n) return std::nullopt;
  return n->bounds;
}

std::string Window::layout_dump() const {
  return root_ ? dump_layout(*root_) : std::string();
}

bool Window::is_hovered(const ElementId& id) const {
  const Node* n = find(id);
  return n != nullptr && n->hovered;
}

// Goes through the real mouse handlers, so a blocking node on top receives the click instead, and
// the result is still true. A node without a recorded area, such as one clipped away entirely,
// gives false.
bool Window::simulate_click(const ElementId& id, int click_count) {
  const Node* n = find(id);
  if (!n) return false;
  for (const HitArea& a : hit_areas_) {
    if (a.node != n) continue;
    const Point p{a.rect.x + a.rect.width / 2, a.rect.y + a.rect.height / 2};
    mouse_down(p, MouseButton::Left, {}, click_count);
    mouse_up(p, MouseButton::Left, {}, click_count);
    return true;
  }
  return false;
}

}  // namespace vornacle::gui

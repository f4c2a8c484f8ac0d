#pragma once
// One window's frames and input, independent of the surface that shows it.
//
// A frame runs in fixed phases: build the tree (the render function), lay it out, record the hit areas,
// paint. Frames are drawn on demand: `request_frame` asks for one, and any number of requests before
// the frame runs make one frame. Input is routed through the hit areas of the last frame: the areas
// under the pointer, topmost first, down to the first one that blocks the mouse.
#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gui/element.h"
#include "gui/style.h"

class QPainter;

namespace vornacle::gui {

enum class Appearance : std::uint8_t { Light, Dark };

struct PaintCache;

class Window {
 public:
  using RenderFn = std::function<AnyElement(Window&)>;

  explicit Window(Size size = {1200, 800});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The function that builds the element tree of every frame.
  void set_render(RenderFn render) { render_ = std::move(render); }
  // A view as the window's root: its `render(Window&)` builds every frame, and the window owns it.
  template <class V>
  void set_root_view(std::shared_ptr<V> view) {
    root_view_ = view;
    root_view_type_ = std::type_index(typeid(V));
    render_ = [weak = std::weak_ptr<V>(view)](Window& w) -> AnyElement {
      const auto v = weak.lock();
      return v ? AnyElement(v->render(w)) : AnyElement();
    };
  }
  // The root view when it is a `V`, else nothing.
  template <class V>
  [[nodiscard]] std::shared_ptr<V> root_view() const {
    if (!root_view_ || root_view_type_ != std::type_index(typeid(V))) return nullptr;
    return std::static_pointer_cast<V>(root_view_);
  }
  void resize(Size size);
  [[nodiscard]] Size size() const { return size_; }

  // Asks for a frame. Requests coalesce: the hook runs only for the first request after a frame.
  void request_frame();
  [[nodiscard]] bool frame_requested() const { return frame_requested_; }
  void set_frame_hook(std::function<void()> hook) { frame_hook_ = std::move(hook); }

  // Builds, lays out and records hit areas; the frame can then be painted any number of times.
  void layout_frame();
  // Paints the last laid-out frame.
  void paint(QPainter& painter);
  // The last frame's root covers the whole window with an opaque, square background, so a surface
  // need not clear itself before `paint`.
  [[nodiscard]] bool paints_every_pixel() const;
  // A whole frame into an image of the window's size times `scale` (device pixels per logical pixel).
  [[nodiscard]] QImage render_image(float scale = 1);
  [[nodiscard]] std::uint64_t frames() const { return frames_; }
  // What painting keeps between frames (shadows, scaled images), for benchmarks and tests.
  [[nodiscard]] const PaintCache& paint_cache() const { return *paint_cache_; }

  // Input, in logical pixels of the window. A surface counts the clicks itself (double click = 2).
  void mouse_move(Point position);
  void mouse_leave();
  void mouse_down(Point position, MouseButton button, Modifiers modifiers = {}, int click_count = 1);
  void mouse_up(Point position, MouseButton button, Modifiers modifiers = {}, int click_count = 1);
  void scroll_wheel(Point position, float delta_y);
  void key_down(const KeyEvent& event);
  // Key presses go here first; returning true consumes them (the application's key bindings).
  void set_key_hook(std::function<bool(const KeyEvent&)> hook) { key_hook_ = std::move(hook); }

  // Ends the dispatch of the event being handled: no enclosing element sees it.
  void stop_propagation() { propagation_stopped_ = true; }

  void set_focus(std::uint64_t focus_id);
  void blur() { focused_ = 0; }
  [[nodiscard]] std::uint64_t focused() const { return focused_; }

  // The system's light or dark appearance, read without a system call.
  [[nodiscard]] Appearance appearance() const {
    return appearance_source_ ? appearance_source_() : Appearance::Light;
  }
  void set_appearance_source(std::function<Appearance()> source) { appearance_source_ = std::move(source); }

  // The cursor for the pointer's position.
  [[nodiscard]] Cursor cursor() const { return cursor_; }

  // The last frame's tree and what tests ask of it.
  [[nodiscard]] const Node* root() const { return root_.get(); }
  // The first element with the id, in paint order.
  [[nodiscard]] const Node* find(const ElementId& id) const;
  [[nodiscard]] std::optional<Rect> bounds_of(const ElementId& id) const;
  [[nodiscard]] std::string layout_dump() const;
  // Presses and releases the left button at the centre of the element's visible part; false when the
  // element is not in the frame.
  bool simulate_click(const ElementId& id, int click_count = 1);
  // Ids repeated in the last frame (their paths); a debug build also stops on the first one.
  [[nodiscard]] const std::vector<std::string>& duplicate_ids() const { return duplicates_; }
  void set_assert_on_duplicate_ids(bool on) { assert_duplicates_ = on; }
  [[nodiscard]] bool is_hovered(const ElementId& id) const;

 private:
  struct HitArea {
    Rect rect;
    Node* node = nullptr;
    bool scrollbar = false;  // the scrollbar zone of `node`, above its content
  };
  // A scrollbar thumb being dragged: the scroll position follows the pointer from where it was pressed.
  struct ScrollDrag {
    std::shared_ptr<ScrollState> state;
    float start_y = 0;
    float start_offset = 0;
    float travel = 0;  // offset per pixel
  };

  void record_hit_areas(Node& n, Rect clip);
  std::vector<Node*> hit_test(Point p) const;
  // The scrollbar under `p` when nothing above it lies there.
  const HitArea* scrollbar_at(Point p) const;
  // Widens the scrollbar under the pointer and narrows the one it left.
  void update_hot_scrollbar();
  bool scrollbar_mouse_down(Point p);
  // Marks the elements under the pointer; asks for a frame when that changes a hover look.
  void update_hover(bool may_request = true);
  std::shared_ptr<ScrollState> scroll_state(std::uint64_t id_path);
  Node* focused_node() const;

  Size size_;
  RenderFn render_;
  std::shared_ptr<void> root_view_;
  std::type_index root_view_type_ = std::type_index(typeid(void));
  std::unique_ptr<Node> root_;
  std::vector<HitArea> hit_areas_;
  std::vector<Node*> hovered_;
  std::optional<Point> mouse_;
  std::optional<ScrollDrag> drag_;
  std::shared_ptr<ScrollState> hot_scrollbar_;
  std::unordered_set<std::uint64_t> pressed_;
  std::unordered_map<std::uint64_t, std::shared_ptr<ScrollState>> scrolls_;
  std::unordered_set<std::uint64_t> scrolls_seen_;
  std::unordered_set<std::uint64_t> ids_seen_;
  std::vector<std::string> duplicates_;
  bool assert_duplicates_;
  std::function<void()> frame_hook_;
  std::function<bool(const KeyEvent&)> key_hook_;
  std::function<Appearance()> appearance_source_;
  bool frame_requested_ = false;
  bool propagation_stopped_ = false;
  bool dispatching_ = false;
  std::uint64_t focused_ = 0;
  std::uint64_t frames_ = 0;
  Cursor cursor_ = Cursor::Default;
  std::unique_ptr<PaintCache> paint_cache_;
};

}  // namespace vornacle::gui

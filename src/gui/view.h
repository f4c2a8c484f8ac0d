#pragma once
// Binding listeners to a view that the window owns. A listener holds the view weakly: once the view is
// gone (its window closed), the listener does nothing, and no failure is shown.
//
//   auto view = std::make_shared<Counter>();
//   div().id("add").on_click(update_view(view, [](Counter& c, const ClickEvent&, Window& w) {
//     ++c.count;
//     w.request_frame();
//   }))
#include <memory>
#include <utility>

namespace vornacle::gui {

// A listener that runs `step` on the view, with the listener's own arguments after it, while the view
// exists.
template <class V, class F>
[[nodiscard]] auto update_view(const std::shared_ptr<V>& view, F step) {
  return [weak = std::weak_ptr<V>(view), step = std::move(step)](auto&&... args) {
    if (const std::shared_ptr<V> v = weak.lock()) step(*v, std::forward<decltype(args)>(args)...);
  };
}

template <class V, class F>
[[nodiscard]] auto update_view(const std::weak_ptr<V>& view, F step) {
  return [weak = view, step = std::move(step)](auto&&... args) {
    if (const std::shared_ptr<V> v = weak.lock()) step(*v, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace vornacle::gui

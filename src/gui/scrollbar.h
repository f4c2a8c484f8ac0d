#pragma once
// The slim overlay scrollbar of a scroll container (a list, or an element that scrolls its content).
//
// It lies over the right edge of the container's padding box, takes no room from the layout and shows
// only when there is something to scroll. It widens while the pointer is over it or its thumb is
// dragged. The window routes presses in its zone to it before the elements under it: a press on the
// thumb drags it, a press on the track beside the thumb moves one page towards the press.
#include <optional>

#include "gui/element.h"
#include "gui/style.h"

class QPainter;

namespace vornacle::gui {

inline constexpr float kScrollbarSlim = 6;   // thumb width at rest
inline constexpr float kScrollbarWide = 10;  // thumb width under the pointer
inline constexpr float kScrollbarInset = 2;  // from the container's edges
inline constexpr float kScrollbarMinThumb = 24;

struct ScrollbarGeometry {
  Rect zone;         // where presses belong to the scrollbar: the strip of the wide thumb and its inset
  Rect track;        // where the thumb moves
  Rect thumb;        // as drawn now (slim or wide)
  float travel = 0;  // scroll offset per pixel of thumb movement
};

// The scrollbar of `n` as last laid out, or nothing when `n` does not scroll or has nothing to scroll.
[[nodiscard]] std::optional<ScrollbarGeometry> scrollbar_geometry(const Node& n);

// Paints the scrollbar of `n`, if it has one, in `colour` (the thumb at rest).
void paint_scrollbar(QPainter& painter, const Node& n, const Hsla& colour);

}  // namespace vornacle::gui

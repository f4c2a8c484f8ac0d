#pragma once
// The gallery: one page of the framework's own pieces, drawn through the whole stack: flex layout
// (rows, columns, wrap, gaps, alignment), text runs (faces, sizes, ellipsis, alignment), every icon shape,
// borders, shadows, group opacity, images, a scroll container, and a 5,000-row uniform list inside a
// clipped panel with a layered shadow. It uses a small neutral colour set of its own, light or dark; the
// window's building blocks and palettes are drawn by the window's gallery. The gallery program, the
// picture test and the frame benchmark all draw this page.
#include <QImage>
#include <cstddef>

#include "gui/element.h"
#include "gui/window.h"

namespace vornacle::gui::gallery {

// The page's colours: greys, one accent, and how dark a shadow is (dark surfaces need more).
struct Colours {
  Hsla bg, surface, raised, text, soft, faint, line, strong_line, hover, selected, accent;
  float shadow = 0;
};

[[nodiscard]] Colours colours(bool dark);

inline constexpr std::size_t kListRows = 5000;

struct Page {
  bool dark = false;
  ScrollHandle list_scroll;
  ScrollHandle page_scroll;
  ScrollHandle box_scroll;  // the scroll container sample
  FocusHandle focus;
  std::size_t rows_built = 0;  // rows the list asked for in the last frame

  [[nodiscard]] AnyElement render(Window& window);
};

}  // namespace vornacle::gui::gallery

namespace vornacle::gui::gallery {

// The gallery at 1200 x 800 logical pixels with the list scrolled to row 2,500, the scroll sample part
// way down and the pointer over a list row (to show a hover refinement), drawn at `scale` device pixels
// per logical pixel.
[[nodiscard]] QImage render_gallery(bool dark, float scale = 1);

}  // namespace vornacle::gui::gallery

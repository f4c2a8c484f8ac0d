#pragma once
// The gallery: one page of sample elements that goes through the whole stack (every style property,
// the window's building-block shapes, a layered shadow over a clipped list, and a 5,000-row uniform
// list), in the light or the dark palette. The gallery program, the picture test and the frame
// benchmark all draw this page.
#include <QImage>
#include <cstddef>

#include "gui/element.h"
#include "gui/window.h"

namespace vornacle::gui::gallery {

struct Palette {
  Hsla bg, panel, text, subtext, muted, border, border_strong, hover, highlight, green, yellow, red;
};

[[nodiscard]] Palette light_palette();
[[nodiscard]] Palette dark_palette();

inline constexpr std::size_t kListRows = 5000;

struct Page {
  bool dark = false;
  ScrollHandle list_scroll;
  ScrollHandle page_scroll;
  FocusHandle focus;
  std::size_t rows_built = 0;  // rows the list asked for in the last frame
  std::size_t clicks = 0;

  [[nodiscard]] AnyElement render(Window& window);
};

}  // namespace vornacle::gui::gallery

namespace vornacle::gui::gallery {

// The gallery at 1200 x 800 logical pixels with the list scrolled to row 2,500 and the pointer over the
// secondary button (to show a hover refinement), drawn at `scale` device pixels per logical pixel.
[[nodiscard]] QImage render_gallery(bool dark, float scale = 1);

}  // namespace vornacle::gui::gallery

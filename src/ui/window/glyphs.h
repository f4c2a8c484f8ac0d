#pragma once
// The few symbols the window shows that the bundled fonts lack, drawn as shapes so that no glyph
// falls back to a system font: the check mark of a checkbox and the search magnifier.
#include "gui/element.h"
#include "gui/style.h"

namespace vornacle::ui {

// A check mark filling a square of `size` logical pixels, stroked in `colour`.
[[nodiscard]] gui::AnyElement check_glyph(gui::Hsla colour, float size);
// A short horizontal bar (the "some selected" mark), `width` wide, in `colour`.
[[nodiscard]] gui::AnyElement dash_glyph(gui::Hsla colour, float width);
// A magnifier filling a square of `size` logical pixels, stroked in `colour`.
[[nodiscard]] gui::AnyElement search_glyph(gui::Hsla colour, float size);

}  // namespace vornacle::ui

#pragma once
// The few symbols the window shows that the bundled fonts lack, drawn as vector shapes (gui/icon.h)
// so that no glyph falls back to a system font: the check mark and the dash of a checkbox and the
// search magnifier.
#include "gui/element.h"
#include "gui/style.h"

namespace vornacle::ui {

// A check mark filling a square of `size` logical pixels, in `colour`.
[[nodiscard]] gui::AnyElement check_glyph(gui::Hsla colour, float size);
// The "some selected" bar, in a square of `size` logical pixels, in `colour`.
[[nodiscard]] gui::AnyElement dash_glyph(gui::Hsla colour, float size);
// A magnifier filling a square of `size` logical pixels, in `colour`.
[[nodiscard]] gui::AnyElement search_glyph(gui::Hsla colour, float size);

}  // namespace vornacle::ui

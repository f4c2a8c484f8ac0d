/*
 * Builds icon elements from a shape, a colour and a pixel size: the three public functions pick
 * the shape, and one shared helper stops a tight flex row from squeezing it.
 */
#include "ui/window/glyphs.h"

#include "gui/icon.h"

namespace vornacle::ui {

namespace {

gui::AnyElement shape(gui::IconShape s, gui::Hsla colour, float size) {
  return gui::icon(s).size(gui::px(size)).flex_shrink_0().text_colour(colour);
}

}  // namespace

gui::AnyElement check_glyph(gui::Hsla colour, float size) {
  return shape(gui::IconShape::Check, colour, size);
}

gui::AnyElement dash_glyph(gui::Hsla colour, float size) {
  return shape(gui::IconShape::Dash, colour, size);
}

gui::AnyElement search_glyph(gui::Hsla colour, float size) {
  return shape(gui::IconShape::Search, colour, size);
}

}  // namespace vornacle::ui

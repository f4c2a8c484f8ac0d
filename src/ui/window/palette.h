#pragma once
// The window's two colour sets and the choice between them.
#include <string_view>
#include <vector>

#include "gui/style.h"
#include "gui/window.h"

namespace vornacle::ui {

// The twelve colours of the theme in effect, built anew on every frame and handed to every builder.
struct Palette {
  gui::Hsla bg;             // window background; label of primary buttons
  gui::Hsla panel;          // raised surfaces (the search box, the filter palette)
  gui::Hsla text;           // default text; fill of primary buttons
  gui::Hsla subtext;        // secondary text
  gui::Hsla muted;          // quiet text: placeholders, counts
  gui::Hsla border;         // lines between the window's bands and columns
  gui::Hsla border_strong;  // outlines of secondary buttons, key caps and checkboxes
  gui::Hsla hover;          // background under the pointer
  gui::Hsla highlight;      // focused row, highlighted suggestion, chips
  gui::Hsla green;          // success, the "Suggested" group
  gui::Hsla yellow;         // the "Check before clearing" group
  gui::Hsla red;            // errors and destructive actions

  // The dark set is the one whose background is dark.
  [[nodiscard]] bool dark() const { return bg.l < 0.5f; }
};

[[nodiscard]] Palette light_palette();
[[nodiscard]] Palette dark_palette();
[[nodiscard]] inline Palette palette_for(bool dark) {
  return dark ? dark_palette() : light_palette();
}

// The theme in effect: "dark" and "light" (exactly) win; anything else follows the window.
[[nodiscard]] bool theme_is_dark(std::string_view mode, gui::Appearance appearance);

// The drop shadow of a surface that lies above the window background. A dark background swallows a
// faint shadow, so the dark set uses a deeper one with a tighter falloff.
[[nodiscard]] std::vector<gui::BoxShadow> raised_shadow(const Palette& p);

}  // namespace vornacle::ui

/*
 * Holds the two fixed colour sets, picks between them and derives a raised surface's shadow from
 * the set in hand. Both sets are filled by position, so their values must follow the order of
 * Palette's fields.
 */
#include "ui/window/palette.h"

namespace vornacle::ui {

using gui::rgb;

Palette light_palette() {
  return {rgb(0xeff1f5), rgb(0xe6e9ef), rgb(0x4c4f69), rgb(0x5c5f77), rgb(0x7c7f93), rgb(0xdce0e8),
          rgb(0xbcc0cc), rgb(0xe6e9ef), rgb(0xdce3f5), rgb(0x40a02b), rgb(0xdf8e1d), rgb(0xd20f39)};
}

Palette dark_palette() {
  return {rgb(0x1e1e2e), rgb(0x181825), rgb(0xcdd6f4), rgb(0xbac2de), rgb(0x7f849c), rgb(0x313244),
          rgb(0x45475a), rgb(0x262637), rgb(0x2b2d45), rgb(0xa6e3a1), rgb(0xf9e2af), rgb(0xf38ba8)};
}

bool theme_is_dark(std::string_view mode, gui::Appearance appearance) {
  if (mode == "dark") return true;
  if (mode == "light") return false;
  // A mode in another letter case, such as "Dark", also ends up here.
  return appearance == gui::Appearance::Dark;
}

std::vector<gui::BoxShadow> raised_shadow(const Palette& p) {
  if (p.dark()) {
    return {{gui::black().alpha(0.45f), {0, 2}, 6, -1}, {gui::black().alpha(0.25f), {0, 8}, 20, -4}};
  }
  return {{gui::black().alpha(0.05f), {0, 1}, 2, 0}, {gui::black().alpha(0.06f), {0, 6}, 16, -4}};
}

}  // namespace vornacle::ui

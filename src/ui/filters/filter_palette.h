#pragma once
// The filter palette: the panel under the search box through which a chip is added or replaced, with
// its key hints and buttons and the counted suggestions, over a dimmed backdrop that closes it.
#include <cstddef>
#include <memory>
#include <vector>

#include "gui/element.h"
#include "gui/window.h"
#include "ui/core/vornacle.h"
#include "ui/window/palette.h"

namespace vornacle::ui {

// The overlay (backdrop, centre column and panel), placed in the window root below the header band.
[[nodiscard]] gui::AnyElement render_filter_palette(Vornacle& view, const Palette& p, gui::Window& window);

// The panel: `hints` (the key-hint row) over the suggestion list, or the text shown when it is empty.
[[nodiscard]] gui::AnyElement render_suggestions(Vornacle& view, gui::AnyElement hints, const Palette& p,
                                                 gui::Window& window);

// Rows [first, last) of the suggestion list ("sug", i); every position must name a suggestion.
[[nodiscard]] std::vector<gui::AnyElement> render_suggestion_rows(Vornacle& view, std::size_t first,
                                                                  std::size_t last, const Palette& p);

// The backdrop's left-button press: runs ui::on_palette_backdrop on the view while it lives.
[[nodiscard]] gui::MouseDownListener palette_backdrop_listener(std::weak_ptr<Vornacle> view);
// The panel's left-button press: goes no further, so the backdrop never sees a press on the panel.
[[nodiscard]] gui::MouseDownListener stop_click_propagation();
// Closes the palette, ends editing, empties the typed text and gives the keyboard back to the window.
void on_palette_backdrop(Vornacle& view, const gui::MouseDownEvent& event, gui::Window& window);

}  // namespace vornacle::ui

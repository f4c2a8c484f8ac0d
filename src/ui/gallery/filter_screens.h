#pragma once
// The filters in fixed states, drawn through the real render of the main view: the palette open with
// suggestions of every kind, a chip being edited, and results narrowed by two chips. For the ui
// gallery program, the filter picture test and the frame benchmark.
#include <QImage>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/gallery/screens.h"

namespace vornacle::ui::gallery {

// "filter-palette", "filter-typed", "filter-editing", "filter-editing-typed", "filter-results".
[[nodiscard]] const std::vector<std::string_view>& filter_screen_names();

// A main view with the results of the results screen in the filter state of screen `name`.
[[nodiscard]] std::shared_ptr<Vornacle> filter_view(std::string_view name, bool dark, const Fixture& fixture);

// Filter screen `name` at 1200 x 800 logical pixels.
[[nodiscard]] QImage render_filter_screen(std::string_view name, bool dark, const Fixture& fixture,
                                          float scale = 1);

}  // namespace vornacle::ui::gallery

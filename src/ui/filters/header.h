#pragma once
// The header across the top of the main window: logo and title, the search box with the filter chips,
// and the "Settings" link with Scan or Stop.
#include <cstddef>

#include "gui/element.h"
#include "ui/core/model/chip.h"
#include "ui/core/model/suggestions.h"
#include "ui/core/vornacle.h"
#include "ui/filters/filter_palette.h"  // drawn under the search box
#include "ui/window/palette.h"

namespace vornacle::ui {

// The header bar ("header") and its controls.
[[nodiscard]] gui::AnyElement render_header(Vornacle& view, const Palette& p);

// Chip `index` of the search box: its label (or the text typed over it while it is edited), its kind
// and its remove button.
[[nodiscard]] gui::AnyElement render_chip(const FilterChip& chip, std::size_t index, Vornacle& view,
                                          const Palette& p);

}  // namespace vornacle::ui

#pragma once
// The pieces of the main window's frame, each built from the main view and the frame's palette by the
// frame function of render.cpp, which ui::Vornacle::render calls. None keeps state; every click goes
// to a handler of ui/core/handlers.h.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "gui/element.h"
#include "gui/window.h"
#include "scanner/scan_item.h"
#include "ui/core/vornacle.h"
#include "ui/window/palette.h"

namespace vornacle::ui {

// The results list's row processor: one element per visible row in [first, last).
[[nodiscard]] std::vector<gui::AnyElement> render_list_rows(Vornacle& view, std::size_t first,
                                                            std::size_t last, const Palette& p);
// One visible row: a group header or an item.
[[nodiscard]] gui::AnyElement render_list_row(Vornacle& view, std::size_t row, const Palette& p);

// The details pane of the focused item (or its empty state).
[[nodiscard]] gui::AnyElement render_details(Vornacle& view, const Palette& p);
// One action line of the details pane: the label, then a key cap per key.
[[nodiscard]] gui::Stateful action_row(std::string_view id, std::string label,
                                       const std::vector<std::string>& keys, const Palette& p);
// How an item comes back after it is cleared ("npm install", "refills on next install").
[[nodiscard]] std::string rebuild_hint(const scanner::ScanItem& item);

// The update banner while an update is offered (and "Later" was not pressed) or installs; else none.
[[nodiscard]] gui::AnyElement render_update_banner(Vornacle& view, const Palette& p);
// The notice line while there is a notice; else none.
[[nodiscard]] gui::AnyElement render_notice_line(const Vornacle& view, const Palette& p);
// The status bar: the selection count, the clearing mode and the Clear button.
[[nodiscard]] gui::AnyElement render_status_bar(Vornacle& view, const Palette& p);

// The first page of a fresh window.
[[nodiscard]] gui::AnyElement render_welcome_page(Vornacle& view, const Palette& p);
// The page after a scan that found nothing.
[[nodiscard]] gui::AnyElement render_empty_page(Vornacle& view, const Palette& p);
// The line in place of an empty results list: the folder being walked, or that the filters hide all.
[[nodiscard]] gui::AnyElement render_list_placeholder(const Vornacle& view, const Palette& p);

}  // namespace vornacle::ui

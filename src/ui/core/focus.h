#pragma once
// What the handlers and the keyboard share: the folder pickers and the check of the focused item.
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "ui/core/vornacle.h"

namespace vornacle::ui {

// The row when its item is still on disk (links followed), else none.
[[nodiscard]] std::optional<ResultRow> focused_row_if_exists(std::optional<ResultRow> row);

// Opens the folder picker and returns at once; once folders are picked, runs `picked` on the view
// while it lives. A cancelled or failed picker changes nothing.
void pick_folders(Vornacle& view, std::function<void(Vornacle&, std::vector<std::filesystem::path>)> picked);
// Scans the picked folders as picked, without the shared locations.
void scan_picked_folders(Vornacle& view, std::vector<std::filesystem::path> folders);
// Adds each picked folder not yet among the settings' folders, saves, drops the preview.
void add_picked_folders(Vornacle& view, std::vector<std::filesystem::path> folders);

}  // namespace vornacle::ui

#pragma once
// Clearing what a scan found: to the Recycle Bin (the Trash), permanently, or by an item's command.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scanner/scan_item.h"

namespace vornacle::scanner {

// Empty when the item was cleared, else a short text saying why not.
using ClearOutcome = std::optional<std::string>;

// One outcome per item, in item order; never stops early.
[[nodiscard]] std::vector<ClearOutcome> clear_items(const std::vector<ScanItem>& items, bool permanent);

struct RemovedPath {
  std::filesystem::path path;
  ClearOutcome outcome;
};
[[nodiscard]] RemovedPath remove_path(const std::filesystem::path& path, bool permanent);

// The one-line text of a command item's command ("docker image prune -a -f"); none for a path item.
[[nodiscard]] std::optional<std::string> command_text(const ScanItem& item);

// Collects, in row order, copies of the items of the selected rows. Rows are anything with `item`
// and `selected` members (the window's result rows).
template <typename Rows>
[[nodiscard]] std::vector<ScanItem> selected_items(const Rows& rows) {
  std::vector<ScanItem> items;
  for (const auto& row : rows) {
    if (row.selected) items.push_back(row.item);
  }
  return items;
}

}  // namespace vornacle::scanner

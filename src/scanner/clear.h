#pragma once
// Clearing what a scan found: to the Recycle Bin (the Trash), permanently, or by an item's command.
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/result.h"
#include "scanner/scan_item.h"

namespace vornacle::scanner {

// Done when the item was cleared, else a short text saying why not.
using ClearOutcome = platform::Status;

// One outcome per item, in item order. Once `stop` is requested the clearing ends before the next
// item (the one at hand is finished), and the outcomes cover only the items before it.
[[nodiscard]] std::vector<ClearOutcome> clear_items(const std::vector<ScanItem>& items, bool permanent,
                                                    const std::stop_token& stop = {});

// Moves one path to the Recycle Bin, or removes it permanently (a whole folder tree, never following a
// link; a read-only obstacle is cleared and the removal tried once more). Neither mode follows a link
// above the path, nor reaches into another file system mounted in it.
struct RemovedPath {
  std::filesystem::path path;
  ClearOutcome outcome;
};
[[nodiscard]] RemovedPath remove_path(const std::filesystem::path& path, bool permanent);

// The one-line text of a command item's command ("docker image prune -a -f"); none for a path item.
[[nodiscard]] std::optional<std::string> command_text(const ScanItem& item);

// One step over result rows (anything with `item` and `selected` members, such as the window's
// result rows): moves `position` past the next selected row and gives a copy of its item, or none
// once the rows are done. Start at 0 and call until none to collect the selection in row order.
template <typename Rows>
[[nodiscard]] std::optional<ScanItem> next_selected_item(const Rows& rows, std::size_t& position) {
  while (position < std::size(rows)) {
    const auto& row = rows[position++];
    if (row.selected) return row.item;
  }
  return std::nullopt;
}

}  // namespace vornacle::scanner

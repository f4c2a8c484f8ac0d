#include "cli/filter.h"

#include <algorithm>
#include <utility>

#include "scanner/scan.h"

namespace vornacle::cli {

bool keeps_item(const scanner::ScanItem& item, const Options& options, const scanner::KeptPaths& kept) {
  if (std::find(options.kinds.begin(), options.kinds.end(), item.kind) == options.kinds.end()) return false;
  if (item.bytes < options.min_size) return false;
  if (!options.clean) return true;

  if (item.review && !options.include_review) return false;
  if (item.uncommitted && !options.include_dirty) return false;
  // Shared items (caches, installers, Docker, ...) often have no age of their own; project items
  // without one have not shown that they are idle.
  if (item.idle_days) {
    if (*item.idle_days < options.older_than) return false;
  } else if (!scanner::is_shared_kind(item.kind)) {
    return false;
  }
  return !kept.holds(item);
}

std::vector<scanner::ScanItem> kept_items(std::vector<scanner::ScanItem> items, const Options& options,
                                          const scanner::KeptPaths& kept) {
  std::vector<scanner::ScanItem> result;
  for (auto& item : items) {
    if (keeps_item(item, options, kept)) result.push_back(std::move(item));
  }
  scanner::sort_items_by_size(result);
  return result;
}

}  // namespace vornacle::cli

#include "cli/filter.h"

#include <algorithm>
#include <utility>

#include "scanner/scan.h"

namespace vornacle::cli {

namespace {

// Everything but the kept paths, which need the item's path.
bool keeps_fields(const scanner::ScanItem& item, const Options& options) {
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
  return true;
}

}  // namespace

bool keeps_item(const scanner::ScanItem& item, const Options& options, const scanner::KeptPaths& kept) {
  return keeps_fields(item, options) && (!options.clean || !kept.holds(item.path));
}

std::deque<HeldItem> kept_items(std::deque<HeldItem> items, const Options& options,
                                const scanner::KeptPaths& kept) {
  std::erase_if(items, [&](const HeldItem& held) {
    return !keeps_fields(held.without_path(), options) ||
           (options.clean && kept.holds(std::filesystem::path(held.path())));
  });
  scanner::sort_by_size(items, [](const HeldItem& held) { return held.bytes(); });
  return items;
}

}  // namespace vornacle::cli

#pragma once
// Which found items the verb keeps. `scan` lists by kind and size alone; `clean` also wants the item
// idle long enough, not marked check-first or uncommitted (unless asked), and under no kept path.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "cli/options.h"
#include "scanner/roots.h"
#include "scanner/scan_item.h"

namespace vornacle::cli {

// `kept` holds Settings.keep; `scan` ignores it.
[[nodiscard]] bool keeps_item(const scanner::ScanItem& item, const Options& options,
                              const scanner::KeptPaths& kept);

// The kept items, in the order given, sorted largest first (stable).
[[nodiscard]] std::vector<scanner::ScanItem> kept_items(std::vector<scanner::ScanItem> items,
                                                        const Options& options,
                                                        const scanner::KeptPaths& kept);

}  // namespace vornacle::cli

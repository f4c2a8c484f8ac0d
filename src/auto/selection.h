#pragma once
// What an automatic cleaning run may clear: a scan of the chosen folders (or every drive), kept to
// the kinds, age and paths that the settings allow.
#include <filesystem>
#include <vector>

#include "auto/settings.h"
#include "scanner/drives.h"
#include "scanner/scan.h"
#include "scanner/scan_item.h"

namespace vornacle::autoclean {

// Where the selection's scan looks.
struct SelectionScan {
  std::vector<std::filesystem::path> roots;
  bool include_shared = false;
};

// The chosen folders alone when there are any; otherwise every drive by its mount path, with the
// shared locations only when installers may be cleared (installers are found only there).
[[nodiscard]] SelectionScan selection_scan(const Settings& settings,
                                           const std::vector<scanner::Drive>& drives);

// Whether automatic cleaning may clear the item: an allowed kind, not check-first, no uncommitted
// changes, a known idle age of at least `days`, and under no kept path.
[[nodiscard]] bool auto_clean_allows(const Settings& settings, const scanner::ScanItem& item);

// The items that auto_clean_allows, in their order.
[[nodiscard]] std::vector<scanner::ScanItem> filter_items(const Settings& settings,
                                                          std::vector<scanner::ScanItem> items);

// What one selection found: the items automatic cleaning may clear, largest first, and the roots that
// were never looked at (no worker thread could be started).
struct Selection {
  std::vector<scanner::ScanItem> items;
  std::vector<scanner::ScanFailure> failures;
};

// Scans (blocking until the scan is done) and returns what automatic cleaning may clear.
[[nodiscard]] Selection select(const Settings& settings);
// The items of select() alone, largest first.
[[nodiscard]] std::vector<scanner::ScanItem> select_items(const Settings& settings);

}  // namespace vornacle::autoclean

/*
 * Decides what an unattended run may clear, by scanning and then filtering. The settings pick the
 * roots, the scan's progress is drained into one list until it reports done, and that list is
 * filtered and then sorted by size. The single-item check and the list filter share one rule, so
 * they can't disagree.
 */
#include "auto/selection.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>

#include "scanner/roots.h"

namespace vornacle::autoclean {
namespace {

using scanner::ItemKind;

// The kinds automatic cleaning can ever clear, each with the setting that allows it. Package caches,
// Docker data, emulator images and toolchains are never cleared unattended.
struct AutoCleanKind {
  ItemKind kind;
  // Points at a member of Settings, so the table stays constant while the value is read from
  // whichever settings are passed in.
  bool Settings::*allowed;
};
constexpr std::array<AutoCleanKind, 4> AUTO_CLEAN_KINDS = {{
    {ItemKind::Deps, &Settings::deps},
    {ItemKind::Build, &Settings::builds},
    {ItemKind::Cache, &Settings::caches},
    {ItemKind::Installer, &Settings::installers},
}};

constexpr std::chrono::milliseconds POLL_INTERVAL{200};

bool kind_allowed(const Settings& settings, ItemKind kind) {
  return std::any_of(AUTO_CLEAN_KINDS.begin(), AUTO_CLEAN_KINDS.end(),
                     [&](const AutoCleanKind& rule) { return rule.kind == kind && settings.*rule.allowed; });
}

bool allows(const Settings& settings, const scanner::KeptPaths& kept, const scanner::ScanItem& item) {
  if (!kind_allowed(settings, item.kind)) return false;
  if (item.review || item.uncommitted) return false;
  // An unknown idle age is refused even when days is 0. With days at 30, an item idle for 29 days
  // is refused and one idle for 30 passes.
  if (!item.idle_days || *item.idle_days < settings.days) return false;
  return !kept.holds(item);
}

}  // namespace

SelectionScan selection_scan(const Settings& settings, const std::vector<scanner::Drive>& drives) {
  // Chosen folders turn the shared locations off even when installers are allowed.
  if (!settings.folders.empty()) return {settings.folders, false};
  SelectionScan scan;
  scan.roots.reserve(drives.size());
  for (const scanner::Drive& drive : drives) scan.roots.push_back(drive.mount);
  scan.include_shared = settings.installers;
  return scan;
}

bool auto_clean_allows(const Settings& settings, const scanner::ScanItem& item) {
  return allows(settings, scanner::KeptPaths(settings.keep), item);
}

std::vector<scanner::ScanItem> filter_items(const Settings& settings, std::vector<scanner::ScanItem> items) {
  // Built once for the whole list, where auto_clean_allows builds it anew for each item.
  const scanner::KeptPaths kept(settings.keep);
  std::erase_if(items, [&](const scanner::ScanItem& item) { return !allows(settings, kept, item); });
  return items;
}

Selection select(const Settings& settings) {
  // Drives are listed only when no folder is chosen; the empty list is never read, because
  // selection_scan returns the folders first.
  const SelectionScan where = settings.folders.empty() ? selection_scan(settings, scanner::list_drives())
                                                       : selection_scan(settings, {});
  const scanner::ScanHandle scan = scanner::start_scan(where.roots, where.include_shared);

  // Items are kept as the scan delivers them, so that equal sizes stay in that order after the sort.
  std::vector<scanner::ScanItem> found;
  Selection selection;
  for (;;) {
    scanner::ScanProgress progress = scanner::wait_for_progress(*scan.state, POLL_INTERVAL);
    std::move(progress.items.begin(), progress.items.end(), std::back_inserter(found));
    std::move(progress.failures.begin(), progress.failures.end(), std::back_inserter(selection.failures));
    // Checked after both moves, so whatever arrives together with the done flag is still kept.
    if (progress.done) break;
  }

  selection.items = filter_items(settings, std::move(found));
  scanner::sort_items_by_size(selection.items);
  return selection;
}

std::vector<scanner::ScanItem> select_items(const Settings& settings) {
  // Drops the failures, so an empty result here doesn't tell an unscanned root from one with
  // nothing to clear.
  return select(settings).items;
}

}  // namespace vornacle::autoclean

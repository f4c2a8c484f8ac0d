#pragma once
// The folder walk of one root: finds the project folders the rules recognise, has them measured on the
// measuring pool, and pushes their items in the order it found them, each once it is complete.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scanner/project_age.h"
#include "scanner/rules.h"
#include "scanner/scan.h"
#include "scanner/sizes.h"

namespace vornacle::scanner {

// Recognised folders below this size are dropped silently.
inline constexpr std::uint64_t SMALLEST_ITEM_BYTES = 1'048'576;
// Progress is reported once per this many listed folders, so that the shared lock stays out of the walk.
inline constexpr std::uint64_t FOLDERS_PER_PROGRESS = 256;

// Walks `root`, which start_scan has made canonical: links below it are never followed. The folders
// of `inner_roots` (other roots of the scan inside this one, see plan_roots) are left to their own
// walks. The recognised folders are measured on the process's measuring pool
// (MeasuringPool::shared()); the walk returns after its last item is pushed.
void walk_root(const std::filesystem::path& root, const std::vector<std::filesystem::path>& inner_roots,
               SharedScanState& state, const CancelFlag& cancel);

class MeasuringPool;

// What tests change in a walk.
struct WalkHooks {
  // Called on the measuring thread just before a recognised folder is measured.
  std::function<void(const std::filesystem::path& folder)> before_measuring;
};
// The same, measuring on `pool` (a pool without threads measures on the walk's own thread).
void walk_root(const std::filesystem::path& root, const std::vector<std::filesystem::path>& inner_roots,
               SharedScanState& state, const CancelFlag& cancel, MeasuringPool& pool, const WalkHooks& hooks);

// Why an item is listed, and whether it may be pre-selected (before its repository's changes are asked).
struct ItemVerdict {
  std::string reason;
  bool candidate = false;
};
[[nodiscard]] ItemVerdict judge_item(const ProjectRule& rule, const ProjectAge& age);

// The item of a recognised project folder measured at `size`: its label is the folder's name, its
// reason the verdict, and a candidate in a repository with uncommitted changes is left unselected.
[[nodiscard]] ScanItem project_item(std::filesystem::path path, const FolderSize& size,
                                    const ProjectRule& rule, const ProjectAge& age, bool uncommitted);

inline constexpr std::string_view UNCOMMITTED_REASON = "Repo has uncommitted changes; left unselected";

}  // namespace vornacle::scanner

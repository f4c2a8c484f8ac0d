/*
 * Builds the list of drives to scan from what the platform layer reports. list_drives takes the
 * mounted volumes and turns to the probed roots only when no usable volume is left, so the two
 * sources are never mixed.
 */
#include "scanner/drives.h"

#include <algorithm>

#include "platform/text.h"

namespace vornacle::scanner {

std::vector<Drive> drives_from_volumes(const std::vector<platform::Volume>& volumes) {
  std::vector<Drive> drives;
  for (const auto& volume : volumes) {
    // A card reader without a card reports a size of 0.
    if (volume.total == 0) continue;
    // The first volume reported for a mount point wins; a later one is dropped along with its name
    // and sizes.
    if (std::any_of(drives.begin(), drives.end(),
                    [&](const Drive& taken) { return platform::same_path(taken.mount, volume.mount); })) {
      continue;
    }
    std::string label = volume.name;
    if (label.empty()) label = volume.removable ? "External" : "Local disk";
    drives.push_back({volume.mount, std::move(label), volume.total, volume.available, volume.removable});
  }
  if (drives.size() > 1) sort_drives(drives);
  return drives;
}

std::vector<Drive> drives_from_probe(const std::vector<platform::ProbedRoot>& roots) {
  std::vector<Drive> drives;
  for (const auto& root : roots) {
    // Both sizes are 0 in this list, so code that works out a share of the total must allow for
    // that.
    drives.push_back({root.root, root.main ? "Local disk" : "External", 0, 0, !root.main});
  }
  return drives;
}

std::vector<Drive> list_drives() {
  std::vector<Drive> drives = drives_from_volumes(platform::list_volumes());
  if (!drives.empty()) return drives;
  return drives_from_probe(platform::probe_drive_roots());
}

void sort_drives(std::vector<Drive>& drives) {
  std::stable_sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
    if (a.external != b.external) return !a.external;
    return a.mount.compare(b.mount) < 0;
  });
}

// Text made up of nothing but backslashes comes back empty.
std::string format_mount_point(const std::filesystem::path& mount) {
  std::string text = platform::path_text(mount);
  while (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

}  // namespace vornacle::scanner

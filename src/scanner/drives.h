#pragma once
// The drives a scan of "every drive" walks.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/volumes.h"

namespace vornacle::scanner {

struct Drive {
  std::filesystem::path mount;  // the mount point as the system reports it; used as a scan root
  std::string label;            // the volume's name, else "External" or "Local disk"
  std::uint64_t total = 0;
  std::uint64_t available = 0;
  bool external = false;
};

// Internal drives first, then removable ones, each in mount-path order. Reads the system afresh.
[[nodiscard]] std::vector<Drive> list_drives();
void sort_drives(std::vector<Drive>& drives);
// The drive list from the system's volumes: volumes of size 0 and repeated mount points left out,
// sorted when more than one remains.
[[nodiscard]] std::vector<Drive> drives_from_volumes(const std::vector<platform::Volume>& volumes);
// The stand-in list from the probed drive roots, in probe order: the main root is the "Local disk".
[[nodiscard]] std::vector<Drive> drives_from_probe(const std::vector<platform::ProbedRoot>& roots);
// The mount point as text with every trailing backslash removed ("C:\" gives "C:").
[[nodiscard]] std::string format_mount_point(const std::filesystem::path& mount);

}  // namespace vornacle::scanner

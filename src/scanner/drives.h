#pragma once
// The drives a scan of "every drive" walks.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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
// The mount point as text with every trailing backslash removed ("C:\" gives "C:").
[[nodiscard]] std::string format_mount_point(const std::filesystem::path& mount);

}  // namespace vornacle::scanner

#pragma once
// The drives a scan of "every drive" walks.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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

// How long a listing of the drives waits for each mount to report its sizes.
inline constexpr std::chrono::milliseconds MOUNT_ANSWER_LIMIT{3000};

// A listing of the drives: the drives, and the mount points left out because they did not answer in
// time (a network share whose server is gone, a FUSE mount whose daemon hangs), in the system's order.
struct DriveListing {
  std::vector<Drive> drives;
  std::vector<std::filesystem::path> silent;
};

// Asks one mounted file system for its volume (platform::probe_volume; tests hand in their own).
using VolumeProbe = std::function<std::optional<platform::Volume>(const platform::Mount&)>;

// The drives of `mounts`: each is probed on a thread of its own, and a probe that has not answered
// `limit` after the listing began leaves its mount out, in `silent`. Its thread is left to finish
// whenever the mount answers; while it has not, a later listing counts that mount as silent at once
// instead of starting another probe that would wait as well. When no drive is taken and none went
// silent, the letter probe stands in (probing letters would only wait on a silent drive again).
[[nodiscard]] DriveListing list_drives_of(const std::vector<platform::Mount>& mounts,
                                          const VolumeProbe& probe, std::chrono::milliseconds limit);
// The system's drives, with the system's probe and MOUNT_ANSWER_LIMIT. Reads the system afresh.
[[nodiscard]] DriveListing list_answering_drives();
// Internal drives first, then removable ones, each in mount-path order: list_answering_drives' drives.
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

#pragma once
// The system's volumes, for the drive list.
//
// Windows: GetLogicalDriveStringsW / FindFirstVolumeW with GetVolumePathNamesForVolumeNameW,
// GetVolumeInformationW, GetDiskFreeSpaceExW, GetDriveTypeW.
// Linux: /proc/self/mountinfo limited to real file systems (see mount_table.h) whose mount point is a
// folder, statvfs for the sizes (available: what an unprivileged user may use), the label from
// /dev/disk/by-label and removable from the disk's /sys/class/block/.../removable.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vornacle::platform {

struct Volume {
  std::filesystem::path mount;  // as the system reports it ("C:\" with its backslash, "/media/usb")
  std::string name;             // the volume's name as UTF-8 text, empty when it has none
  std::uint64_t total = 0;
  std::uint64_t available = 0;
  bool removable = false;
};

// A volume's mount point as the system's table lists it, and what can be learnt of it without asking
// the mounted file system itself (Linux: the label and the removable flag; Windows: nothing).
struct Mount {
  std::filesystem::path mount;
  std::string name;
  bool removable = false;
};

// The mount points of the volumes, in the system's order, read from the system's table alone: no call
// here waits on a mounted file system, so a mount whose server or daemon never answers cannot stall it.
[[nodiscard]] std::vector<Mount> list_mounts();

// The volume mounted there, asked of the file system itself (sizes; on Windows its name and drive type
// too). This may wait as long as the file system takes to answer, which for a network or FUSE mount can
// be for ever. None when the mount point is no folder or its sizes cannot be read.
[[nodiscard]] std::optional<Volume> probe_volume(const Mount& mount);

// Both of them in a row, on the calling thread. In the system's order; may hold duplicates and
// volumes of size 0 (the caller filters them).
[[nodiscard]] std::vector<Volume> list_volumes();

// The stand-in when list_volumes() reports nothing: the drive roots that exist. Windows probes the
// letters A to Z ("{}:\" whose attributes can be read), in letter order; POSIX gives "/" alone.
// `main` is true for C: and for "/".
struct ProbedRoot {
  std::filesystem::path root;
  bool main = false;
};
[[nodiscard]] std::vector<ProbedRoot> probe_drive_roots();

}  // namespace vornacle::platform

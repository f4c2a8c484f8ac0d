#include <sys/stat.h>
#include <sys/statvfs.h>

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_io.h"
#include "platform/mount_table.h"
#include "platform/text.h"
#include "platform/volumes.h"

namespace vornacle::platform {

namespace fs = std::filesystem;

namespace {

// Room for the mount table of a container host with thousands of mounts.
constexpr std::uint64_t MOUNT_TABLE_MAX_BYTES = 16 * 1024 * 1024;
// A sysfs attribute reports a page as its size, whatever it holds.
constexpr std::uint64_t SYSFS_FLAG_MAX_BYTES = 64 * 1024;

// The device a mount's source names, links resolved ("/dev/mapper/home" is a link to "/dev/dm-1").
// Only a source under /dev names one; resolving any other path (a FUSE archive's file, say) could wait
// on the very mount that does not answer.
std::optional<fs::path> device_of(const std::string& source) {
  if (!source.starts_with("/dev/")) return std::nullopt;
  std::error_code error;
  fs::path device = fs::canonical(source, error);
  if (error) return std::nullopt;
  return device;
}

struct DeviceLabel {
  fs::path device;
  std::string label;
};

// udev keeps one link per labelled file system in /dev/disk/by-label, named by the label with its
// unusual characters escaped. Read once per listing of the volumes, not once per volume.
std::vector<DeviceLabel> device_labels() {
  std::vector<DeviceLabel> labels;
  std::error_code error;
  for (fs::directory_iterator it("/dev/disk/by-label", error), end; !error && it != end;
       it.increment(error)) {
    std::error_code resolve_error;
    fs::path target = fs::canonical(it->path(), resolve_error);
    if (!resolve_error) {
      labels.push_back({std::move(target), to_text(unescape_label(it->path().filename().native()))});
    }
  }
  return labels;
}

// The first label naming the device, as the listing gives them; empty when none does.
std::string label_of(const fs::path& device, const std::vector<DeviceLabel>& labels) {
  for (const DeviceLabel& entry : labels) {
    if (entry.device == device) return entry.label;
  }
  return {};
}

// A partition's "removable" flag lives on its disk: /sys/class/block/sda1 has no such file, its parent
// folder /sys/class/block/sda1/.. (the disk sda) has.
bool removable(const fs::path& device) {
  const fs::path block = fs::path("/sys/class/block") / device.filename();
  std::error_code error;
  fs::path node = fs::canonical(block, error);
  if (error) return false;
  for (const fs::path& folder : {node, node.parent_path()}) {
    if (const std::optional<std::string> flag = read_file(folder / "removable", SYSFS_FLAG_MAX_BYTES)) {
      return !flag->empty() && flag->front() == '1';
    }
  }
  return false;
}

}  // namespace

std::vector<Mount> list_mounts() {
  std::vector<Mount> mounts;
  const std::optional<std::string> table = read_file("/proc/self/mountinfo", MOUNT_TABLE_MAX_BYTES);
  if (!table) return mounts;
  const std::vector<DeviceLabel> labels = device_labels();
  for (const MountEntry& entry : parse_mount_info(*table)) {
    if (!is_real_file_system(entry)) continue;
    Mount mount;
    mount.mount = entry.mount;
    if (const std::optional<fs::path> device = device_of(entry.source)) {
      mount.name = label_of(*device, labels);
      mount.removable = removable(*device);
    }
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

std::optional<Volume> probe_volume(const Mount& mount) {
  // Bind mounts of a single file (a container's /etc/hosts) are no drives.
  struct stat info {};
  if (stat(mount.mount.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  struct statvfs sizes {};
  if (statvfs(mount.mount.c_str(), &sizes) != 0) return std::nullopt;
  Volume volume;
  volume.mount = mount.mount;
  volume.name = mount.name;
  volume.total = static_cast<std::uint64_t>(sizes.f_blocks) * sizes.f_frsize;
  volume.available = static_cast<std::uint64_t>(sizes.f_bavail) * sizes.f_frsize;
  volume.removable = mount.removable;
  return volume;
}

std::vector<ProbedRoot> probe_drive_roots() {
  struct stat info {};
  if (stat("/", &info) != 0) return {};
  return {ProbedRoot{fs::path("/"), true}};
}

}  // namespace vornacle::platform

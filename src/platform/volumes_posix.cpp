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
std::optional<fs::path> device_of(const std::string& source) {
  if (source.empty() || source.front() != '/') return std::nullopt;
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

std::vector<Volume> list_volumes() {
  std::vector<Volume> volumes;
  const std::optional<std::string> table = read_file("/proc/self/mountinfo", MOUNT_TABLE_MAX_BYTES);
  if (!table) return volumes;
  const std::vector<DeviceLabel> labels = device_labels();
  for (const MountEntry& entry : parse_mount_info(*table)) {
    if (!is_real_file_system(entry)) continue;
    // Bind mounts of a single file (a container's /etc/hosts) are no drives.
    struct stat info {};
    if (stat(entry.mount.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    struct statvfs sizes {};
    if (statvfs(entry.mount.c_str(), &sizes) != 0) continue;
    Volume volume;
    volume.mount = entry.mount;
    volume.total = static_cast<std::uint64_t>(sizes.f_blocks) * sizes.f_frsize;
    volume.available = static_cast<std::uint64_t>(sizes.f_bavail) * sizes.f_frsize;
    if (const std::optional<fs::path> device = device_of(entry.source)) {
      volume.name = label_of(*device, labels);
      volume.removable = removable(*device);
    }
    volumes.push_back(std::move(volume));
  }
  return volumes;
}

std::vector<ProbedRoot> probe_drive_roots() {
  struct stat info {};
  if (stat("/", &info) != 0) return {};
  return {ProbedRoot{fs::path("/"), true}};
}

}  // namespace vornacle::platform

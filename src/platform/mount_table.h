#pragma once
// POSIX only: the mount table as Linux reports it in /proc/self/mountinfo, parsed from its text so
// that the rules can be checked on samples.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vornacle::platform {

struct MountEntry {
  std::string device;           // "major:minor"
  std::string root;             // the folder of the file system mounted here ("/" unless a bind mount)
  std::filesystem::path mount;  // the mount point, unescaped
  std::string type;             // "ext4", "tmpfs", "fuse.sshfs"
  std::string source;           // "/dev/sda1", "tmpfs", unescaped
};

// One entry per well-formed line, in the table's order; malformed lines are passed over.
[[nodiscard]] std::vector<MountEntry> parse_mount_info(std::string_view text);

// Whether the entry is a file system that holds the user's files: kernel, memory and container
// layers are left out ("overlay" only counts as the root file system).
[[nodiscard]] bool is_real_file_system(const MountEntry& entry);

// The octal escapes of the mount table ("\040" for a space) undone.
[[nodiscard]] std::string unescape_mount_field(std::string_view field);

// The hexadecimal escapes of udev's /dev/disk/by-label names ("\x20" for a space) undone.
[[nodiscard]] std::string unescape_label(std::string_view name);

}  // namespace vornacle::platform

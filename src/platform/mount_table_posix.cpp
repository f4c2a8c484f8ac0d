/*
 * Turns the text of the mount table into entries and judges which of them hold user files.
 * parse_mount_info cuts the text into lines and split_fields cuts each line at its spaces; only
 * then are the escapes undone, since a space restored earlier would split its field in two.
 * is_real_file_system then judges one finished entry at a time.
 */
#include <algorithm>
#include <string_view>

#include "platform/mount_table.h"

namespace vornacle::platform {

namespace {

// File systems that never hold a user's files: the kernel's views, memory file systems, container
// image layers and automounter placeholders.
constexpr std::string_view VIRTUAL_FILE_SYSTEMS[] = {
    "autofs",     "binfmt_misc", "bpf",      "cgroup",  "cgroup2",         "configfs",    "debugfs",
    "devpts",     "devtmpfs",    "efivarfs", "fusectl", "hugetlbfs",       "mqueue",      "nsfs",
    "overlay",    "proc",        "pstore",   "ramfs",   "rpc_pipefs",      "securityfs",  "selinuxfs",
    "squashfs",   "sysfs",       "tmpfs",    "tracefs", "fuse.gvfsd-fuse", "fuse.portal", "fuse.snapfuse",
    "fuse.lxcfs", "nfsd",        "zonefs",
};

// The views point into the caller's text and must not outlive it. A run of spaces counts as one
// separator, so no field is empty.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ') ++at;
    if (at > start) fields.push_back(line.substr(start, at - start));
  }
  return fields;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string unescape_mount_field(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Three octal digits must follow, the first at most 3 so that the value fits a byte: "\040"
    // gives 0 * 64 + 4 * 8 + 0 = 32, a space. Anything else is copied as it stands, backslash
    // included.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        text.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
        i += 3;
        continue;
      }
    }
    text.push_back(field[i]);
  }
  return text;
}

std::string unescape_label(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
      const int high = hex_value(name[i + 2]);
      const int low = hex_value(name[i + 3]);
      // "\x20" gives 2 * 16 + 0 = 32. A -1 from hex_value means no escape, and the backslash is
      // copied like any other character.
      if (high >= 0 && low >= 0) {
        text.push_back(static_cast<char>(high * 16 + low));
        i += 3;
        continue;
      }
    }
    text.push_back(name[i]);
  }
  return text;
}

std::vector<MountEntry> parse_mount_info(std::string_view text) {
  std::vector<MountEntry> entries;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // On a last line without a newline, end + 1 would wrap from npos to 0 and the loop would never
    // finish.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // "36 35 98:0 /root /mount options [optional fields...] - type source super-options"
    const std::vector<std::string_view> fields = split_fields(line);
    const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
    // The number of optional fields varies, so type and source are located from the dash, which
    // stands at index 6 when there are none.
    if (fields.size() < 6 || dash == fields.end() || dash - fields.begin() < 6 || fields.end() - dash < 3) {
      continue;
    }
    MountEntry entry;
    entry.device = std::string(fields[2]);
    entry.root = unescape_mount_field(fields[3]);
    entry.mount = std::filesystem::path(unescape_mount_field(fields[4]));
    entry.type = unescape_mount_field(dash[1]);
    entry.source = unescape_mount_field(dash[2]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool is_real_file_system(const MountEntry& entry) {
  // A container's root is an overlay of image layers, and the only place its files can be.
  if (entry.type == "overlay" && entry.mount == "/") return true;
  // A type missing from the list counts as real.
  return std::find(std::begin(VIRTUAL_FILE_SYSTEMS), std::end(VIRTUAL_FILE_SYSTEMS), entry.type) ==
         std::end(VIRTUAL_FILE_SYSTEMS);
}

}  // namespace vornacle::platform

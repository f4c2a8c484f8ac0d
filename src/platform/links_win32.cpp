#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "platform/links_win32.h"

#include <windows.h>
#include <winioctl.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/links.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

namespace {

// The reparse data layout is declared only by the driver kit's headers, so the offsets used here are
// our own, taken from the documented REPARSE_DATA_BUFFER. Every field is read with memcpy because the
// buffer carries no alignment promise beyond its start.
constexpr std::uint32_t TAG_SYMLINK = 0xA000000CU;
constexpr std::uint32_t TAG_MOUNT_POINT = 0xA0000003U;
constexpr std::uint32_t SYMLINK_RELATIVE = 0x00000001U;
constexpr DWORD GET_REPARSE_POINT = 0x000900A8U;  // FSCTL_GET_REPARSE_POINT
constexpr std::size_t MAXIMUM_REPARSE_DATA = 16 * 1024;

// Header: tag (4), data length (2), reserved (2); then the name offsets and lengths (2 each), a flags
// field (4) for symbolic links only, and the path buffer that the offsets are counted from.
constexpr std::size_t HEADER_SIZE = 8;
constexpr std::size_t NAMES_SIZE = 8;
constexpr std::size_t SYMLINK_FLAGS_SIZE = 4;

struct ReparseNames {
  std::uint16_t substitute_offset = 0;
  std::uint16_t substitute_length = 0;
  std::uint16_t print_offset = 0;
  std::uint16_t print_length = 0;
};

template <typename T>
[[nodiscard]] bool read_field(const std::vector<unsigned char>& buffer, std::size_t at, std::size_t end,
                              T& value) {
  if (at > end || end - at < sizeof(T)) return false;
  std::memcpy(&value, buffer.data() + at, sizeof(T));
  return true;
}

// One name out of the path buffer; false when the offsets point outside the data.
[[nodiscard]] bool read_name(const std::vector<unsigned char>& buffer, std::size_t path_buffer,
                             std::size_t end, std::uint16_t offset, std::uint16_t length,
                             std::wstring& name) {
  if (length % sizeof(wchar_t) != 0) return false;
  const std::size_t start = path_buffer + offset;
  if (start > end || end - start < length) return false;
  name.resize(length / sizeof(wchar_t));
  if (length != 0) std::memcpy(name.data(), buffer.data() + start, length);
  return true;
}

// The NT form of a target ("\??\C:\dir", "\??\UNC\server\share") in the form Win32 calls take.
[[nodiscard]] std::wstring win32_form(std::wstring name) {
  static constexpr std::wstring_view NT_UNC = L"\\??\\UNC\\";
  static constexpr std::wstring_view NT_PREFIX = L"\\??\\";
  if (name.compare(0, NT_UNC.size(), NT_UNC) == 0) return L"\\\\" + name.substr(NT_UNC.size());
  if (name.compare(0, NT_PREFIX.size(), NT_PREFIX) == 0) return name.substr(NT_PREFIX.size());
  return name;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  [[nodiscard]] HANDLE get() const { return handle_; }
  [[nodiscard]] bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// FILE_FLAG_OPEN_REPARSE_POINT opens the link itself rather than its target; backup semantics are
// needed to open a folder at all. No access rights beyond reading attributes are asked for, so a
// link inside a folder we may not write is still readable.
HANDLE open_as_itself(const std::filesystem::path& path) {
  return CreateFileW(extended_path(path).c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// What a link's reparse data says: its tag, its flags (symbolic links only) and both names.
struct ReparseData {
  std::uint32_t tag = 0;
  std::uint32_t flags = 0;
  std::wstring substitute_name;
  std::wstring print_name;
};

// Reads the reparse data of an entry opened as itself; false when it is no symbolic link or
// mount point, or the data cannot be read.
bool read_reparse_data(HANDLE entry, ReparseData& data) {
  std::vector<unsigned char> buffer(MAXIMUM_REPARSE_DATA);
  DWORD returned = 0;
  if (!DeviceIoControl(entry, GET_REPARSE_POINT, nullptr, 0, buffer.data(), static_cast<DWORD>(buffer.size()),
                       &returned, nullptr)) {
    return false;
  }
  const std::size_t end = returned;

  std::uint32_t& tag = data.tag;
  std::uint16_t data_length = 0;
  if (!read_field(buffer, 0, end, tag) || !read_field(buffer, 4, end, data_length)) return false;
  if (tag != TAG_SYMLINK && tag != TAG_MOUNT_POINT) return false;
  const std::size_t data_end = HEADER_SIZE + data_length < end ? HEADER_SIZE + data_length : end;

  ReparseNames names;
  if (!read_field(buffer, HEADER_SIZE + 0, data_end, names.substitute_offset) ||
      !read_field(buffer, HEADER_SIZE + 2, data_end, names.substitute_length) ||
      !read_field(buffer, HEADER_SIZE + 4, data_end, names.print_offset) ||
      !read_field(buffer, HEADER_SIZE + 6, data_end, names.print_length)) {
    return false;
  }
  std::uint32_t& flags = data.flags;
  std::size_t path_buffer = HEADER_SIZE + NAMES_SIZE;
  if (tag == TAG_SYMLINK) {
    if (!read_field(buffer, path_buffer, data_end, flags)) return false;
    path_buffer += SYMLINK_FLAGS_SIZE;
  }

  std::wstring& print_name = data.print_name;
  std::wstring& substitute_name = data.substitute_name;
  if (!read_name(buffer, path_buffer, data_end, names.print_offset, names.print_length, print_name) ||
      !read_name(buffer, path_buffer, data_end, names.substitute_offset, names.substitute_length,
                 substitute_name)) {
    return false;
  }
  return true;
}

}  // namespace

bool is_volume_mount_point(HANDLE entry) {
  // A junction and a volume mount point share the tag; the target tells them apart.
  static constexpr std::wstring_view VOLUME = L"\\??\\Volume{";
  ReparseData data;
  return read_reparse_data(entry, data) && data.tag == TAG_MOUNT_POINT &&
         data.substitute_name.compare(0, VOLUME.size(), VOLUME) == 0;
}

std::optional<std::filesystem::path> read_link(const std::filesystem::path& path) {
  const Handle file(open_as_itself(path));
  ReparseData data;
  if (!file.valid() || !read_reparse_data(file.get(), data)) return std::nullopt;
  const std::wstring& print_name = data.print_name;
  const std::uint32_t flags = data.flags;
  std::wstring substitute_name = std::move(data.substitute_name);
  // The print name is what the user gave when making the link; the substitute name is the form the
  // system resolves, and the only one some tools fill in. A relative symbolic link stores the same
  // relative text in both.
  if (!print_name.empty()) return std::filesystem::path(print_name);
  if (substitute_name.empty()) return std::nullopt;
  if ((flags & SYMLINK_RELATIVE) != 0) return std::filesystem::path(substitute_name);
  return std::filesystem::path(win32_form(std::move(substitute_name)));
}

bool is_mount_point(const std::filesystem::path& path) {
  const Handle file(open_as_itself(path));
  return file.valid() && is_volume_mount_point(file.get());
}

}  // namespace vornacle::platform

#pragma once
// Windows only: where a path lives, checked by handle, for the operations that must act on the path
// that was given and nothing a link leads to (the permanent removal and the Recycle Bin). Included
// only by *_win32 files.
//
// Win32 opens a path by its text, which follows any link on the way. So each folder is opened as
// itself (FILE_FLAG_OPEN_REPARSE_POINT), refused when it is a link, and checked to be the child of the
// folder checked before it by file identity: its volume serial and file id (FileIdInfo) against the
// parent's volume and the id that the parent's own listing, read through the parent's handle, gives
// for that name. A folder on the way swapped for a link since it was checked fails that comparison.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vornacle::platform {

// ERROR_STOPPED_ON_SYMLINK, "The create operation stopped after reaching a symbolic link": the
// refusal when a folder on the way is a link (the SDK headers of the cross build lack the name).
constexpr DWORD LINK_ON_THE_WAY = 681;

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  [[nodiscard]] HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  void reset() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Opens an entry as itself, never following it, sharing everything so that another removal of the
// same tree can run beside this one.
[[nodiscard]] Handle open_entry(const std::wstring& path, DWORD access);

// What an open entry is, asked of its handle: the object that will be acted on, not a name.
struct Facts {
  DWORD attributes = 0;
  DWORD tag = 0;
};
[[nodiscard]] bool read_facts(HANDLE handle, Facts& facts);

// Symbolic links, junctions and volume mount points: reparse points whose tag has the name-surrogate bit.
[[nodiscard]] bool is_link(const Facts& facts);
[[nodiscard]] bool is_folder(const Facts& facts);

// Which file an open entry is: its volume's serial and its id on that volume.
struct Identity {
  std::uint64_t volume = 0;
  std::uint64_t id_low = 0;
  std::uint64_t id_high = 0;
};
[[nodiscard]] bool read_identity(HANDLE handle, Identity& identity);

// One entry of a folder's listing, with the id and attributes the listing gives it.
struct ListedEntry {
  std::wstring name;
  std::uint64_t id_low = 0;
  std::uint64_t id_high = 0;  // 0 where the listing gives 64-bit ids only
  DWORD attributes = 0;
};

// The entries of an open folder but "." and "..", read through its own handle; `again` lists it anew
// from its first entry. False (the error in GetLastError) when it cannot be listed to its end.
[[nodiscard]] bool list_entries(HANDLE folder, bool again, std::vector<ListedEntry>& entries);

// Whether the open entry `child` is the one listed as `listed` in the folder whose identity is `parent`;
// gives the child's own identity. Sets LINK_ON_THE_WAY as the last error when it is not, and leaves
// the failing call's own error when its identity cannot be read.
[[nodiscard]] bool is_child(HANDLE child, const Identity& parent, const ListedEntry& listed,
                            Identity& identity);

// Where a path lives: every folder above it, from the root of its drive or share down, opened as
// itself and checked to be a folder, no link, and the child of the folder checked before it.
// `error` is 0 when it worked, else the failing call's own error, or LINK_ON_THE_WAY.
struct Place {
  std::wstring path;  // the path's extended form
  std::wstring name;  // its last component
  Handle parent;      // the folder that holds it, open for listing
  Identity parent_identity;
  DWORD error = 0;
};
[[nodiscard]] Place open_place(const std::filesystem::path& path);

// The entry that the listing of `place.parent` gives for `place.name`; false (ERROR_FILE_NOT_FOUND or
// the listing's error as the last error) when it has none.
[[nodiscard]] bool listed_entry(const Place& place, ListedEntry& entry);

// find_mount_point() for a place already opened.
[[nodiscard]] std::optional<std::filesystem::path> find_mount_point_in(const Place& place);

}  // namespace vornacle::platform

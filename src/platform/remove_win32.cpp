#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/remove.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

namespace {

namespace fs = std::filesystem;

// ERROR_STOPPED_ON_SYMLINK, "The create operation stopped after reaching a symbolic link": the
// refusal when a folder on the way is a link (the SDK headers of the cross build lack the name).
constexpr DWORD LINK_ON_THE_WAY = 681;

// FileDispositionInfoEx and its flags (Windows 10 1607 and later), declared by the SDK only for newer
// targets than ours. POSIX semantics take the name away at once, even while another program still
// has the entry open, so that the folder above it can be removed right after.
constexpr auto DISPOSITION_EX = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD DISPOSITION_DELETE = 0x1;
constexpr DWORD DISPOSITION_POSIX_SEMANTICS = 0x2;
struct DispositionEx {
  DWORD flags;
};

// Every entry is opened as itself: a link is never followed, and is removed as the link. Handles
// share everything, so that another removal of the same tree can run beside this one; what keeps
// the removal inside the tree is the check of each entry's resolved path (below), and deleting
// through the handle that was checked.
constexpr DWORD SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD AS_ITSELF = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
constexpr DWORD ABOVE_ACCESS = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD REMOVE_ACCESS = DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD OPEN_UP_ACCESS = FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;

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

bool is_gone_error(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

Handle open_entry(const std::wstring& path, DWORD access) {
  return Handle(CreateFileW(path.c_str(), access, SHARING, nullptr, OPEN_EXISTING, AS_ITSELF, nullptr));
}

// What an open entry is, asked of its handle: the object that will be deleted, not a name.
struct Facts {
  DWORD attributes = 0;
  DWORD tag = 0;
};

bool read_facts(HANDLE handle, Facts& facts) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) return false;
  facts.attributes = info.FileAttributes;
  facts.tag = (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? info.ReparseTag : 0;
  return true;
}

// Symbolic links and junctions: reparse points whose tag has the name-surrogate bit.
bool is_link(const Facts& facts) {
  return (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(facts.tag);
}

bool is_folder(const Facts& facts) {
  return (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !is_link(facts);
}

// The path of an open entry as the system resolves it, every link on the way followed.
bool resolved_path(HANDLE handle, std::wstring& path) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return false;
    if (length < buffer.size()) {
      buffer.resize(length);
      path = std::move(buffer);
      return true;
    }
    buffer.assign(length + 1, L'\0');
  }
  return false;
}

std::wstring joined(const std::wstring& folder, const std::wstring& name) {
  return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

// Whether an open entry lies, as the system resolves it, right inside the folder whose resolved path
// is `folder`, under `name`: false when a folder on the way has become a link since it was checked.
// Both sides come from the same call, so drive mappings and letter case cannot tell them apart.
bool lies_in(HANDLE entry, const std::wstring& folder, const std::wstring& name, std::wstring& resolved) {
  if (!resolved_path(entry, resolved)) return false;
  const std::wstring expected = joined(folder, name);
  return CompareStringOrdinal(resolved.c_str(), static_cast<int>(resolved.size()), expected.c_str(),
                              static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

// Marks an open entry for deletion; it goes when its handle is closed. A folder must be empty.
DWORD delete_by_handle(HANDLE handle) {
  DispositionEx posix{DISPOSITION_DELETE | DISPOSITION_POSIX_SEMANTICS};
  if (SetFileInformationByHandle(handle, DISPOSITION_EX, &posix, sizeof posix)) return 0;
  DWORD error = GetLastError();
  // Older systems, other file systems and Wine know only the plain form.
  if (error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
      error == ERROR_CALL_NOT_IMPLEMENTED) {
    FILE_DISPOSITION_INFO plain{TRUE};
    if (SetFileInformationByHandle(handle, FileDispositionInfo, &plain, sizeof plain)) return 0;
    error = GetLastError();
  }
  return error;
}

// Takes the read-only attribute off an open entry.
bool clear_read_only(HANDLE handle, const Facts& facts) {
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) return false;
  basic.FileAttributes = facts.attributes & ~FILE_ATTRIBUTE_READONLY;
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Where a path lives: every folder above it, from the root of its drive or share down, opened as
// itself and checked to be a folder, no link, and right inside the folder checked before it. Gives
// the path's extended form and the resolved path of the folder that holds it.
struct Place {
  std::wstring path;
  std::wstring name;    // the path's last component
  std::wstring parent;  // the resolved path of the folder that holds it
  DWORD error = 0;
};

Place open_place(const fs::path& path) {
  Place place;
  place.path = extended_path(path);
  std::wstring& full = place.path;
  // The root: "\\?\C:\", "\\?\UNC\server\share\" or "\\?\Volume{…}\".
  std::size_t start = std::wstring::npos;
  if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    const std::size_t server_end = full.find(L'\\', 8);
    if (server_end != std::wstring::npos) {
      const std::size_t share_end = full.find(L'\\', server_end + 1);
      if (share_end != std::wstring::npos) start = share_end + 1;
    }
  } else if (full.size() > 4) {
    const std::size_t root_end = full.find(L'\\', 4);
    if (root_end != std::wstring::npos) start = root_end + 1;
  }
  while (full.size() > start && full.back() == L'\\') full.pop_back();
  if (start == std::wstring::npos || full.size() <= start) {
    place.error = ERROR_INVALID_PARAMETER;  // a drive or share root itself is never removed
    return place;
  }
  // Each folder from the root down: a folder, no link, and (below the root) right inside the one
  // checked before it.
  const auto check = [&place](const std::wstring& folder, const std::wstring& name) {
    const Handle handle = open_entry(folder, ABOVE_ACCESS);
    Facts facts;
    std::wstring resolved;
    if (!handle || !read_facts(handle.get(), facts)) {
      place.error = GetLastError();
    } else if (is_link(facts) || (name.empty() ? !resolved_path(handle.get(), resolved)
                                               : !lies_in(handle.get(), place.parent, name, resolved))) {
      place.error = LINK_ON_THE_WAY;
    } else if (!is_folder(facts)) {
      place.error = ERROR_PATH_NOT_FOUND;
    } else {
      place.parent = std::move(resolved);
    }
    return place.error == 0;
  };
  if (!check(full.substr(0, start), {})) return place;
  std::size_t position = start;  // where the next component begins
  for (std::size_t separator = full.find(L'\\', position); separator != std::wstring::npos;
       separator = full.find(L'\\', position)) {
    if (!check(full.substr(0, separator), full.substr(position, separator - position))) return place;
    position = separator + 1;
  }
  place.name = full.substr(position);
  return place;
}

// The names of every entry of an open folder but "." and "..", read through its own handle, so that
// what is listed is the folder that was checked. False when it cannot be listed.
// `again` lists it anew from its first entry.
bool list_names(HANDLE folder, bool again, std::vector<std::wstring>& names) {
  // FILE_FULL_DIR_INFO records are aligned to 8 bytes within the buffer.
  std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));
  while (GetFileInformationByHandleEx(folder, again ? FileFullDirectoryRestartInfo : FileFullDirectoryInfo,
                                      buffer.data(),
                                      static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t)))) {
    again = false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    for (std::size_t offset = 0;;) {
      const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(bytes + offset);
      std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") names.push_back(std::move(name));
      if (entry->NextEntryOffset == 0) break;
      offset += entry->NextEntryOffset;
    }
  }
  return GetLastError() == ERROR_NO_MORE_FILES;
}

// A depth-first walk of one folder tree through handles: each entry is opened as itself, judged by
// its handle, checked to lie right inside the folder it was listed in, and deleted through that same
// handle, so that what goes is what was checked. It either removes the tree or takes the read-only
// attribute off everything in it for a later removal. Entries already gone count as done.
class TreeWalk {
 public:
  enum class Mode { Remove, OpenUp };

  explicit TreeWalk(Mode mode) : mode_(mode) {}

  std::optional<std::string> run(const Place& place) {
    Facts facts;
    std::wstring resolved;
    Handle handle = open_checked(place.path, place.parent, place.name, facts, resolved);
    if (!handle) return windows_error_text(open_error_);
    open_up(handle.get(), facts);
    if (!is_folder(facts)) {
      // A file or a link given as the tree goes as itself.
      finish(std::move(handle));
    } else {
      walk(place.path, std::move(resolved), std::move(handle));
    }
    if (first_error_ == 0) return std::nullopt;
    return windows_error_text(first_error_);
  }

 private:
  // A folder being emptied: its handle, its path as given and as resolved, the subfolders still to
  // take, the failures counted when it was entered, and how often it was listed again.
  struct Level {
    Handle handle;
    std::wstring path;
    std::wstring resolved;
    std::vector<std::wstring> subfolders;
    std::size_t failures = 0;
    int relisted = 0;
  };

  // Entries that another removal of the same tree has marked for deletion stay until it closes
  // them, and keep their folder from going: a folder that should be empty is listed again, a
  // little later, a few times.
  static constexpr int RELIST_LIMIT = 5;
  static constexpr DWORD RELIST_PAUSE_MS = 10;

  [[nodiscard]] DWORD access() const { return mode_ == Mode::Remove ? REMOVE_ACCESS : OPEN_UP_ACCESS; }

  void note(DWORD error) {
    if (mode_ != Mode::Remove || quiet_ || is_gone_error(error)) return;
    if (first_error_ == 0) first_error_ = error;
    ++failures_;
  }

  void open_up(HANDLE handle, const Facts& facts) {
    if (mode_ != Mode::OpenUp || is_link(facts) || (facts.attributes & FILE_ATTRIBUTE_READONLY) == 0) return;
    (void)clear_read_only(handle, facts);
  }

  // Deletes an entry through its handle when removing; either way the handle is let go.
  void finish(Handle handle) {
    if (mode_ == Mode::Remove) {
      if (const DWORD error = delete_by_handle(handle.get()); error != 0) note(error);
    }
  }

  void walk(const std::wstring& root, std::wstring resolved, Handle root_handle) {
    std::vector<Level> stack;
    stack.push_back(list(root, std::move(resolved), std::move(root_handle)));
    while (!stack.empty()) {
      Level& level = stack.back();
      if (level.subfolders.empty()) {
        const DWORD error = mode_ == Mode::Remove ? delete_by_handle(level.handle.get()) : 0;
        if (error == ERROR_DIR_NOT_EMPTY && failures_ == level.failures && level.relisted < RELIST_LIMIT) {
          ++level.relisted;
          Sleep(RELIST_PAUSE_MS);
          // What is still marked for deletion cannot be opened: not a failure of this removal,
          // which reports the folder itself if it still cannot go.
          quiet_ = true;
          take_entries(level, true);
          quiet_ = false;
          continue;
        }
        if (error != 0) note(error);
        stack.pop_back();
        continue;
      }
      const std::wstring name = std::move(level.subfolders.back());
      level.subfolders.pop_back();
      const std::wstring path = level.path + L"\\" + name;
      Facts facts;
      std::wstring child;
      Handle handle = open_checked(path, level.resolved, name, facts, child);
      if (!handle) continue;
      open_up(handle.get(), facts);
      if (is_folder(facts)) {
        stack.push_back(list(path, std::move(child), std::move(handle)));
      } else {
        finish(std::move(handle));  // it became a file or a link since it was listed
      }
    }
  }

  // Opens a folder's level: its files and links are taken at once, its subfolders kept to walk.
  Level list(const std::wstring& path, std::wstring resolved, Handle handle) {
    Level level{std::move(handle), path, std::move(resolved), {}, failures_, 0};
    take_entries(level, false);
    return level;
  }

  void take_entries(Level& level, bool again) {
    std::vector<std::wstring> names;
    if (!list_names(level.handle.get(), again, names)) note(GetLastError());
    for (std::wstring& name : names) {
      Facts facts;
      std::wstring child;
      Handle entry = open_checked(level.path + L"\\" + name, level.resolved, name, facts, child);
      if (!entry) continue;
      if (is_folder(facts)) {
        level.subfolders.push_back(std::move(name));  // opened again, and checked again, in its turn
        continue;
      }
      open_up(entry.get(), facts);
      finish(std::move(entry));
    }
  }

  // Opens the entry `name` of the folder resolved as `folder` as itself, reads what it is and checks
  // that it lies there; none (the failure noted) when any of it fails, or when a folder cannot be
  // opened for listing.
  Handle open_checked(const std::wstring& path, const std::wstring& folder, const std::wstring& name,
                      Facts& facts, std::wstring& resolved) {
    // Listing rights first, which a folder needs; a file that may not be read can still be deleted.
    Handle handle = open_entry(path, access() | FILE_LIST_DIRECTORY);
    const bool listable = static_cast<bool>(handle);
    if (!handle && (GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_SHARING_VIOLATION)) {
      handle = open_entry(path, access());
    }
    if (!handle || !read_facts(handle.get(), facts)) {
      open_error_ = GetLastError();
    } else if (!lies_in(handle.get(), folder, name, resolved)) {
      open_error_ = LINK_ON_THE_WAY;  // a folder on the way became a link since it was checked
    } else if (is_folder(facts) && !listable) {
      open_error_ = ERROR_ACCESS_DENIED;
    } else {
      return handle;
    }
    note(open_error_);
    return {};
  }

  Mode mode_;
  DWORD first_error_ = 0;
  std::size_t failures_ = 0;
  bool quiet_ = false;    // while a folder is listed again
  DWORD open_error_ = 0;  // why the last open_checked() gave none
};

}  // namespace

std::optional<std::string> remove_file(const fs::path& path) {
  const Place place = open_place(path);
  if (place.error != 0) return windows_error_text(place.error);
  Handle handle = open_entry(place.path, REMOVE_ACCESS | FILE_WRITE_ATTRIBUTES);
  Facts facts;
  std::wstring resolved;
  if (!handle || !read_facts(handle.get(), facts)) return windows_error_text(GetLastError());
  if (!lies_in(handle.get(), place.parent, place.name, resolved)) return windows_error_text(LINK_ON_THE_WAY);
  DWORD error = delete_by_handle(handle.get());
  // A read-only file refuses deletion; it is meant to go all the same.
  if (error == ERROR_ACCESS_DENIED && (facts.attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      clear_read_only(handle.get(), facts)) {
    error = delete_by_handle(handle.get());
  }
  if (error == 0) return std::nullopt;
  return windows_error_text(error);
}

std::optional<std::string> remove_tree(const fs::path& path) {
  const Place place = open_place(path);
  if (place.error != 0) return windows_error_text(place.error);
  return TreeWalk(TreeWalk::Mode::Remove).run(place);
}

void make_tree_removable(const fs::path& path) {
  const Place place = open_place(path);
  if (place.error != 0) return;
  (void)TreeWalk(TreeWalk::Mode::OpenUp).run(place);
}

bool is_gone(const fs::path& path) {
  const std::wstring extended = extended_path(path);
  if (GetFileAttributesW(extended.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  return is_gone_error(GetLastError());
}

}  // namespace vornacle::platform

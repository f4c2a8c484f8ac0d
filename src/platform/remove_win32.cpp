#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/links_win32.h"
#include "platform/parent_chain_win32.h"
#include "platform/remove.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

namespace {

namespace fs = std::filesystem;

// FileDispositionInfoEx and its flags (Windows 10 1607 and later), declared by the SDK only for newer
// targets than ours. POSIX semantics take the name away at once, even while another program still
// has the entry open, so that the folder above it can be removed right after.
constexpr auto DISPOSITION_EX = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD DISPOSITION_DELETE = 0x1;
constexpr DWORD DISPOSITION_POSIX_SEMANTICS = 0x2;
struct DispositionEx {
  DWORD flags;
};

// Every entry is opened as itself (open_entry): a link is never followed, and is removed as the link.
// What keeps the removal inside the tree is the check of each entry's identity against the listing
// of the folder it was listed in (is_child), and deleting through the handle that was checked.
constexpr DWORD LOOK_ACCESS = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD REMOVE_ACCESS = DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD OPEN_UP_ACCESS = FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;

bool is_gone_error(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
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

// A depth-first walk of one folder tree through handles: each entry is opened as itself, judged by
// its handle, checked to be the entry that the listing of its folder named, and deleted through that
// same handle, so that what goes is what was checked. It either removes the tree, takes the read-only
// attribute off everything in it for a later removal, or only looks for a volume mount point.
// Entries already gone count as done.
//
// A volume mount point in the tree (or the tree itself) is neither entered nor removed: removing it
// would take the volume away from where it is mounted, and the walk's outcome names it.
class TreeWalk {
 public:
  enum class Mode { Remove, OpenUp, FindMount };

  explicit TreeWalk(Mode mode) : mode_(mode) {}

  Status run(const Place& place) {
    ListedEntry listed;
    if (!listed_entry(place, listed)) return Failure{windows_error_text(GetLastError())};
    Facts facts;
    Identity identity;
    Handle handle = open_checked(place.path, place.parent_identity, listed, facts, identity);
    if (!handle) return Failure{windows_error_text(open_error_)};
    if (is_link(facts) && is_volume_mount_point(handle.get())) {
      mount_point_ = place.path;
    } else {
      open_up(handle.get(), facts);
      if (!is_folder(facts)) {
        // A file or a link given as the tree goes as itself.
        finish(std::move(handle));
      } else {
        walk(place.path, identity, std::move(handle));
      }
    }
    if (mount_point_) return Failure{mount_point_text(*mount_point())};
    if (first_error_ == 0) return {};
    return Failure{windows_error_text(first_error_)};
  }

  // The first volume mount point met by run(), in its plain form.
  [[nodiscard]] std::optional<fs::path> mount_point() const {
    if (!mount_point_) return std::nullopt;
    return fs::path(plain_path(fs::path(*mount_point_)));
  }

 private:
  // A folder being emptied: its handle, its path as given, its identity, the subfolders still to
  // take, the failures counted when it was entered, and how often it was listed again.
  struct Level {
    Handle handle;
    std::wstring path;
    Identity identity;
    std::vector<ListedEntry> subfolders;
    std::size_t failures = 0;
    int relisted = 0;
  };

  // Entries that another removal of the same tree has marked for deletion stay until it closes
  // them, and keep their folder from going: a folder that should be empty is listed again, a
  // little later, a few times.
  static constexpr int RELIST_LIMIT = 5;
  static constexpr DWORD RELIST_PAUSE_MS = 10;

  [[nodiscard]] DWORD access() const {
    switch (mode_) {
      case Mode::Remove:
        return REMOVE_ACCESS;
      case Mode::OpenUp:
        return OPEN_UP_ACCESS;
      case Mode::FindMount:
        break;
    }
    return LOOK_ACCESS;
  }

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

  // Whether an entry that is no folder is a volume mount point, which stays; noted when it is.
  bool stays_as_mount_point(HANDLE handle, const Facts& facts, const std::wstring& path) {
    if (!is_link(facts) || !is_volume_mount_point(handle)) return false;
    if (!mount_point_) mount_point_ = path;
    return true;
  }

  [[nodiscard]] bool done() const { return mode_ == Mode::FindMount && mount_point_.has_value(); }

  void walk(const std::wstring& root, const Identity& identity, Handle root_handle) {
    std::vector<Level> stack;
    stack.push_back(list(root, identity, std::move(root_handle)));
    while (!stack.empty() && !done()) {
      Level& level = stack.back();
      if (level.subfolders.empty()) {
        const DWORD error = mode_ == Mode::Remove ? delete_by_handle(level.handle.get()) : 0;
        if (error == ERROR_DIR_NOT_EMPTY && failures_ == level.failures && level.relisted < RELIST_LIMIT &&
            !mount_point_) {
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
      const ListedEntry entry = std::move(level.subfolders.back());
      level.subfolders.pop_back();
      const std::wstring path = level.path + L"\\" + entry.name;
      Facts facts;
      Identity child;
      Handle handle = open_checked(path, level.identity, entry, facts, child);
      if (!handle) continue;
      open_up(handle.get(), facts);
      if (is_folder(facts)) {
        stack.push_back(list(path, child, std::move(handle)));
      } else if (!stays_as_mount_point(handle.get(), facts, path)) {
        finish(std::move(handle));  // it became a file or a link since it was listed
      }
    }
  }

  // Opens a folder's level: its files and links are taken at once, its subfolders kept to walk.
  Level list(const std::wstring& path, const Identity& identity, Handle handle) {
    Level level{std::move(handle), path, identity, {}, failures_, 0};
    take_entries(level, false);
    return level;
  }

  void take_entries(Level& level, bool again) {
    std::vector<ListedEntry> entries;
    if (!list_entries(level.handle.get(), again, entries)) note(GetLastError());
    for (ListedEntry& listed : entries) {
      if (done()) return;
      // A look for mount points opens only folders and reparse points: a plain file is none.
      if (mode_ == Mode::FindMount &&
          (listed.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0)
        continue;
      const std::wstring path = level.path + L"\\" + listed.name;
      Facts facts;
      Identity child;
      Handle entry = open_checked(path, level.identity, listed, facts, child);
      if (!entry) continue;
      if (is_folder(facts)) {
        level.subfolders.push_back(std::move(listed));  // opened again, and checked again, in its turn
        continue;
      }
      if (stays_as_mount_point(entry.get(), facts, path)) continue;
      open_up(entry.get(), facts);
      finish(std::move(entry));
    }
  }

  // Opens the entry at `path`, listed as `listed` in the folder whose identity is `folder`, as itself,
  // reads what it is and checks that it is that entry; none (the failure noted) when any of it
  // fails, or when a folder cannot be opened for listing.
  Handle open_checked(const std::wstring& path, const Identity& folder, const ListedEntry& listed,
                      Facts& facts, Identity& identity) {
    // Listing rights first, which a folder needs; a file that may not be read can still be deleted.
    Handle handle = open_entry(path, access() | FILE_LIST_DIRECTORY);
    const bool listable = static_cast<bool>(handle);
    if (!handle && (GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_SHARING_VIOLATION)) {
      handle = open_entry(path, access());
    }
    if (!handle || !read_facts(handle.get(), facts) || !is_child(handle.get(), folder, listed, identity)) {
      // Each failing call with its own error; LINK_ON_THE_WAY when it is another entry than the
      // one listed (a folder on the way became a link since it was checked).
      open_error_ = GetLastError();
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
  std::optional<std::wstring> mount_point_;
};

}  // namespace

Status remove_file(const fs::path& path) {
  const Place place = open_place(path);
  if (place.error != 0) return Failure{windows_error_text(place.error)};
  ListedEntry listed;
  if (!listed_entry(place, listed)) return Failure{windows_error_text(GetLastError())};
  Handle handle = open_entry(place.path, REMOVE_ACCESS | FILE_WRITE_ATTRIBUTES);
  Facts facts;
  Identity identity;
  if (!handle || !read_facts(handle.get(), facts) ||
      !is_child(handle.get(), place.parent_identity, listed, identity))
    return Failure{windows_error_text(GetLastError())};
  DWORD error = delete_by_handle(handle.get());
  // A read-only file refuses deletion; it is meant to go all the same.
  if (error == ERROR_ACCESS_DENIED && (facts.attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      clear_read_only(handle.get(), facts)) {
    error = delete_by_handle(handle.get());
  }
  if (error == 0) return {};
  return Failure{windows_error_text(error)};
}

Status remove_tree(const fs::path& path) {
  const Place place = open_place(path);
  if (place.error != 0) return Failure{windows_error_text(place.error)};
  return TreeWalk(TreeWalk::Mode::Remove).run(place);
}

void make_tree_removable(const fs::path& path) {
  const Place place = open_place(path);
  if (place.error != 0) return;
  (void)TreeWalk(TreeWalk::Mode::OpenUp).run(place);
}

std::optional<fs::path> find_mount_point(const fs::path& path) {
  const Place place = open_place(path);
  if (place.error != 0) return std::nullopt;
  return find_mount_point_in(place);
}

std::optional<fs::path> find_mount_point_in(const Place& place) {
  TreeWalk walk(TreeWalk::Mode::FindMount);
  (void)walk.run(place);
  return walk.mount_point();
}

bool is_gone(const fs::path& path) {
  const std::wstring extended = extended_path(path);
  if (GetFileAttributesW(extended.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  return is_gone_error(GetLastError());
}

}  // namespace vornacle::platform

#pragma once
// Listing one folder with the facts the listing itself gives. This is the hot path of every scan:
// names are handed out as views into the listing's own buffer, and nothing is resolved per entry.
//
// POSIX (Linux): open + getdents64 into a buffer that the thread's later listings reuse; the kind comes
// from d_type (lstat only when d_type is unknown); length and write time come from
// fstatat(dirfd, name, AT_SYMLINK_NOFOLLOW), only when asked for.
// Windows: FindFirstFileExW with FindExInfoBasic and FIND_FIRST_EX_LARGE_FETCH; length, attributes,
// reparse tag and times all come with the listing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/native.h"

namespace vornacle::platform {

// A link is what Windows calls a name-surrogate reparse point (symbolic links and junctions; bit 29
// of the reparse tag), and a symbolic link on POSIX. Links are never followed by a listing. Other
// reparse points that are folders are folders.
enum class EntryKind : std::uint8_t { File, Folder, Link };

// What a listing does when the folder it is given is itself a link. A location that the program names
// (a cache folder, Downloads, an emulator's folder) may be a link to where the files really are, and is
// then listed there; every folder a walk reaches from a listing is entered only when it is no link.
enum class GivenLink : std::uint8_t { NotEntered, Followed };

struct EntryFacts {
  std::uint64_t length = 0;  // the file's length as the listing gives it, not its space on disk
  FileTime write_time = 0;   // last-write time; a link's own time, not its target's
};

class FolderListing {
 public:
  // Opens the folder; is_open() tells whether that worked. A link given as the folder is entered only
  // with GivenLink::Followed; links inside it are listed as links either way.
  explicit FolderListing(const std::filesystem::path& folder, GivenLink given = GivenLink::NotEntered);
  // The same for a folder given in its native form, for walks that keep their paths as native strings
  // (building a path object splits it into components, which costs more than listing a small folder).
  explicit FolderListing(const NativeString& folder, GivenLink given = GivenLink::NotEntered);
  ~FolderListing();
  FolderListing(FolderListing&& other) noexcept
      : impl_(std::exchange(other.impl_, nullptr)),
        name_(std::exchange(other.name_, nullptr)),
        name_length_(std::exchange(other.name_length_, 0)),
        kind_(other.kind_),
        open_(std::exchange(other.open_, false)) {}
  FolderListing& operator=(FolderListing&&) = delete;
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  [[nodiscard]] bool is_open() const { return open_; }

  // Moves to the next entry, passing over "." and ".." and entries that cannot be read. False at the
  // end of the listing or when reading it fails.
  [[nodiscard]] bool next();

  // The current entry, read in the loop of every walk: kept here rather than behind the system's
  // records. The view stays valid until the next call of next().
  [[nodiscard]] NativeView name() const { return NativeView(name_, name_length_); }
  [[nodiscard]] EntryKind kind() const { return kind_; }

  // The current entry's length, without following a link: what a size needs, without the write
  // time. None when the entry can no longer be read (it vanished since the listing).
  [[nodiscard]] std::optional<std::uint64_t> length();
  // Length and last-write time of the current entry, without following a link. None when the entry
  // can no longer be read.
  [[nodiscard]] std::optional<EntryFacts> facts();

  // Whether the current entry is where another file system is mounted: on POSIX a folder on another
  // mount than the listed folder, on Windows a link that is a volume mount point (see
  // is_mount_point()). It costs a look-up, for folders on POSIX and for links on Windows; anything
  // else answers at once.
  [[nodiscard]] bool is_mount_point();

  // The system's side of the listing, defined by each system's source. On POSIX it is taken from the
  // thread's spare ones, so that listing a folder allocates nothing once a walk is under way.
  struct Impl;

 private:
  Impl* impl_ = nullptr;  // owned; freed (or kept for later listings) by the destructor
  const NativeChar* name_ = nullptr;
  std::size_t name_length_ = 0;
  EntryKind kind_ = EntryKind::File;
  bool open_ = false;
};

// Whether a path exists as a file or a folder, following links (a dangling link is absent).
[[nodiscard]] bool exists(const std::filesystem::path& path);
// Whether a path is a folder, following links.
[[nodiscard]] bool is_folder(const std::filesystem::path& path);
// Whether a path is a file (not a folder), following links.
[[nodiscard]] bool is_file(const std::filesystem::path& path);
// Whether the path itself is a link (not followed).
[[nodiscard]] bool is_link(const std::filesystem::path& path);
// Whether the path itself is a folder and not a link to one (not followed).
[[nodiscard]] bool is_real_folder(const std::filesystem::path& path);

}  // namespace vornacle::platform

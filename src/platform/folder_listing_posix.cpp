#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/folder_listing.h"
#include "platform/parent_chain_posix.h"

namespace vornacle::platform {

namespace {

FileTime ticks_of(const struct timespec& time) {
  return static_cast<FileTime>(time.tv_sec) * TICKS_PER_SECOND + time.tv_nsec / 100;
}

EntryKind kind_of_mode(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::Link;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  // Devices, pipes and sockets count as files, as everything that is neither a folder nor a link.
  return EntryKind::File;
}

bool is_dot_or_dot_dot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Room for several hundred entries of usual name lengths, as much as readdir's own buffer holds.
constexpr std::size_t LISTING_BUFFER_BYTES = 32 * 1024;

// The offset of the name in the kernel's linux_dirent64 record (d_ino 8, d_off 8, d_reclen 2,
// d_type 1), which struct dirent64 has the layout of.
constexpr std::size_t NAME_OFFSET = offsetof(struct dirent64, d_name);

// The length of a record's name, found from the record's length instead of by strlen over the whole
// name: the kernel ends the name with one NUL and pads the record to 8 bytes, so the NUL lies within
// the last 8 bytes of the record. The padding after it is not cleared and may hold anything, so the
// length is where the first zero byte of those 8 bytes is.
std::size_t name_length(const struct dirent64& entry) {
  const std::size_t room = entry.d_reclen - NAME_OFFSET;
  if (room < 8 || std::endian::native != std::endian::little) return std::strlen(entry.d_name);
  const std::size_t from = room - 8;
  std::uint64_t word;
  std::memcpy(&word, entry.d_name + from, sizeof word);
  // The lowest marked byte is the first zero byte (marks above it can be false); little-endian, so
  // the first byte in memory is the lowest.
  constexpr std::uint64_t LOW = 0x0101010101010101;
  constexpr std::uint64_t HIGH = 0x8080808080808080;
  const std::uint64_t zeros = (word - LOW) & ~word & HIGH;
  if (zeros == 0) return std::strlen(entry.d_name);
  return from + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
}

}  // namespace

struct FolderListing::Impl {
  int fd = -1;
  // getdents64 fills the buffer with records one after the other; `offset` is the next record's start.
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(LISTING_BUFFER_BYTES);
  std::size_t filled = 0;
  std::size_t offset = 0;
  bool ended = false;
  const char* name = nullptr;
  // Filled when the kind had to be asked for (d_type unknown), so that facts() need not ask again.
  bool have_stat = false;
  struct stat entry_stat {};
  // The listed folder's own mount, looked up when an entry is first asked about its own.
  bool have_mount = false;
  MountIdentity mount;

  void close_folder() {
    if (fd >= 0) close(fd);
    fd = -1;
  }

  // Reads the next batch of records; false at the end of the folder or when reading it fails.
  bool refill() {
    if (ended) return false;
    ssize_t count;
    do {
      count = getdents64(fd, buffer.get(), LISTING_BUFFER_BYTES);
    } while (count < 0 && errno == EINTR);
    if (count <= 0) {
      // The end, or a read error: both end the listing.
      ended = true;
      return false;
    }
    filled = static_cast<std::size_t>(count);
    offset = 0;
    return true;
  }

  // Makes sure entry_stat describes the current entry; false when it can no longer be read.
  bool stat_entry() {
    if (!have_stat) {
      if (fstatat(fd, name, &entry_stat, AT_SYMLINK_NOFOLLOW) != 0) return false;
      have_stat = true;
    }
    return true;
  }
};

namespace {

// The listings of closed folders with their buffers, kept for the next listings on the same thread.
// Allocating a buffer per listed folder, as opendir does, costs more than listing a small folder.
// Several listings can be open at once on one thread (a walk lists a folder while it measures one of
// its subfolders), so each open listing holds one of its own and gives it back when it closes.
class SpareListings {
 public:
  ~SpareListings() {
    for (FolderListing::Impl* impl : spare_) delete impl;
  }

  FolderListing::Impl* take() {
    if (spare_.empty()) return new FolderListing::Impl;
    FolderListing::Impl* impl = spare_.back();
    spare_.pop_back();
    return impl;
  }

  void give_back(FolderListing::Impl* impl) {
    impl->close_folder();
    // Nesting deeper than this is rare; the extra listings are simply freed.
    if (spare_.size() < MAX_SPARE) {
      impl->filled = impl->offset = 0;
      impl->ended = false;
      impl->name = nullptr;
      impl->have_stat = false;
      impl->have_mount = false;
      spare_.push_back(impl);
    } else {
      delete impl;
    }
  }

 private:
  static constexpr std::size_t MAX_SPARE = 4;
  std::vector<FolderListing::Impl*> spare_;
};

thread_local SpareListings spare_listings;

}  // namespace

FolderListing::FolderListing(const std::filesystem::path& folder, GivenLink given)
    : FolderListing(folder.native(), given) {}

FolderListing::FolderListing(const NativeString& folder, GivenLink given) {
  // O_NOFOLLOW refuses a link given as the folder itself, so that a walk, which lists what it found
  // as folders, never enters a link that took a folder's place in the meantime.
  const int no_follow = given == GivenLink::Followed ? 0 : O_NOFOLLOW;
  int fd;
  do {
    fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | no_follow | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  impl_ = spare_listings.take();
  impl_->fd = fd;
  open_ = true;
}

FolderListing::~FolderListing() {
  if (impl_) spare_listings.give_back(impl_);
}

bool FolderListing::next() {
  if (!open_) return false;
  Impl& impl = *impl_;
  for (;;) {
    if (impl.offset >= impl.filled && !impl.refill()) {
      impl.name = name_ = nullptr;
      name_length_ = 0;
      return false;
    }
    // The records have the layout of struct dirent64 (glibc's readdir reads them the same way);
    // d_reclen includes the padding that keeps the next record aligned.
    const auto* entry = reinterpret_cast<const struct dirent64*>(impl.buffer.get() + impl.offset);
    impl.offset += entry->d_reclen;
    if (is_dot_or_dot_dot(entry->d_name)) continue;
    impl.have_stat = false;
    impl.name = entry->d_name;
    switch (entry->d_type) {
      case DT_DIR:
        kind_ = EntryKind::Folder;
        break;
      case DT_LNK:
        kind_ = EntryKind::Link;
        break;
      case DT_UNKNOWN:
        // Some file systems (older XFS, some network ones) leave the type to a separate look-up.
        if (!impl.stat_entry()) continue;
        kind_ = kind_of_mode(impl.entry_stat.st_mode);
        break;
      default:
        kind_ = EntryKind::File;
        break;
    }
    name_ = entry->d_name;
    name_length_ = name_length(*entry);
    return true;
  }
}

std::optional<std::uint64_t> FolderListing::length() {
  if (!name_ || !impl_->stat_entry()) return std::nullopt;
  return static_cast<std::uint64_t>(impl_->entry_stat.st_size);
}

std::optional<EntryFacts> FolderListing::facts() {
  if (!name_ || !impl_->stat_entry()) return std::nullopt;
  return EntryFacts{static_cast<std::uint64_t>(impl_->entry_stat.st_size),
                    ticks_of(impl_->entry_stat.st_mtim)};
}

bool FolderListing::is_mount_point() {
  if (!name_ || kind_ != EntryKind::Folder) return false;
  Impl& impl = *impl_;
  if (!impl.have_mount) {
    if (!mount_of(impl.fd, "", impl.mount)) return false;
    impl.have_mount = true;
  }
  MountIdentity entry;
  return mount_of(impl.fd, impl.name, entry) && !(entry == impl.mount);
}

bool exists(const std::filesystem::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

bool is_folder(const std::filesystem::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_file(const std::filesystem::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool is_link(const std::filesystem::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool is_real_folder(const std::filesystem::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace vornacle::platform

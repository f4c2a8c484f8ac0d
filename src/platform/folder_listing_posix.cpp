#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/folder_listing.h"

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

// The buffers of closed listings, kept for the next listings on the same thread. Allocating one per
// listed folder, as opendir does, costs more than listing a small folder. Several listings can be open
// at once on one thread (a walk lists a folder while it measures one of its subfolders), so each open
// listing holds a buffer of its own and gives it back when it closes.
class ListingBuffers {
 public:
  std::unique_ptr<char[]> take() {
    if (spare_.empty()) return std::make_unique_for_overwrite<char[]>(LISTING_BUFFER_BYTES);
    std::unique_ptr<char[]> buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
  }

  void give_back(std::unique_ptr<char[]> buffer) {
    // Nesting deeper than this is rare; the extra buffers are simply freed.
    if (spare_.size() < MAX_SPARE) spare_.push_back(std::move(buffer));
  }

 private:
  static constexpr std::size_t MAX_SPARE = 4;
  std::vector<std::unique_ptr<char[]>> spare_;
};

thread_local ListingBuffers listing_buffers;

}  // namespace

struct FolderListing::Impl {
  int fd = -1;
  // getdents64 fills the buffer with records one after the other; `offset` is the next record's start.
  std::unique_ptr<char[]> buffer;
  std::size_t filled = 0;
  std::size_t offset = 0;
  bool ended = false;
  const char* name = nullptr;
  std::size_t name_length = 0;
  EntryKind kind = EntryKind::File;
  // Filled when the kind had to be asked for (d_type unknown), so that facts() need not ask again.
  bool have_stat = false;
  struct stat entry_stat {};

  ~Impl() {
    if (fd >= 0) close(fd);
    if (buffer) listing_buffers.give_back(std::move(buffer));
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
};

FolderListing::FolderListing(const std::filesystem::path& folder, GivenLink given)
    : FolderListing(folder.native(), given) {}

FolderListing::FolderListing(const NativeString& folder, GivenLink given) : impl_(std::make_unique<Impl>()) {
  // O_NOFOLLOW refuses a link given as the folder itself, so that a walk, which lists what it found
  // as folders, never enters a link that took a folder's place in the meantime.
  const int no_follow = given == GivenLink::Followed ? 0 : O_NOFOLLOW;
  int fd;
  do {
    fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | no_follow | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  impl_->fd = fd;
  impl_->buffer = listing_buffers.take();
}

FolderListing::~FolderListing() = default;
FolderListing::FolderListing(FolderListing&&) noexcept = default;
FolderListing& FolderListing::operator=(FolderListing&&) noexcept = default;

bool FolderListing::is_open() const {
  return impl_ && impl_->fd >= 0;
}

bool FolderListing::next() {
  if (!is_open()) return false;
  Impl& impl = *impl_;
  for (;;) {
    if (impl.offset >= impl.filled && !impl.refill()) {
      impl.name = nullptr;
      impl.name_length = 0;
      return false;
    }
    // The records have the layout of struct dirent64 (glibc's readdir reads them the same way);
    // d_reclen includes the padding that keeps the next record aligned.
    const auto* entry = reinterpret_cast<const struct dirent64*>(impl.buffer.get() + impl.offset);
    impl.offset += entry->d_reclen;
    if (is_dot_or_dot_dot(entry->d_name)) continue;
    impl.have_stat = false;
    switch (entry->d_type) {
      case DT_DIR:
        impl.kind = EntryKind::Folder;
        break;
      case DT_LNK:
        impl.kind = EntryKind::Link;
        break;
      case DT_UNKNOWN:
        // Some file systems (older XFS, some network ones) leave the type to a separate look-up.
        if (fstatat(impl.fd, entry->d_name, &impl.entry_stat, AT_SYMLINK_NOFOLLOW) != 0) continue;
        impl.have_stat = true;
        impl.kind = kind_of_mode(impl.entry_stat.st_mode);
        break;
      default:
        impl.kind = EntryKind::File;
        break;
    }
    impl.name = entry->d_name;
    impl.name_length = std::strlen(entry->d_name);
    return true;
  }
}

NativeView FolderListing::name() const {
  return impl_->name ? NativeView(impl_->name, impl_->name_length) : NativeView();
}

EntryKind FolderListing::kind() const {
  return impl_->kind;
}

std::optional<EntryFacts> FolderListing::facts() {
  Impl& impl = *impl_;
  if (!impl.name) return std::nullopt;
  if (!impl.have_stat) {
    if (fstatat(impl.fd, impl.name, &impl.entry_stat, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    impl.have_stat = true;
  }
  return EntryFacts{static_cast<std::uint64_t>(impl.entry_stat.st_size), ticks_of(impl.entry_stat.st_mtim)};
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

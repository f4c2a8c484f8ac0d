#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

}  // namespace

struct FolderListing::Impl {
  DIR* dir = nullptr;
  int fd = -1;
  const char* name = nullptr;
  std::size_t name_length = 0;
  EntryKind kind = EntryKind::File;
  // Filled when the kind had to be asked for (d_type unknown), so that facts() need not ask again.
  bool have_stat = false;
  struct stat entry_stat {};

  ~Impl() {
    if (dir) closedir(dir);  // also closes fd
  }
};

FolderListing::FolderListing(const std::filesystem::path& folder) : impl_(std::make_unique<Impl>()) {
  // O_NOFOLLOW refuses a link given as the folder itself, so a listing never enters a link.
  int fd;
  do {
    fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  impl_->dir = fdopendir(fd);
  if (!impl_->dir) {
    close(fd);
    return;
  }
  impl_->fd = fd;
}

FolderListing::~FolderListing() = default;
FolderListing::FolderListing(FolderListing&&) noexcept = default;
FolderListing& FolderListing::operator=(FolderListing&&) noexcept = default;

bool FolderListing::is_open() const {
  return impl_ && impl_->dir;
}

bool FolderListing::next() {
  if (!is_open()) return false;
  Impl& impl = *impl_;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(impl.dir);
    if (!entry) {
      // The end, or a read error: both end the listing.
      impl.name = nullptr;
      impl.name_length = 0;
      return false;
    }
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

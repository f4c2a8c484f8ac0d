#include "platform/parent_chain_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

namespace vornacle::platform {

namespace fs = std::filesystem;

void Descriptor::reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

int open_folder(int parent, const char* name) {
  int fd;
  do {
    fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Place open_place(const fs::path& path) {
  Place place;
  std::error_code error;
  fs::path full = path.empty() ? fs::path() : fs::absolute(path, error);
  if (full.empty() || error) {
    place.error = ENOENT;
    return place;
  }
  // Lexical "." and ".." resolution is the real one here: no component may be a link.
  full = full.lexically_normal();
  if (!full.has_filename()) full = full.parent_path();  // "a/b/" names b
  if (!full.has_filename()) {
    place.error = EINVAL;  // the root itself is never removed or moved
    return place;
  }
  Descriptor folder(open_folder(AT_FDCWD, "/"));
  if (!folder) {
    place.error = errno;
    return place;
  }
  for (const fs::path& component : full.parent_path().relative_path()) {
    Descriptor next(open_folder(folder.get(), component.c_str()));
    if (!next) {
      place.error = errno;
      // O_DIRECTORY wins over O_NOFOLLOW on Linux: a link on the way reads as "not a folder", which
      // would misstate why the path was refused.
      struct stat info {};
      if (place.error == ENOTDIR &&
          fstatat(folder.get(), component.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(info.st_mode)) {
        place.error = ELOOP;
      }
      return place;
    }
    folder = std::move(next);
  }
  place.folder = std::move(folder);
  place.name = full.filename().string();
  place.path = std::move(full);
  return place;
}

bool mount_of(int parent, const char* name, MountIdentity& identity) {
  // AT_NO_AUTOMOUNT: asking must not mount what an automounter would put there.
  const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (*name == '\0' ? AT_EMPTY_PATH : 0);
  struct statx info {};
  if (statx(parent, name, flags, STATX_MNT_ID, &info) != 0) {
    if (errno != ENOSYS) return false;
    // A kernel older than statx: the device alone.
    struct stat plain {};
    if (fstatat(parent, name, &plain, flags & ~AT_NO_AUTOMOUNT) != 0) return false;
    identity = {plain.st_dev, 0};
    return true;
  }
  identity.device = makedev(info.stx_dev_major, info.stx_dev_minor);
  identity.mount = (info.stx_mask & STATX_MNT_ID) != 0 ? info.stx_mnt_id : 0;
  return true;
}

}  // namespace vornacle::platform

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/links.h"
#include "platform/parent_chain_posix.h"

namespace vornacle::platform {

std::optional<std::filesystem::path> read_link(const std::filesystem::path& path) {
  // readlink does not say how long the target is, so grow the buffer until the target fits with room
  // to spare: a result that fills the buffer may have been cut short.
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return std::filesystem::path(std::move(buffer));
    }
    if (buffer.size() >= (std::size_t{1} << 20)) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

bool is_mount_point(const std::filesystem::path& path) {
  MountIdentity own;
  MountIdentity above;
  const std::filesystem::path parent = path.has_relative_path() ? path.parent_path() : path;
  if (parent == path || !mount_of(AT_FDCWD, path.c_str(), own)) return false;
  struct stat info {};
  // Only a folder can be a mount point that a walk would enter.
  if (fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode))
    return false;
  return mount_of(AT_FDCWD, parent.empty() ? "." : parent.c_str(), above) && !(own == above);
}

}  // namespace vornacle::platform

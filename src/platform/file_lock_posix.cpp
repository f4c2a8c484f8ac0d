#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/file_lock.h"

namespace vornacle::platform {

namespace {

// Short naps while another process holds the lock: the holders keep it for a read and a write of a
// few kilobytes, so the wait is normally a few milliseconds.
constexpr std::chrono::milliseconds NAP{5};

}  // namespace

void FileLock::release() {
  if (native_ == NO_FILE) return;
  // Closing the last descriptor of the open file drops the lock with it.
  ::close(static_cast<int>(native_));
  native_ = NO_FILE;
}

FileLock lock_file(const std::filesystem::path& path, std::chrono::milliseconds patience) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return FileLock();
  FileLock lock(fd);

  // A blocking flock cannot be given a time limit, so the lock is tried and the wait is napped away.
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= give_up) {
      return FileLock();
    }
    std::this_thread::sleep_for(NAP);
  }
  return lock;
}

}  // namespace vornacle::platform

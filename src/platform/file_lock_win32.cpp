#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <system_error>
#include <thread>

#include "platform/file_lock.h"

namespace vornacle::platform {

namespace {

// Short naps while another process holds the lock (see the POSIX side).
constexpr std::chrono::milliseconds NAP{5};

HANDLE handle_of(std::intptr_t native) {
  return reinterpret_cast<HANDLE>(native);
}

}  // namespace

void FileLock::release() {
  if (native_ == NO_FILE) return;
  const HANDLE file = handle_of(native_);
  // Closing the handle drops the lock too, but only once the system gets round to it; unlocking
  // first lets a waiting process in at once.
  OVERLAPPED at{};
  ::UnlockFileEx(file, 0, 1, 0, &at);
  ::CloseHandle(file);
  native_ = NO_FILE;
}

FileLock lock_file(const std::filesystem::path& path, std::chrono::milliseconds patience) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  // Every holder opens the file for reading and writing and shares it fully: the lock is what keeps
  // the others out, not the sharing mode.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FileLock();
  FileLock lock(reinterpret_cast<std::intptr_t>(file));

  // Locking a byte beyond the end of the (empty) file is allowed and is all the lock needs.
  const auto give_up = std::chrono::steady_clock::now() + patience;
  for (;;) {
    OVERLAPPED at{};
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return lock;
    if (::GetLastError() != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= give_up) {
      return FileLock();
    }
    std::this_thread::sleep_for(NAP);
  }
}

}  // namespace vornacle::platform

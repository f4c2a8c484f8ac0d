#pragma once
// An advisory lock that the program's processes take on a lock file while they rewrite a shared file
// from its own contents (read, change, write), so that two of them never interleave and lose a change.
//
// POSIX: flock on the lock file. Windows: LockFileEx on its first byte. Both locks belong to the open
// file, so two threads of one process that each take the lock keep each other out as well, and both
// end with the process, so a killed holder never leaves the lock taken.
#include <chrono>
#include <cstdint>
#include <filesystem>

namespace vornacle::platform {

// Holds the lock until it is destroyed. Move-only.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // False when the lock could not be had (see lock_file).
  [[nodiscard]] bool held() const { return native_ != NO_FILE; }

 private:
  friend FileLock lock_file(const std::filesystem::path& path, std::chrono::milliseconds patience);

  // The open lock file: a descriptor on POSIX, a HANDLE on Windows.
  static constexpr std::intptr_t NO_FILE = -1;
  explicit FileLock(std::intptr_t native) : native_(native) {}
  void release();

  std::intptr_t native_ = NO_FILE;
};

// Takes the lock on `path`, creating the file (and its folder) when missing, and waits for another
// holder at most `patience`. The caller holds it only while data moves in and out, never across
// long work. A lock that cannot be had (the file cannot be made, or the wait runs out because a
// holder hangs) gives a FileLock that holds nothing: the caller goes on without it rather than
// hanging or losing its change.
[[nodiscard]] FileLock lock_file(const std::filesystem::path& path, std::chrono::milliseconds patience);

}  // namespace vornacle::platform

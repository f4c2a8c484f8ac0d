/*
 * Keeps one owner per lock: a move empties the source, so its destructor releases nothing.
 */
#include "platform/file_lock.h"

namespace vornacle::platform {

FileLock::~FileLock() {
  release();
}

FileLock::FileLock(FileLock&& other) noexcept : native_(other.native_) {
  other.native_ = NO_FILE;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // Without this, the lock held so far would stay taken.
    release();
    native_ = other.native_;
    other.native_ = NO_FILE;
  }
  return *this;
}

}  // namespace vornacle::platform

#pragma once
// POSIX only: where a path lives, opened without following a link, for the operations that must act
// on the path that was given and nothing a link leads to (the permanent removal and the Trash).
// Included only by *_posix files.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace vornacle::platform {

// An open file descriptor, closed at the end of its scope.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] int release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  void reset();
  int fd_ = -1;
};

// Opens the folder `name` of the open folder `parent` (AT_FDCWD for a name from the current folder)
// for listing, never through a link: a link there fails with ELOOP or ENOTDIR. -1 and errno on failure.
[[nodiscard]] int open_folder(int parent, const char* name);

// Where a path lives: the folder that holds it, opened one component at a time from "/" without
// following a link, and its own name in that folder. Every later step works relative to that
// folder, so no link on the way, present from the start or swapped in since, can lead it outside
// the path that was given. `error` is 0 when it worked: ELOOP for a link on the way, EINVAL for "/".
struct Place {
  Descriptor folder;
  std::string name;
  std::filesystem::path path;  // the whole path, absolute and without "." or ".."
  int error = 0;
};
[[nodiscard]] Place open_place(const std::filesystem::path& path);

// find_mount_point() for a place already opened.
[[nodiscard]] std::optional<std::filesystem::path> find_mount_point_in(const Place& place);

// Which mounted file system an entry belongs to: its device, and the mount's own number where the
// system gives one, so that a bind mount of a folder of the same device tells apart too.
struct MountIdentity {
  dev_t device = 0;
  std::uint64_t mount = 0;  // 0 when the system does not say

  [[nodiscard]] bool operator==(const MountIdentity& other) const {
    return device == other.device && (mount == 0 || other.mount == 0 || mount == other.mount);
  }
};

// The mount of the entry `name` of the open folder `parent`, not following a link; with an empty
// name, of `parent` itself. False when it cannot be looked up.
[[nodiscard]] bool mount_of(int parent, const char* name, MountIdentity& identity);

}  // namespace vornacle::platform

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/file_io.h"

namespace vornacle::platform {
namespace {

// Closes a descriptor when it goes out of scope, unless it was released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  // Closes now and tells whether the close worked: on some file systems a failed write only shows
  // up here.
  [[nodiscard]] bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool write_all(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes the rename itself durable; a failure here does not undo the rename, so it is not reported.
void sync_folder(const std::filesystem::path& folder) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

bool is_letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool is_temporary_name(NativeView name, NativeView target_name) {
  // mkostemp fills the six X of ".{target}.XXXXXX" with letters and digits.
  constexpr std::size_t RANDOM_PART = 6;
  if (name.size() != target_name.size() + 2 + RANDOM_PART) return false;
  if (name.front() != '.' || name.substr(1, target_name.size()) != target_name ||
      name[1 + target_name.size()] != '.') {
    return false;
  }
  for (const char c : name.substr(2 + target_name.size())) {
    if (!is_letter_or_digit(c)) return false;
  }
  return true;
}

std::optional<std::string> read_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
  // Without O_NONBLOCK a named pipe in place of the file would block the open until someone writes;
  // for a regular file the flag changes nothing.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > max_bytes) return std::nullopt;

  std::string contents;
  contents.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    if (contents.size() + static_cast<std::size_t>(got) > max_bytes) return std::nullopt;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  return contents;
}

bool write_file_atomically(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  remove_stale_temporaries(path, STALE_TEMPORARY_AGE);

  // A hidden name beside the target, so that the rename stays on one file system.
  std::string temporary = (folder / ("." + path.filename().native() + ".XXXXXX")).native();
  Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.valid()) return false;

  // mkostemp creates the file for the owner alone; a file that is replaced keeps its permissions.
  struct stat old_info {};
  if (::stat(path.c_str(), &old_info) == 0 && S_ISREG(old_info.st_mode)) {
    ::fchmod(fd.get(), old_info.st_mode & 07777);
  }

  const bool written = write_all(fd.get(), contents) && ::fsync(fd.get()) == 0;
  const bool closed = fd.close();
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  sync_folder(folder);
  return true;
}

}  // namespace vornacle::platform

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/file_io.h"
#include "platform/system_error.h"

namespace vornacle::platform {
namespace {

// Closes a descriptor when it goes out of scope, unless it was released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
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

// Opens a regular file for reading; an invalid descriptor for anything else. Without O_NONBLOCK a
// named pipe in place of the file would block the open until someone writes; for a regular file the
// flag changes nothing.
Descriptor open_regular_file(const std::filesystem::path& path, struct stat& info) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return fd;
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return Descriptor(-1);
  return fd;
}

// Reads from the descriptor's position until the end or until `limit` bytes have come; none when a
// read fails.
std::optional<std::string> read_up_to(int fd, std::uint64_t expected, std::uint64_t limit) {
  std::string contents;
  contents.reserve(static_cast<std::size_t>(std::min(expected, limit)));
  char buffer[64 * 1024];
  while (contents.size() < limit) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, limit - contents.size()));
    const ssize_t got = ::read(fd, buffer, wanted);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  return contents;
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
  struct stat info {};
  const Descriptor fd = open_regular_file(path, info);
  if (!fd.valid()) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > max_bytes) return std::nullopt;
  // One byte past the limit tells a file that grew too large while it was read.
  const std::uint64_t limit = max_bytes == UINT64_MAX ? max_bytes : max_bytes + 1;
  std::optional<std::string> contents = read_up_to(fd.get(), size, limit);
  if (contents && contents->size() > max_bytes) return std::nullopt;
  return contents;
}

std::optional<std::string> read_file_end(const std::filesystem::path& path, std::uint64_t max_bytes) {
  struct stat info {};
  const Descriptor fd = open_regular_file(path, info);
  if (!fd.valid()) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const std::uint64_t start = size > max_bytes ? size - max_bytes : 0;
  if (::lseek(fd.get(), static_cast<off_t>(start), SEEK_SET) < 0) return std::nullopt;
  return read_up_to(fd.get(), size - start, max_bytes);
}

Status write_file_atomically(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  remove_stale_temporaries(path, STALE_TEMPORARY_AGE);

  // A hidden name beside the target, so that the rename stays on one file system.
  std::string temporary = (folder / ("." + path.filename().native() + ".XXXXXX")).native();
  Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.valid()) return Failure{last_error_text()};

  // mkostemp creates the file for the owner alone; a file that is replaced keeps its permissions.
  struct stat old_info {};
  if (::stat(path.c_str(), &old_info) == 0 && S_ISREG(old_info.st_mode)) {
    ::fchmod(fd.get(), old_info.st_mode & 07777);
  }

  // A short write leaves errno alone; it then counts as an input/output error.
  errno = 0;
  const bool written = write_all(fd.get(), contents) && ::fsync(fd.get()) == 0;
  const int write_error = errno;
  const bool closed = fd.close();
  const int close_error = errno;
  const bool renamed = written && closed && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!renamed) {
    const int failed = !written ? write_error : !closed ? close_error : errno;
    ::unlink(temporary.c_str());
    return Failure{system_error_text(failed != 0 ? failed : EIO)};
  }
  sync_folder(folder);
  return {};
}

Status write_file(const std::filesystem::path& path, std::string_view contents) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.valid()) return Failure{std::generic_category().message(errno)};
  if (!write_all(fd.get(), contents)) {
    const int write_error = errno;
    (void)fd.close();
    return Failure{std::generic_category().message(write_error)};
  }
  if (!fd.close()) return Failure{std::generic_category().message(errno)};
  return {};
}

// A program file can be renamed and removed while it runs or is read; nothing here needs a retry.
Status flush_file_to_disk(const std::filesystem::path& path) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (!fd.valid() || ::fsync(fd.get()) != 0) return Failure{std::generic_category().message(errno)};
  return {};
}

Status rename_file_retrying(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Failure{std::generic_category().message(errno)};
  return {};
}

Status remove_file_retrying(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Failure{std::generic_category().message(errno)};
  return {};
}

}  // namespace vornacle::platform

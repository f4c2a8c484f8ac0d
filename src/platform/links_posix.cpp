#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/links.h"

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

}  // namespace vornacle::platform

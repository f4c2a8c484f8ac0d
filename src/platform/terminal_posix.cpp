#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/system_error.h"
#include "platform/terminal.h"

namespace vornacle::platform {

namespace {

Status write_all(std::FILE* stream, std::string_view text) {
  errno = 0;
  const bool written = text.empty() || std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  const bool flushed = std::fflush(stream) == 0;
  if (written && flushed) return {};
  // stdio keeps an error once it has met one; a stream with no errno of its own is an input/output
  // error as far as the caller can tell.
  return Failure{system_error_text(errno != 0 ? errno : EIO)};
}

}  // namespace

bool standard_error_is_terminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

Status write_standard_output(std::string_view text) {
  return write_all(stdout, text);
}
void write_standard_error(std::string_view text) {
  static_cast<void>(write_all(stderr, text));
}

ProgressLine::ProgressLine() = default;
ProgressLine::~ProgressLine() = default;

void ProgressLine::show(std::string_view text) {
  std::string line = "\r\x1b[2K";
  line += text;
  write_standard_error(line);
}

void leave_own_console() {}

}  // namespace vornacle::platform

#include <unistd.h>

#include <cstdio>

#include "platform/terminal.h"

namespace vornacle::platform {

namespace {

void write_all(std::FILE* stream, std::string_view text) {
  if (!text.empty()) (void)std::fwrite(text.data(), 1, text.size(), stream);
  (void)std::fflush(stream);
}

}  // namespace

bool standard_error_is_terminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

void write_standard_output(std::string_view text) {
  write_all(stdout, text);
}
void write_standard_error(std::string_view text) {
  write_all(stderr, text);
}

}  // namespace vornacle::platform

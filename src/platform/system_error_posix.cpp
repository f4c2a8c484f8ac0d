#include <cerrno>
#include <cstring>

#include "platform/system_error.h"

namespace vornacle::platform {

std::string system_error_text(int code) {
  char buffer[256] = {};
  // The GNU strerror_r may return a static text instead of filling the buffer.
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
  const char* message = strerror_r(code, buffer, sizeof buffer);
#else
  const char* message = strerror_r(code, buffer, sizeof buffer) == 0 ? buffer : "Unknown error";
#endif
  return std::string(message) + " (os error " + std::to_string(code) + ")";
}

std::string last_error_text() {
  return system_error_text(errno);
}

}  // namespace vornacle::platform

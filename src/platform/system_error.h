#pragma once
// The system's own text for an error code, as the outcome texts show it.
#include <string>

namespace vornacle::platform {

// "{the system's message} (os error {code})" on one line: strerror on POSIX, FormatMessageW on Windows.
[[nodiscard]] std::string system_error_text(int code);

// The same for the calling thread's last error (errno, GetLastError).
[[nodiscard]] std::string last_error_text();

}  // namespace vornacle::platform

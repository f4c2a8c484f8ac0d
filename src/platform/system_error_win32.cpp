/*
 * Words Windows error codes through windows_error_text; last_error_text reads the calling thread's
 * code, which a later API call may overwrite.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/system_error.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

std::string system_error_text(int code) {
  return windows_error_text(static_cast<std::uint32_t>(code));
}

std::string last_error_text() {
  return windows_error_text(GetLastError());
}

}  // namespace vornacle::platform

#include "platform/native.h"

#include <chrono>
#include <ratio>

namespace vornacle::platform {

FileTime now_ticks() {
  // Since C++20 the system clock counts from the Unix epoch on every platform.
  using Ticks = std::chrono::duration<FileTime, std::ratio<1, TICKS_PER_SECOND>>;
  return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace vornacle::platform

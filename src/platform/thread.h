#pragma once
// Detached threads with a chosen stack size, which std::thread cannot set.
#include <cstddef>
#include <functional>

#include "platform/result.h"

namespace vornacle::platform {

// Starts `body` on a new detached thread with a stack of `stack_bytes`. The thread is never joined.
// Done when it started; otherwise fails with the system's text for why it could not (a process limit
// reached, say), and `body` is dropped without running.
[[nodiscard]] Status start_detached_thread(std::function<void()> body, std::size_t stack_bytes);

}  // namespace vornacle::platform

#pragma once
// Detached threads with a chosen stack size, which std::thread cannot set.
#include <cstddef>
#include <functional>

namespace vornacle::platform {

// Starts `body` on a new detached thread with a stack of `stack_bytes`. The thread is never joined.
// A failure to start it is a broken invariant and ends the process.
void start_detached_thread(std::function<void()> body, std::size_t stack_bytes);

}  // namespace vornacle::platform

#pragma once
// Detached threads with a chosen stack size, which std::thread cannot set.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vornacle::platform {

// Starts `body` on a new detached thread with a stack of `stack_bytes`. The thread is never joined.
// None when it started; otherwise the system's text for why it could not (a process limit reached,
// say), and `body` is dropped without running.
[[nodiscard]] std::optional<std::string> start_detached_thread(std::function<void()> body,
                                                               std::size_t stack_bytes);

}  // namespace vornacle::platform

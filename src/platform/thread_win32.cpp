#include <windows.h>

#include <memory>

#include "platform/system_error.h"
#include "platform/thread.h"

namespace vornacle::platform {

namespace {

DWORD WINAPI run_body(LPVOID raw) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(raw));
  (*body)();
  return 0;
}

}  // namespace

Status start_detached_thread(std::function<void()> body, std::size_t stack_bytes) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  // The size is the stack's reservation, not its first commit, so that a large stack costs nothing
  // until it is used.
  HANDLE thread =
      CreateThread(nullptr, stack_bytes, run_body, owned.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return Failure{last_error_text()};
  owned.release();
  // Closing the handle detaches the thread: nothing ever waits for it.
  CloseHandle(thread);
  return {};
}

}  // namespace vornacle::platform

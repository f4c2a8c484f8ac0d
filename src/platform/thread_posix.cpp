/*
 * Passes the body to a POSIX thread as a heap-allocated function, which the starter owns until
 * pthread_create succeeds and the new thread deletes after running it.
 */
#include <pthread.h>

#include <memory>

#include "platform/system_error.h"
#include "platform/thread.h"

namespace vornacle::platform {

namespace {

void* run_body(void* raw) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(raw));
  (*body)();
  return nullptr;
}

}  // namespace

Status start_detached_thread(std::function<void()> body, std::size_t stack_bytes) {
  pthread_attr_t attributes;
  if (const int failed = pthread_attr_init(&attributes); failed != 0)
    return Failure{system_error_text(failed)};
  // A size below PTHREAD_STACK_MIN gives EINVAL here; the later steps are then skipped and that
  // code becomes the failure text.
  int failed = pthread_attr_setstacksize(&attributes, stack_bytes);
  if (failed == 0) failed = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  pthread_t thread;
  // The new thread may finish and delete the body before this call returns, so after success the
  // pointer may only be released, not used.
  if (failed == 0) failed = pthread_create(&thread, &attributes, run_body, owned.get());
  pthread_attr_destroy(&attributes);
  if (failed != 0) return Failure{system_error_text(failed)};
  // The new thread owns the body from here on.
  owned.release();
  return {};
}

}  // namespace vornacle::platform

#include <pthread.h>

#include <exception>
#include <memory>

#include "platform/thread.h"

namespace vornacle::platform {

namespace {

void* run_body(void* raw) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(raw));
  (*body)();
  return nullptr;
}

}  // namespace

void start_detached_thread(std::function<void()> body, std::size_t stack_bytes) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) std::terminate();
  if (pthread_attr_setstacksize(&attributes, stack_bytes) != 0 ||
      pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) != 0) {
    std::terminate();
  }
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, run_body, owned.get());
  pthread_attr_destroy(&attributes);
  if (started != 0) std::terminate();
  // The new thread owns the body from here on.
  owned.release();
}

}  // namespace vornacle::platform

#include "scanner/scan.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/text.h"
#include "platform/thread.h"
#include "scanner/shared.h"
#include "scanner/walk.h"

namespace vornacle::scanner {

namespace {

// Deep folder trees are walked with an explicit stack, but the git probe and the runtime still want
// more than the smallest default stacks some systems give.
constexpr std::size_t WORKER_STACK_BYTES = std::size_t{2} << 20;

// What the workers of one scan take their work from: the shared locations first (when asked), so
// that their slow tools start at once, then the roots in their order. Shared by every worker.
struct ScanQueue {
  std::vector<ScanRoot> roots;
  bool include_shared = false;
  std::atomic<std::size_t> next{0};

  [[nodiscard]] std::size_t size() const { return roots.size() + (include_shared ? 1 : 0); }
};

void run_task(ScanQueue& queue, std::size_t task, const std::shared_ptr<SharedScanState>& state,
              const std::shared_ptr<CancelFlag>& cancel) {
  if (queue.include_shared && task == 0) {
    run_shared_worker(state, cancel);
    return;
  }
  run_root_worker(queue.roots[task - (queue.include_shared ? 1 : 0)], *state, *cancel);
}

void run_worker(const std::shared_ptr<ScanQueue>& queue, const std::shared_ptr<SharedScanState>& state,
                const std::shared_ptr<CancelFlag>& cancel) {
  for (std::size_t task; (task = queue->next.fetch_add(1)) < queue->size();)
    run_task(*queue, task, state, cancel);
}

// With no worker running, nothing else takes from the queue: each root and the shared locations is
// reported as never looked at, and counted finished.
void fail_every_task(ScanQueue& queue, SharedScanState& state, const std::string& reason) {
  for (std::size_t task; (task = queue.next.fetch_add(1)) < queue.size();) {
    ScanFailure failure;
    failure.reason = reason;
    if (!(queue.include_shared && task == 0)) {
      failure.root = queue.roots[task - (queue.include_shared ? 1 : 0)].folder;
    }
    {
      std::lock_guard lock(state.mutex);
      state.state.failures.push_back(std::move(failure));
    }
    finish_worker(state);
  }
}

}  // namespace

std::string failure_place(const ScanFailure& failure) {
  return failure.root.empty() ? std::string("the shared locations") : platform::path_text(failure.root);
}

std::size_t worker_limit() {
  return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

ScanHandle start_scan(const std::vector<std::filesystem::path>& roots, bool include_shared) {
  return start_scan(roots, include_shared, [](std::function<void()> body) {
    return platform::start_detached_thread(std::move(body), WORKER_STACK_BYTES);
  });
}

ScanHandle start_scan(const std::vector<std::filesystem::path>& roots, bool include_shared,
                      const ThreadStarter& start_thread) {
  ScanHandle handle{std::make_shared<SharedScanState>(), std::make_shared<CancelFlag>(false)};
  auto queue = std::make_shared<ScanQueue>();
  queue->roots = plan_roots(roots);
  queue->include_shared = include_shared;
  const std::size_t tasks = queue->size();
  {
    std::lock_guard lock(handle.state->mutex);
    handle.state->state.remaining = tasks;
    if (tasks == 0) handle.state->state.done = true;
  }
  if (tasks == 0) return handle;

  // A thread that cannot start leaves its share of the queue to the others; only when none starts
  // is the work reported as not done.
  const std::size_t workers = std::min(tasks, worker_limit());
  std::size_t started = 0;
  std::string reason;
  for (std::size_t i = 0; i < workers; ++i) {
    const platform::Status status = start_thread(
        [queue, state = handle.state, cancel = handle.cancel] { run_worker(queue, state, cancel); });
    if (!status.ok()) {
      reason = status.error();
    } else {
      ++started;
    }
  }
  if (started == 0) fail_every_task(*queue, *handle.state, reason);
  return handle;
}

namespace {

// Takes what the consumer sees; the caller holds the lock.
ScanProgress take_locked(SharedScanState& state) {
  ScanProgress progress;
  state.steps_taken = state.steps;
  progress.items = std::exchange(state.state.items, {});
  progress.failures = std::exchange(state.state.failures, {});
  progress.current = state.state.current;
  progress.folders = state.state.folders;
  progress.done = state.state.done;
  return progress;
}

}  // namespace

ScanProgress take_progress(SharedScanState& state) {
  std::lock_guard lock(state.mutex);
  return take_locked(state);
}

ScanProgress wait_for_progress(SharedScanState& state, std::chrono::milliseconds max_wait) {
  std::unique_lock lock(state.mutex);
  state.changed.wait_for(lock, max_wait,
                         [&state] { return state.state.done || state.steps != state.steps_taken; });
  return take_locked(state);
}

void add_progress(SharedScanState& state, std::uint64_t folders, std::string current) {
  {
    std::lock_guard lock(state.mutex);
    state.state.folders += folders;
    state.state.current = std::move(current);
    ++state.steps;
  }
  state.changed.notify_all();
}

void set_current(SharedScanState& state, std::string current) {
  {
    std::lock_guard lock(state.mutex);
    state.state.current = std::move(current);
    ++state.steps;
  }
  state.changed.notify_all();
}

void run_root_worker(const ScanRoot& root, SharedScanState& state, const CancelFlag& cancel) {
  walk_root(root.folder, root.inner, state, cancel);
  finish_worker(state);
}

void finish_worker(SharedScanState& state) {
  bool ended = false;
  {
    std::lock_guard lock(state.mutex);
    if (state.state.remaining > 0) --state.state.remaining;
    if (state.state.remaining == 0 && !state.state.done) {
      state.state.done = true;
      state.state.current.clear();
      ended = true;
    }
  }
  if (ended) state.changed.notify_all();
}

void push_item(SharedScanState& state, ScanItem item) {
  std::lock_guard lock(state.mutex);
  state.state.items.push_back(std::move(item));
}

void push_items(SharedScanState& state, std::vector<ScanItem>& items) {
  if (items.empty()) return;
  {
    std::lock_guard lock(state.mutex);
    auto& taken = state.state.items;
    if (taken.empty()) {
      taken.swap(items);
    } else {
      for (ScanItem& item : items) taken.push_back(std::move(item));
    }
  }
  items.clear();
}

namespace {
std::uint64_t item_bytes(const ScanItem& item) {
  return item.bytes;
}
}  // namespace

void sort_items_by_size(std::vector<ScanItem>& items) {
  sort_by_size(items, item_bytes);
}
void sort_items_by_size(std::deque<ScanItem>& items) {
  sort_by_size(items, item_bytes);
}

}  // namespace vornacle::scanner

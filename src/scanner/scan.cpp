#include "scanner/scan.h"

#include <algorithm>
#include <utility>

#include "platform/thread.h"
#include "scanner/shared.h"
#include "scanner/walk.h"

namespace vornacle::scanner {

namespace {

// Deep folder trees are walked with an explicit stack, but the git probe and the runtime still want
// more than the smallest default stacks some systems give.
constexpr std::size_t WORKER_STACK_BYTES = std::size_t{2} << 20;

}  // namespace

ScanHandle start_scan(std::vector<std::filesystem::path> roots, bool include_shared) {
  ScanHandle handle{std::make_shared<SharedScanState>(), std::make_shared<CancelFlag>(false)};
  const std::uint64_t workers = roots.size() + (include_shared ? 1 : 0);
  {
    std::lock_guard lock(handle.state->mutex);
    handle.state->state.remaining = workers;
    if (workers == 0) handle.state->state.done = true;
  }
  if (workers == 0) return handle;

  auto all_roots = std::make_shared<const std::vector<std::filesystem::path>>(std::move(roots));
  for (const auto& root : *all_roots) {
    platform::start_detached_thread(
        [root, all_roots, state = handle.state, cancel = handle.cancel] {
          run_root_worker(root, all_roots, state, cancel);
        },
        WORKER_STACK_BYTES);
  }
  if (include_shared) {
    platform::start_detached_thread(
        [state = handle.state, cancel = handle.cancel] { run_shared_worker(state, cancel); },
        WORKER_STACK_BYTES);
  }
  return handle;
}

ScanProgress take_progress(SharedScanState& state) {
  ScanProgress progress;
  std::lock_guard lock(state.mutex);
  progress.items = std::exchange(state.state.items, {});
  progress.current = state.state.current;
  progress.folders = state.state.folders;
  progress.done = state.state.done;
  return progress;
}

void run_root_worker(const std::filesystem::path& root,
                     std::shared_ptr<const std::vector<std::filesystem::path>> all_roots,
                     std::shared_ptr<SharedScanState> state, std::shared_ptr<CancelFlag> cancel) {
  walk_root(root, *all_roots, *state, *cancel);
  finish_worker(*state);
}

void finish_worker(SharedScanState& state) {
  std::lock_guard lock(state.mutex);
  if (state.state.remaining > 0) --state.state.remaining;
  if (state.state.remaining == 0) {
    state.state.done = true;
    state.state.current.clear();
  }
}

void push_item(SharedScanState& state, ScanItem item) {
  std::lock_guard lock(state.mutex);
  state.state.items.push_back(std::move(item));
}

void sort_items_by_size(std::vector<ScanItem>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const ScanItem& a, const ScanItem& b) { return a.bytes > b.bytes; });
}

}  // namespace vornacle::scanner

#pragma once
// One running scan: the walk of each root folder and, when asked, the shared locations, taken from one
// queue by a bounded number of worker threads. Workers push items into the shared ScanState; one
// consumer polls it through its ScanHandle.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"
#include "scanner/roots.h"
#include "scanner/scan_item.h"

namespace vornacle::scanner {

// A part of the scan that was never looked at because no worker thread could be started for it.
struct ScanFailure {
  std::filesystem::path root;  // the root, canonical; empty for the shared locations
  std::string reason;          // the system's text for why no thread could start
};

// What a failure names, as text: the root's path, or "the shared locations".
[[nodiscard]] std::string failure_place(const ScanFailure& failure);

// The progress of one scan. Shared between the workers and the consumer: only touched under
// SharedScanState::mutex, and only while data moves in or out.
struct ScanState {
  std::vector<ScanItem> items;  // found and not yet taken by the consumer
  std::string current;          // last reported folder or stage text; empty once done
  std::uint64_t folders = 0;    // folders walked by all root workers, raised in steps of 256
  std::uint64_t remaining = 0;  // roots (and the shared locations) not yet finished
  bool done = false;
  std::vector<ScanFailure> failures;  // not yet taken by the consumer
};

class RepositorySearch;
// A search that every walk of one scan shares (defined with the project probe).
[[nodiscard]] std::shared_ptr<RepositorySearch> make_repository_search();

// A ScanState with the one mutex that guards it; shared across threads. `changed` is signalled at
// every progress step and when the scan is done, so that a waiting consumer sees either at once.
struct SharedScanState {
  std::mutex mutex;
  std::condition_variable changed;
  ScanState state;
  std::uint64_t steps = 0;        // progress steps signalled so far
  std::uint64_t steps_taken = 0;  // the steps that the consumer's last take had seen
  // The repository search's answers per folder, for every walk of the scan; has its own lock.
  std::shared_ptr<RepositorySearch> repositories = make_repository_search();
};

using CancelFlag = std::atomic<bool>;

struct ScanHandle {
  std::shared_ptr<SharedScanState> state;
  std::shared_ptr<CancelFlag> cancel;
};

// What a consumer takes in one poll.
struct ScanProgress {
  std::vector<ScanItem> items;
  std::string current;
  std::uint64_t folders = 0;
  bool done = false;
  std::vector<ScanFailure> failures;
};

// Starts a detached thread running the body; done when it started, else why not.
using ThreadStarter = std::function<platform::Status(std::function<void()> body)>;

// At most this many worker threads walk the roots of one scan (the number of hardware threads, and
// at least two, so that the shared locations never hold up the walks).
[[nodiscard]] std::size_t worker_limit();

// Makes the roots canonical and each folder one root (plan_roots), queues the shared locations (when
// asked) and the roots, and starts up to worker_limit() threads that take them from the queue one by
// one. Returns at once; no thread is ever joined. When no thread at all can be started, every root
// and the shared locations are reported in `failures` and counted finished, so the scan still ends.
[[nodiscard]] ScanHandle start_scan(const std::vector<std::filesystem::path>& roots, bool include_shared);
// The same with the threads started by `start_thread` (tests make it fail).
[[nodiscard]] ScanHandle start_scan(const std::vector<std::filesystem::path>& roots, bool include_shared,
                                    const ThreadStarter& start_thread);

// One poll: moves every new item and failure out and reads the progress, in one lock hold.
[[nodiscard]] ScanProgress take_progress(SharedScanState& state);
// The same after waiting until the scan is done or has made a progress step since the last take, but
// at most `max_wait`: a consumer that polls with this instead of sleeping sees a finished scan at
// once. Returns at once when the scan is already done.
[[nodiscard]] ScanProgress wait_for_progress(SharedScanState& state, std::chrono::milliseconds max_wait);

// Walks one root, then counts it finished.
void run_root_worker(const ScanRoot& root, SharedScanState& state, const CancelFlag& cancel);
// Counts one root (or the shared locations) finished; the last one sets done.
void finish_worker(SharedScanState& state);
void push_item(SharedScanState& state, ScanItem item);
// Pushes the items in their order in one lock hold, and empties the list.
void push_items(SharedScanState& state, std::vector<ScanItem>& items);
// A progress step of a root worker: `folders` more walked, the last of them `current`.
void add_progress(SharedScanState& state, std::uint64_t folders, std::string current);
// A progress step of the shared locations: the location or stage now looked at.
void set_current(SharedScanState& state, std::string current);

// Stable sort, largest bytes first. The items are moved into their places one by one, with no second
// list of them on the side.
void sort_items_by_size(std::vector<ScanItem>& items);
void sort_items_by_size(std::deque<ScanItem>& items);
// The same for any list with random access, by the bytes that `bytes_of` gives for an element.
template <class Items, class BytesOf>
void sort_by_size(Items& items, BytesOf bytes_of) {
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&items, &bytes_of](std::size_t a, std::size_t b) {
    return bytes_of(items[a]) > bytes_of(items[b]);
  });
  // Place i takes the element at order[i]: each cycle of the permutation is followed once, with one
  // element on the side.
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    auto held = std::move(items[start]);
    std::size_t place = start;
    while (order[place] != start) {
      const std::size_t from = order[place];
      items[place] = std::move(items[from]);
      order[place] = place;
      place = from;
    }
    items[place] = std::move(held);
    order[place] = place;
  }
}

}  // namespace vornacle::scanner

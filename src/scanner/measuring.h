#pragma once
// Measuring found items off the walk's thread. A walk lists folders on its own thread; what hangs off
// each recognised folder (its size, its project's age, its repository's changes) runs on a bounded
// pool of threads shared by every walk of the process, and the walk hands the items over in the order
// it found them, each once it is complete.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "scanner/scan.h"
#include "scanner/scan_item.h"

namespace vornacle::scanner {

// Threads that run the tasks handed to them, first in first out. Threads are started as work arrives,
// up to the limit, and are never joined: they end once the pool is gone and its queue is empty.
// Shared across threads.
// The tasks one waiting thread is woken for, in a batch of many small items.
inline constexpr std::size_t TASKS_PER_WAKE = 8;

class MeasuringPool {
 public:
  // With `threads` 0 no thread is started and submit() runs each task on the calling thread at once.
  explicit MeasuringPool(std::size_t threads);
  MeasuringPool(std::size_t threads, ThreadStarter start_thread);
  ~MeasuringPool();
  MeasuringPool(const MeasuringPool&) = delete;
  MeasuringPool& operator=(const MeasuringPool&) = delete;

  // The pool of every scan: as many threads as the machine has hardware threads.
  [[nodiscard]] static MeasuringPool& shared();

  void submit(std::function<void()> task);
  // Queues the tasks in one go and wakes about one waiting thread per TASKS_PER_WAKE of them, so that
  // many small tasks cost few wake-ups; the threads woken take the tasks one after another.
  void submit(std::vector<std::function<void()>>& tasks, std::size_t tasks_per_wake = TASKS_PER_WAKE);
  // Wakes one waiting thread per `tasks_per_thread` tasks still queued.
  void wake_for_waiting(std::size_t tasks_per_thread);
  // Runs the oldest waiting task on the calling thread; false when none was waiting.
  bool run_one();

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

// The items of one walk while they are measured. The walk adds a slot for each recognised folder in
// the order it finds them, a task fills the slot on the pool, and the walk hands the filled slots over
// to the scan's state from the front, so the items arrive in the order of a walk that measured each
// in turn. Belongs to one walk; its slots are filled from the pool's threads.
class MeasuredItems {
 public:
  explicit MeasuredItems(MeasuringPool& pool);
  // Waits for every slot; a walk must never end with tasks that still refer to it.
  ~MeasuredItems();
  MeasuredItems(const MeasuredItems&) = delete;
  MeasuredItems& operator=(const MeasuredItems&) = delete;

  // Gives `measure` the next place in the order; what it returns (none: nothing to report) fills it.
  // The measurements go to the pool in batches: once BATCH_TASKS are waiting, or once the walk has
  // listed BATCH_FOLDERS folders since the last batch. A walk far ahead of its
  // measurements helps with them first, so that the waiting slots stay few.
  void add(std::function<std::optional<ScanItem>()> measure, SharedScanState& state);
  // Pushes the items at the front that are complete, without waiting; called once per listed folder.
  void hand_over_ready(SharedScanState& state);
  // Pushes every item, helping the pool and waiting until each is complete.
  void hand_over_all(SharedScanState& state);

 private:
  struct Slot {
    std::atomic<bool> filled{false};
    std::optional<ScanItem> item;
  };
  // What the measuring threads touch. They hold it too, since they still signal after the walk may
  // have seen their slot filled and ended.
  struct Core {
    std::mutex mutex;
    std::condition_variable filled;
    std::atomic<bool> waiting{false};  // the walk sleeps until a slot is filled
    std::atomic<std::size_t> filled_count{0};
    void fill(Slot& slot, std::optional<ScanItem> item);
  };
  // Hands the batch to the pool.
  void submit_batch();
  // Sleeps until `ready` holds; a measuring thread that fills a slot meanwhile wakes the walk.
  template <class Ready>
  void wait_until(Ready ready);
  // Pushes the complete front slots; with `wait`, first makes the front one complete.
  void hand_over_front(SharedScanState& state, bool wait);

  MeasuringPool& pool_;
  std::shared_ptr<Core> core_ = std::make_shared<Core>();
  // Only the walk adds and removes slots; a measuring thread touches its own slot alone, which stays
  // where it is in a deque while slots are added at the back and taken from the front.
  std::deque<Slot> slots_;
  std::size_t handed_over_ = 0;
  std::vector<std::function<void()>> batch_;
  std::size_t folders_since_batch_ = 0;
};

}  // namespace vornacle::scanner

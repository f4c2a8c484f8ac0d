#include "scanner/measuring.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/thread.h"

namespace vornacle::scanner {

namespace {

// The measuring threads run git through the command runner and measure deep trees with an explicit
// stack; they want no more than the walks' own threads.
constexpr std::size_t MEASURING_STACK_BYTES = std::size_t{2} << 20;

// A walk that is this many items ahead of its measurements runs them itself before it lists on.
constexpr std::size_t MOST_WAITING_ITEMS = 1024;

}  // namespace

struct MeasuringPool::Core {
  std::mutex mutex;
  std::condition_variable work;
  std::deque<std::function<void()>> tasks;
  std::size_t limit = 0;
  std::size_t started = 0;
  std::size_t idle = 0;
  bool closed = false;
  ThreadStarter start_thread;

  // Takes the oldest task under the held lock.
  std::function<void()> take_locked() {
    std::function<void()> task = std::move(tasks.front());
    tasks.pop_front();
    return task;
  }

  static void run_thread(const std::shared_ptr<Core>& core) {
    std::unique_lock lock(core->mutex);
    for (;;) {
      if (core->tasks.empty()) {
        if (core->closed) return;
        ++core->idle;
        core->work.wait(lock, [&core] { return core->closed || !core->tasks.empty(); });
        --core->idle;
        continue;
      }
      std::function<void()> task = core->take_locked();
      lock.unlock();
      task();
      lock.lock();
    }
  }
};

MeasuringPool::MeasuringPool(std::size_t threads)
    : MeasuringPool(threads, [](std::function<void()> body) {
        return platform::start_detached_thread(std::move(body), MEASURING_STACK_BYTES);
      }) {}

MeasuringPool::MeasuringPool(std::size_t threads, ThreadStarter start_thread)
    : core_(std::make_shared<Core>()) {
  core_->limit = threads;
  core_->start_thread = std::move(start_thread);
}

MeasuringPool::~MeasuringPool() {
  {
    std::lock_guard lock(core_->mutex);
    core_->closed = true;
  }
  core_->work.notify_all();
}

MeasuringPool& MeasuringPool::shared() {
  // Never destroyed: its threads may still wait on it while the process ends.
  static MeasuringPool* const pool =
      new MeasuringPool(std::max<std::size_t>(1, std::thread::hardware_concurrency()));
  return *pool;
}

void MeasuringPool::submit(std::function<void()> task) {
  if (core_->limit == 0) {
    task();
    return;
  }
  bool start = false;
  {
    std::lock_guard lock(core_->mutex);
    core_->tasks.push_back(std::move(task));
    // A thread more only when the waiting ones cannot take every task.
    if (core_->tasks.size() > core_->idle && core_->started < core_->limit) {
      ++core_->started;
      start = true;
    }
  }
  core_->work.notify_one();
  if (!start) return;
  // A thread that cannot start leaves its share to the others and to the walks, which help.
  if (!core_->start_thread([core = core_] { Core::run_thread(core); }).ok()) {
    std::lock_guard lock(core_->mutex);
    --core_->started;
  }
}

bool MeasuringPool::run_one() {
  std::function<void()> task;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->tasks.empty()) return false;
    task = core_->take_locked();
  }
  task();
  return true;
}

MeasuredItems::MeasuredItems(MeasuringPool& pool) : pool_(pool) {}

MeasuredItems::~MeasuredItems() {
  std::unique_lock lock(mutex_);
  while (filled_count_.load() < handed_over_ + slots_.size()) {
    lock.unlock();
    const bool helped = pool_.run_one();
    lock.lock();
    if (!helped) {
      filled_.wait(lock, [this] { return filled_count_.load() >= handed_over_ + slots_.size(); });
    }
  }
}

void MeasuredItems::add(std::function<std::optional<ScanItem>()> measure, SharedScanState& state) {
  Slot* slot;
  {
    std::lock_guard lock(mutex_);
    slot = &slots_.emplace_back();
  }
  pool_.submit([this, slot, measure = std::move(measure)] {
    std::optional<ScanItem> item = measure();
    // Signalled under the lock: once the walk sees its last slot filled it may end, and these items
    // with it.
    std::lock_guard lock(mutex_);
    slot->item = std::move(item);
    slot->filled = true;
    filled_count_.fetch_add(1);
    filled_.notify_all();
  });
  hand_over_ready(state);
  std::size_t waiting;
  {
    std::lock_guard lock(mutex_);
    waiting = slots_.size();
  }
  if (waiting > MOST_WAITING_ITEMS) hand_over_front(state, true);
}

void MeasuredItems::hand_over_ready(SharedScanState& state) {
  // Nothing was filled since the last hand-over: no lock needed to know it.
  if (filled_count_.load(std::memory_order_acquire) == handed_over_) return;
  hand_over_front(state, false);
}

void MeasuredItems::hand_over_all(SharedScanState& state) {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (slots_.empty()) return;
    }
    hand_over_front(state, true);
  }
}

void MeasuredItems::hand_over_front(SharedScanState& state, bool wait) {
  std::vector<ScanItem> ready;
  {
    std::unique_lock lock(mutex_);
    if (wait) {
      // Helping the pool runs the oldest waiting task of any walk; the front slot's own task is either
      // among the waiting ones or already running on some thread.
      while (!slots_.empty() && !slots_.front().filled) {
        lock.unlock();
        const bool helped = pool_.run_one();
        lock.lock();
        if (!helped) filled_.wait(lock, [this] { return slots_.front().filled; });
      }
    }
    while (!slots_.empty() && slots_.front().filled) {
      if (slots_.front().item) ready.push_back(std::move(*slots_.front().item));
      slots_.pop_front();
      ++handed_over_;
    }
  }
  // The scan's lock is never taken while this walk's own lock is held.
  for (ScanItem& item : ready) push_item(state, std::move(item));
}

}  // namespace vornacle::scanner

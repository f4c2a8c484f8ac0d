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

// A walk hands its measurements to the pool once this many wait, or once it has listed this many
// folders since its last batch: many small projects cost few wake-ups, and a lone item in a large
// tree still goes out soon.
constexpr std::size_t BATCH_TASKS = 32;
constexpr std::size_t BATCH_FOLDERS = 8;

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
  std::vector<std::function<void()>> tasks;
  tasks.push_back(std::move(task));
  submit(tasks);
}

void MeasuringPool::submit(std::vector<std::function<void()>>& tasks, std::size_t tasks_per_wake) {
  if (tasks.empty()) return;
  if (core_->limit == 0) {
    for (auto& task : tasks) task();
    tasks.clear();
    return;
  }
  std::size_t wake = 0;
  std::size_t start = 0;
  {
    std::lock_guard lock(core_->mutex);
    for (auto& task : tasks) core_->tasks.push_back(std::move(task));
    wake = std::min(core_->idle, (tasks.size() + tasks_per_wake - 1) / tasks_per_wake);
    // Threads are started for every task the waiting ones cannot take at once: a thread is started
    // once in the process's life, while a wake-up is paid again at every batch.
    if (core_->tasks.size() > core_->idle) {
      start = std::min(core_->tasks.size() - core_->idle, core_->limit - core_->started);
      core_->started += start;
    }
  }
  tasks.clear();
  for (std::size_t i = 0; i < wake; ++i) core_->work.notify_one();
  for (std::size_t i = 0; i < start; ++i) {
    // A thread that cannot start leaves its share to the others and to the walks, which help.
    if (!core_->start_thread([core = core_] { Core::run_thread(core); }).ok()) {
      std::lock_guard lock(core_->mutex);
      --core_->started;
    }
  }
}

void MeasuringPool::wake_for_waiting(std::size_t tasks_per_thread) {
  std::size_t wake = 0;
  {
    std::lock_guard lock(core_->mutex);
    wake = std::min(core_->idle, (core_->tasks.size() + tasks_per_thread - 1) / tasks_per_thread);
  }
  for (std::size_t i = 0; i < wake; ++i) core_->work.notify_one();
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
  submit_batch();
  const std::size_t added = handed_over_ + slots_.size();
  const auto all_filled = [this, added] { return core_->filled_count.load() >= added; };
  while (!all_filled()) {
    if (!pool_.run_one()) wait_until(all_filled);
  }
}

void MeasuredItems::Core::fill(Slot& slot, std::optional<ScanItem> item) {
  slot.item = std::move(item);
  slot.filled.store(true);
  filled_count.fetch_add(1);
  // The walk sets `waiting` before it looks at the slots once more, and this thread sets the slot
  // before it looks at `waiting`: either the walk sees the slot filled or this thread sees it waiting.
  // The lock is taken so that the walk is not between its look and its sleep.
  if (!waiting.load()) return;
  { std::lock_guard lock(mutex); }
  filled.notify_all();
}

template <class Ready>
void MeasuredItems::wait_until(Ready ready) {
  std::unique_lock lock(core_->mutex);
  core_->waiting.store(true);
  while (!ready()) core_->filled.wait(lock);
  core_->waiting.store(false);
}

void MeasuredItems::submit_batch() {
  folders_since_batch_ = 0;
  // Many items found close together are mostly small; items found far apart are mostly large, and
  // each gets a thread of its own at once.
  pool_.submit(batch_, batch_.size() >= TASKS_PER_WAKE ? TASKS_PER_WAKE : 1);
}

void MeasuredItems::add(std::function<std::optional<ScanItem>()> measure, SharedScanState& state) {
  Slot& slot = slots_.emplace_back();
  batch_.push_back([core = core_, &slot, measure = std::move(measure)] { core->fill(slot, measure()); });
  if (batch_.size() >= BATCH_TASKS) submit_batch();
  if (slots_.size() > MOST_WAITING_ITEMS) hand_over_front(state, true);
}

void MeasuredItems::hand_over_ready(SharedScanState& state) {
  if (!slots_.empty() && ++folders_since_batch_ >= BATCH_FOLDERS) {
    // Large items keep their threads long: whatever still waits gets the threads that sleep.
    if (batch_.empty()) {
      folders_since_batch_ = 0;
      pool_.wake_for_waiting(1);
    } else {
      submit_batch();
    }
  }
  if (!slots_.empty() && slots_.front().filled.load(std::memory_order_acquire)) hand_over_front(state, false);
}

void MeasuredItems::hand_over_all(SharedScanState& state) {
  submit_batch();
  while (!slots_.empty()) hand_over_front(state, true);
}

void MeasuredItems::hand_over_front(SharedScanState& state, bool wait) {
  if (wait && !slots_.empty()) {
    // The front slot's task may still be in this walk's batch; whatever waits gets every thread.
    submit_batch();
    // Helping the pool runs the oldest waiting task of any walk; the front slot's own task is either
    // among the waiting ones or already running on some thread.
    const auto front_filled = [this] { return slots_.front().filled.load(); };
    if (!front_filled()) pool_.wake_for_waiting(1);
    while (!front_filled()) {
      if (!pool_.run_one()) wait_until(front_filled);
    }
  }
  std::vector<ScanItem> ready;
  while (!slots_.empty() && slots_.front().filled.load(std::memory_order_acquire)) {
    if (slots_.front().item) ready.push_back(std::move(*slots_.front().item));
    slots_.pop_front();
    ++handed_over_;
  }
  push_items(state, ready);
}

}  // namespace vornacle::scanner

#pragma once
// One running scan: a worker thread per root folder and, when asked, one for the shared locations.
// Workers push items into the shared ScanState; one consumer polls it through its ScanHandle.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "scanner/scan_item.h"

namespace vornacle::scanner {

// The progress of one scan. Shared between the workers and the consumer: only touched under
// SharedScanState::mutex, and only while data moves in or out.
struct ScanState {
  std::vector<ScanItem> items;  // found and not yet taken by the consumer
  std::string current;          // last reported folder or stage text; empty once done
  std::uint64_t folders = 0;    // folders walked by all root workers, raised in steps of 256
  std::uint64_t remaining = 0;  // workers that have not finished
  bool done = false;
};

// A ScanState with the one mutex that guards it; shared across threads.
struct SharedScanState {
  std::mutex mutex;
  ScanState state;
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
};

// Starts the workers and returns at once. No thread is ever joined.
[[nodiscard]] ScanHandle start_scan(std::vector<std::filesystem::path> roots, bool include_shared);

// One poll: moves every new item out and reads the progress, in one lock hold.
[[nodiscard]] ScanProgress take_progress(SharedScanState& state);

void run_root_worker(const std::filesystem::path& root,
                     std::shared_ptr<const std::vector<std::filesystem::path>> all_roots,
                     std::shared_ptr<SharedScanState> state, std::shared_ptr<CancelFlag> cancel);
void finish_worker(SharedScanState& state);
void push_item(SharedScanState& state, ScanItem item);

// Stable sort, largest bytes first.
void sort_items_by_size(std::vector<ScanItem>& items);

}  // namespace vornacle::scanner

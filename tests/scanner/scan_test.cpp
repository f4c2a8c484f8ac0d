#include "scanner/scan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "scanner/scan_support.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::TempTree;
using test_support::IsolatedEnvironment;

ScanItem item_of(std::uint64_t bytes, std::string label) {
  ScanItem item;
  item.bytes = bytes;
  item.label = std::move(label);
  return item;
}

// Polls like a consumer until the scan is done; fails the test after 20 seconds.
std::vector<ScanItem> poll_until_done(const ScanHandle& handle) {
  std::vector<ScanItem> items;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    ScanProgress progress = take_progress(*handle.state);
    for (auto& item : progress.items) items.push_back(std::move(item));
    if (progress.done) {
      EXPECT_TRUE(progress.current.empty());
      return items;
    }
    if (std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "the scan did not finish";
      return items;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(StartScan, WithoutRootsOrSharedItemsIsDoneAtOnce) {
  const ScanHandle handle = start_scan({}, false);
  ASSERT_TRUE(handle.state && handle.cancel);
  // No thread was started, so the state is only held here.
  EXPECT_EQ(handle.state.use_count(), 1);
  const ScanProgress progress = take_progress(*handle.state);
  EXPECT_TRUE(progress.done);
  EXPECT_TRUE(progress.items.empty());
  EXPECT_EQ(handle.state->state.remaining, 0u);
  EXPECT_FALSE(handle.cancel->load());
}

TEST(StartScan, FindsItemsOfEveryRootAndEndsDone) {
  IsolatedEnvironment environment;
  TempTree tree;
  tree.file("one/app/package.json", "{}");
  tree.sparse_file("one/app/node_modules/big.bin", 2 << 20);
  tree.file("two/crate/Cargo.toml", "");
  tree.sparse_file("two/crate/target/debug/big.bin", 3 << 20);

  const ScanHandle handle = start_scan({tree.path("one"), tree.path("two"), tree.path("missing")}, false);
  std::vector<ScanItem> items = poll_until_done(handle);
  ASSERT_EQ(items.size(), 2u);
  sort_items_by_size(items);
  EXPECT_EQ(items[0].path, tree.path("two/crate/target"));
  EXPECT_EQ(items[1].path, tree.path("one/app/node_modules"));
  EXPECT_EQ(handle.state->state.remaining, 0u);
}

TEST(StartScan, WithSharedItemsCountsThatWorkerToo) {
  IsolatedEnvironment environment;
  TempTree tree;
  tree.folder("a");
  tree.folder("b");
  const ScanHandle handle = start_scan({tree.path("a"), tree.path("b")}, true);
  poll_until_done(handle);
  EXPECT_EQ(handle.state->state.remaining, 0u);
}

TEST(StartScan, CancelledScanStillEndsDone) {
  IsolatedEnvironment environment;
  TempTree tree;
  for (int i = 0; i < 200; ++i) tree.folder("deep/" + std::to_string(i) + "/x/y");
  const ScanHandle handle = start_scan({tree.path("deep"), tree.path("deep/0")}, false);
  handle.cancel->store(true);
  poll_until_done(handle);
}

TEST(FinishWorker, LastWorkerSetsDoneAndEmptiesCurrent) {
  SharedScanState state;
  state.state.remaining = 3;
  state.state.current = "/somewhere";
  finish_worker(state);
  finish_worker(state);
  EXPECT_FALSE(state.state.done);
  EXPECT_EQ(state.state.remaining, 1u);
  EXPECT_EQ(state.state.current, "/somewhere");
  finish_worker(state);
  EXPECT_TRUE(state.state.done);
  EXPECT_EQ(state.state.remaining, 0u);
  EXPECT_TRUE(state.state.current.empty());
  // A surplus call stays at zero and done.
  finish_worker(state);
  EXPECT_EQ(state.state.remaining, 0u);
  EXPECT_TRUE(state.state.done);
}

TEST(TakeProgress, MovesItemsOutOnceInPushOrder) {
  SharedScanState state;
  push_item(state, item_of(1, "first"));
  push_item(state, item_of(2, "second"));
  ScanProgress first = take_progress(state);
  push_item(state, item_of(3, "third"));
  ScanProgress second = take_progress(state);
  ASSERT_EQ(first.items.size(), 2u);
  EXPECT_EQ(first.items[0].label, "first");
  EXPECT_EQ(first.items[1].label, "second");
  ASSERT_EQ(second.items.size(), 1u);
  EXPECT_EQ(second.items[0].label, "third");
  EXPECT_TRUE(state.state.items.empty());
}

TEST(SortItemsBySize, IsStableLargestFirst) {
  std::vector<ScanItem> items = {item_of(5, "a"), item_of(9, "b"), item_of(5, "c"), item_of(1, "d")};
  sort_items_by_size(items);
  std::vector<std::string> order;
  for (const auto& item : items) order.push_back(item.label);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c", "d"}));

  std::vector<ScanItem> none;
  sort_items_by_size(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace vornacle::scanner

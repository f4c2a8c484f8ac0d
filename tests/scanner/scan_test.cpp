/*
 * Tests a scan from start to end: start_scan shares the roots out to worker threads, the workers
 * push items and counts into one SharedScanState, and a consumer takes them out until done is set.
 * The remaining counter ties this together, as finish_worker lowers it and sets done when it
 * reaches zero. The StartScan tests drive the whole path, some with a ThreadStarter of their own
 * that delays or refuses threads. The later tests call the state functions directly, without a
 * scan.
 */
#include "scanner/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "support/scan_support.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::TempTree;
using test_support::IsolatedEnvironment;

// Sets just the two fields that the state and sorting tests look at; the others keep their
// defaults.
ScanItem item_of(std::uint64_t bytes, std::string label) {
  ScanItem item;
  item.bytes = bytes;
  item.label = std::move(label);
  return item;
}

// Polls like a consumer until the scan is done; fails the test after 60 seconds (a safety net against
// a hang, not a measure of speed).
std::vector<ScanItem> poll_until_done(const ScanHandle& handle) {
  // take_progress moves items out, so each poll brings only what is new and the full list has to
  // be built up here.
  std::vector<ScanItem> items;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    ScanProgress progress = take_progress(*handle.state);
    // Items are collected before done is looked at, because the poll that reports the end can also
    // bring the last items.
    for (auto& item : progress.items) items.push_back(std::move(item));
    if (progress.done) {
      EXPECT_TRUE(progress.current.empty());
      return items;
    }
    if (std::chrono::steady_clock::now() > give_up) {
      // ADD_FAILURE does not leave the function, so the caller gets what was found so far and goes
      // on to its own checks.
      ADD_FAILURE() << "the scan did not finish";
      return items;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(StartScan, WithoutRootsOrSharedItemsIsDoneAtOnce) {
  const ScanHandle handle = start_scan({}, false);
  // Both pointers are dereferenced below, so the test stops here if either is null.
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

  // The third root does not exist. It adds no item and must not keep the scan from ending.
  const ScanHandle handle = start_scan({tree.path("one"), tree.path("two"), tree.path("missing")}, false);
  std::vector<ScanItem> items = poll_until_done(handle);
  ASSERT_EQ(items.size(), 2u);
  // The roots may finish in either order. Sorting puts the 3 MiB target before the 2 MiB
  // node_modules, which makes the index checks below stable.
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
  // The items are dropped: what counts is that the scan ends, with remaining at 0, when the shared
  // locations are part of it.
  poll_until_done(handle);
  EXPECT_EQ(handle.state->state.remaining, 0u);
}

TEST(StartScan, CancelledScanStillEndsDone) {
  IsolatedEnvironment environment;
  TempTree tree;
  for (int i = 0; i < 200; ++i) {
    tree.file("deep/" + std::to_string(i) + "/package.json", "{}");
    tree.sparse_file("deep/" + std::to_string(i) + "/node_modules/x/big.bin", 2 << 20);
  }
  // The second root lies inside the first. If both were walked in full, the project in deep/0
  // would come twice and give 201 items instead of 200.
  const std::vector<fs::path> roots = {tree.path("deep"), tree.path("deep/0")};
  EXPECT_EQ(poll_until_done(start_scan(roots, false)).size(), 200u);

  // The workers are held until the flag is set, so the cancel always comes before the first folder:
  // a cancelled scan still ends, and ends without walking anything.
  std::vector<std::function<void()>> held;
  // Keeps the body and reports success, so start_scan takes the worker as started although nothing
  // runs yet.
  const ThreadStarter hold = [&held](std::function<void()> body) -> platform::Status {
    held.push_back(std::move(body));
    return {};
  };
  const ScanHandle handle = start_scan(roots, false, hold);
  handle.cancel->store(true);
  // With no body held there would be nothing to run below, and polling could only end at its time
  // limit.
  ASSERT_FALSE(held.empty());
  // The bodies move into detached threads; polling for done takes the place of a join.
  for (auto& body : held) std::thread(std::move(body)).detach();
  EXPECT_TRUE(poll_until_done(handle).empty());
  EXPECT_EQ(take_progress(*handle.state).folders, 0u);
}

// Sorted because workers report in no fixed order. Duplicates stay in, so an item found twice
// makes the comparison fail.
std::vector<fs::path> paths_of(const std::vector<ScanItem>& items) {
  std::vector<fs::path> paths;
  for (const auto& item : items) paths.push_back(item.path);
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(StartScan, TheSameFolderGivenManyWaysIsWalkedOnce) {
  IsolatedEnvironment environment;
  TempTree tree;
  tree.file("d/app/package.json", "{}");
  tree.sparse_file("d/app/node_modules/big.bin", 2 << 20);
  // Needed for the x/../d spelling below: POSIX resolves it only if x exists.
  tree.folder("x");
  // Four spellings of one folder: plain, with a trailing separator, with a final dot and through a
  // parent step. POSIX adds a fifth, through a link.
  std::vector<fs::path> roots = {tree.path("d"), tree.root() / "d" / "", tree.root() / "d" / ".",
                                 tree.root() / "x" / ".." / "d"};
#ifndef _WIN32
  roots.push_back(tree.link("linked", tree.path("d")));
#endif
  const ScanHandle handle = start_scan(roots, false);
  const std::vector<ScanItem> items = poll_until_done(handle);
  EXPECT_EQ(paths_of(items), (std::vector<fs::path>{tree.path("d/app/node_modules")}));
}

TEST(StartScan, ARootInsideAnotherIsWalkedOnce) {
  IsolatedEnvironment environment;
  TempTree tree;
  tree.sparse_file("outer/a/__pycache__/x.pyc", 2 << 20);
  tree.sparse_file("outer/inner/b/__pycache__/y.pyc", 2 << 20);
  // The inner root is hidden, which the outer walk would skip: as a root of its own it is walked.
  tree.sparse_file("outer/.inner/c/__pycache__/z.pyc", 2 << 20);
  // The inner root comes before the outer one and again at the end with a trailing slash, so the
  // result must not depend on the order or the spelling of the roots.
  const ScanHandle handle = start_scan(
      {tree.path("outer/inner"), tree.path("outer"), tree.path("outer/.inner"), tree.path("outer/inner/")},
      false);
  const std::vector<ScanItem> items = poll_until_done(handle);
  EXPECT_EQ(paths_of(items),
            (std::vector<fs::path>{tree.path("outer/.inner/c/__pycache__"), tree.path("outer/a/__pycache__"),
                                   tree.path("outer/inner/b/__pycache__")}));
}

TEST(StartScan, ARootGivenAsALinkIsWalkedAsItsFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "the test tree makes POSIX links";
#else
  IsolatedEnvironment environment;
  TempTree tree;
  tree.file("real/app/package.json", "{}");
  tree.sparse_file("real/app/node_modules/a.bin", 2 << 20);
  const ScanHandle handle = start_scan({tree.link("linked", tree.path("real"))}, false);
  // Items carry the canonical path, the one the kept paths are compared with.
  EXPECT_EQ(paths_of(poll_until_done(handle)), (std::vector<fs::path>{tree.path("real/app/node_modules")}));
#endif
}

TEST(StartScan, ThousandsOfRootsGiveEveryItemOnce) {
  IsolatedEnvironment environment;
  TempTree tree;
  // With every tenth root repeated below, 4,400 roots go in and exactly 4,000 items must come out.
  constexpr int ROOTS = 4'000;
  std::vector<fs::path> roots;
  std::vector<fs::path> expected;
  // Every item's file is a hard link to one sparse file: thousands of large files of their own would
  // cost the disk far more to remove than the scan takes.
  const fs::path blob = tree.sparse_file("blob.pyc", 1 << 20);
  for (int i = 0; i < ROOTS; ++i) {
    const std::string root = "many/" + std::to_string(i);
    // A hard link cannot cross file systems, so the blob lies in the same tree, but outside every
    // root.
    fs::create_hard_link(blob, tree.folder(root + "/__pycache__") / "x.pyc");
    roots.push_back(tree.path(root));
    expected.push_back(tree.path(root + "/__pycache__"));
  }
  // Every tenth root a second time, spelled with a trailing separator.
  for (int i = 0; i < ROOTS; i += 10) roots.push_back(tree.root() / "many" / std::to_string(i) / "");
  // Brought into the order paths_of gives, which goes by path and not by number: many/10 comes
  // before many/2.
  std::sort(expected.begin(), expected.end());

  const ScanHandle handle = start_scan(roots, false);
  EXPECT_EQ(paths_of(poll_until_done(handle)), expected);
}

TEST(StartScan, AThreadThatCannotStartLeavesItsRootsToTheOthers) {
  IsolatedEnvironment environment;
  TempTree tree;
  std::vector<fs::path> roots;
  for (int i = 0; i < 5; ++i) {
    tree.sparse_file("r" + std::to_string(i) + "/__pycache__/x.pyc", 1 << 20);
    roots.push_back(tree.path("r" + std::to_string(i)));
  }
  int attempts = 0;
  const ThreadStarter first_fails = [&](std::function<void()> body) -> platform::Status {
    // The post-increment makes the first call the failing one and still counts it. Later calls
    // start a real thread.
    if (attempts++ == 0) return platform::Failure{"no threads left"};
    std::thread(std::move(body)).detach();
    return {};
  };
  const ScanHandle handle = start_scan(roots, true, first_fails);
  // Five roots and the shared locations make six parts, with one attempt each unless
  // worker_limit() is lower: a limit of 4 gives 4. Reading the count here relies on start_scan
  // making its attempts before it returns.
  EXPECT_EQ(attempts, static_cast<int>(std::min<std::size_t>(6, worker_limit())));
  std::vector<ScanItem> items;
  for (auto& item : poll_until_done(handle)) {
    // The shared locations are scanned too and may add items of other kinds. The __pycache__
    // folders are of kind Cache, one in each root.
    if (item.kind == ItemKind::Cache) items.push_back(std::move(item));
  }
  EXPECT_EQ(items.size(), 5u);
  EXPECT_TRUE(take_progress(*handle.state).failures.empty());
}

TEST(StartScan, WhenNoThreadStartsEveryPartIsReportedAndTheScanEnds) {
  TempTree tree;
  tree.folder("a");
  tree.folder("b");
  const ThreadStarter never = [](std::function<void()>) -> platform::Status {
    return platform::Failure{"Resource temporarily unavailable (os error 11)"};
  };
  // "a/" names the same folder as "a", so the three roots make two parts. The shared locations
  // bring the failures to three.
  const ScanHandle handle = start_scan({tree.path("a"), tree.path("b"), tree.path("a/")}, true, never);
  // There is no polling here: as no thread runs, the state must be complete when start_scan
  // returns.
  const ScanProgress progress = take_progress(*handle.state);
  EXPECT_TRUE(progress.done);
  EXPECT_TRUE(progress.items.empty());
  EXPECT_EQ(handle.state->state.remaining, 0u);
  ASSERT_EQ(progress.failures.size(), 3u);
  // The shared locations (no root) first, then each root once.
  EXPECT_TRUE(progress.failures[0].root.empty());
  EXPECT_EQ(progress.failures[1].root, tree.path("a"));
  EXPECT_EQ(progress.failures[2].root, tree.path("b"));
  for (const auto& failure : progress.failures) {
    EXPECT_EQ(failure.reason, "Resource temporarily unavailable (os error 11)");
  }
  // Taken once, like the items.
  EXPECT_TRUE(take_progress(*handle.state).failures.empty());
}

TEST(FinishWorker, LastWorkerSetsDoneAndEmptiesCurrent) {
  SharedScanState state;
  // Three workers: the count goes 2, 1, 0, and only the step to 0 may set done and clear current.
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
  // Taken between the pushes, so the second take has only "third" left to return.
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

// The waits below are long only as a safety net: each returns as soon as what it waits for happens.
TEST(WaitForProgress, WakesAtEachProgressStepAndAtTheEnd) {
  using namespace std::chrono_literals;
  SharedScanState state;
  // One worker is outstanding, so the single finish_worker call below ends the scan.
  state.state.remaining = 1;

  // Nothing happens: the wait ends at its limit with nothing new.
  ScanProgress idle = wait_for_progress(state, 1ms);
  EXPECT_FALSE(idle.done);
  EXPECT_EQ(idle.folders, 0u);

  // The step may come before or after the wait begins. Either way the wait must answer with the
  // 256 folders.
  std::thread step([&state] { add_progress(state, 256, "/tree/a"); });
  ScanProgress stepped = wait_for_progress(state, 60s);
  // Joined while state still exists, since the thread holds a reference to it.
  step.join();
  EXPECT_EQ(stepped.folders, 256u);
  EXPECT_EQ(stepped.current, "/tree/a");
  EXPECT_FALSE(stepped.done);

  // Pushing the item and finishing are separate steps, so a wait may return between them with the
  // item but without done. The loop below therefore gathers items until done is set and does not
  // rely on a single wait.
  std::thread end([&state] {
    push_item(state, item_of(7, "last"));
    finish_worker(state);
  });
  std::vector<ScanItem> items;
  ScanProgress progress;
  while (!progress.done) {
    progress = wait_for_progress(state, 60s);
    for (auto& item : progress.items) items.push_back(std::move(item));
  }
  end.join();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].label, "last");
  // A finished scan is answered at once, however long the wait may be.
  EXPECT_TRUE(wait_for_progress(state, 3600s).done);
}

// Equal sizes keep their order: "a" and "c" both have 5 bytes and stay in that order between "b"
// with 9 and "d" with 1.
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

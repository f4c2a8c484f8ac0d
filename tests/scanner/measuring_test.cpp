#include "scanner/measuring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scanner/walk.h"
#include "support/scan_support.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::set_age;
using test::TempTree;
using test_support::IsolatedEnvironment;

constexpr std::uint64_t MIB = 1 << 20;
constexpr double DAY = 86'400;

struct Walked {
  std::vector<ScanItem> items;
  std::uint64_t folders = 0;
};

// One walk of `root` to its end on this thread, measuring on `pool`.
Walked walk_with(const fs::path& root, MeasuringPool& pool, const WalkHooks& hooks = {}) {
  SharedScanState state;
  CancelFlag cancel(false);
  walk_root(root, {}, state, cancel, pool, hooks);
  return {std::move(state.state.items), state.state.folders};
}

// A project of `count` dependency folders of a few files each, idle for 40 days.
void add_project(const TempTree& tree, const std::string& name, int count) {
  tree.file(name + "/package.json", "{}");
  for (int i = 0; i < count; ++i) {
    const std::string deps = name + "/pkg" + std::to_string(i);
    tree.file(deps + "/package.json", "{}");
    tree.sparse_file(deps + "/node_modules/a/big.bin", MIB + static_cast<std::uint64_t>(i));
    tree.file(deps + "/node_modules/a/index.js", std::string(static_cast<std::size_t>(i) + 1, 'x'));
    tree.file(deps + "/node_modules/b/c/d.js", "d");
    set_age(tree.path(deps + "/package.json"), 40 * DAY);
  }
  set_age(tree.path(name + "/package.json"), 40 * DAY);
}

struct TreeCase {
  const char* name;
  // Builds the tree; the hooks it returns run on both walks alike.
  std::function<WalkHooks(const TempTree&)> build;
};

const std::vector<TreeCase>& tree_cases() {
  static const std::vector<TreeCase> cases = {
      {"projects side by side, with and without repositories",
       [](const TempTree& tree) {
         for (int p = 0; p < 6; ++p) add_project(tree, "plain" + std::to_string(p), 5);
         // Several items of one repository ask the same probe from several threads.
         add_project(tree, "repo", 8);
         tree.file("repo/.git/logs/HEAD", "0 1 me <me@example.com> 1000000000 +0000\tcommit\n");
         tree.folder("repo/.git/objects");
         tree.file("py/__pycache__/m.pyc", std::string(2 * MIB, 'p'));
         tree.file("py/main.py", "print()");
         return WalkHooks{};
       }},
      {"links inside and beside the items",
       [](const TempTree& tree) {
         add_project(tree, "app", 4);
         tree.sparse_file("elsewhere/huge.bin", 64 * MIB);
#ifndef _WIN32
         tree.link("app/pkg0/node_modules/to-folder", tree.path("elsewhere"));
         tree.link("app/pkg1/node_modules/to-file", tree.path("elsewhere/huge.bin"));
         tree.link("app/pkg2/node_modules/dangling", tree.path("nowhere"));
         // A link in place of a recognised folder is neither measured nor entered.
         tree.file("linked/package.json", "{}");
         tree.link("linked/node_modules", tree.path("app/pkg3/node_modules"));
#endif
         return WalkHooks{};
       }},
      {"hard links counted in every item that lists them",
       [](const TempTree& tree) {
         add_project(tree, "app", 3);
         const fs::path shared = tree.file("app/pkg0/node_modules/shared.bin", std::string(MIB, 's'));
         fs::create_hard_link(shared, tree.path("app/pkg0/node_modules/a/again.bin"));
         fs::create_hard_link(shared, tree.path("app/pkg1/node_modules/also.bin"));
         return WalkHooks{};
       }},
      {"unreadable folders inside items and outside them",
       [](const TempTree& tree) {
         // Run as root, the folders stay readable; the two walks must agree either way.
         add_project(tree, "app", 4);
         tree.file("app/pkg0/node_modules/closed/x.js", "x");
         fs::permissions(tree.path("app/pkg0/node_modules/closed"), fs::perms::none);
         fs::permissions(tree.path("app/pkg1/node_modules"), fs::perms::none);
         add_project(tree, "closed-project", 2);
         fs::permissions(tree.path("closed-project"), fs::perms::none);
         return WalkHooks{};
       }},
      {"folders deleted after the walk found them",
       [](const TempTree& tree) {
         add_project(tree, "app", 6);
         const fs::path gone = tree.path("app/pkg2/node_modules");
         const fs::path shrunk = tree.path("app/pkg4/node_modules");
         WalkHooks hooks;
         hooks.before_measuring = [gone, shrunk](const fs::path& folder) {
           std::error_code error;
           if (folder == gone) fs::remove_all(gone, error);
           if (folder == shrunk) fs::remove_all(shrunk / "b", error);
         };
         return hooks;
       }},
  };
  return cases;
}

void expect_same_items(const std::vector<ScanItem>& wide, const std::vector<ScanItem>& serial) {
  ASSERT_EQ(wide.size(), serial.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    SCOPED_TRACE(serial[i].path.string());
    EXPECT_EQ(wide[i].path, serial[i].path);
    EXPECT_EQ(wide[i].bytes, serial[i].bytes);
    EXPECT_EQ(wide[i].files, serial[i].files);
    EXPECT_EQ(wide[i].label, serial[i].label);
    EXPECT_EQ(wide[i].reason, serial[i].reason);
    EXPECT_EQ(wide[i].idle_days, serial[i].idle_days);
    EXPECT_EQ(wide[i].suggested, serial[i].suggested);
    EXPECT_EQ(wide[i].uncommitted, serial[i].uncommitted);
    EXPECT_EQ(wide[i].review, serial[i].review);
    EXPECT_EQ(wide[i].kind, serial[i].kind);
  }
}

TEST(MeasuringWide, GivesTheItemsOfASerialWalkInTheSameOrder) {
  for (const TreeCase& tree_case : tree_cases()) {
    SCOPED_TRACE(tree_case.name);
    IsolatedEnvironment environment;
    // With git, the items of one repository ask for its changes from several threads at once.
    environment.provide_git();
    // Each walk gets its own copy of the tree, since one case deletes folders while it walks.
    TempTree serial_tree;
    TempTree wide_tree;
    const WalkHooks serial_hooks = tree_case.build(serial_tree);
    const WalkHooks wide_hooks = tree_case.build(wide_tree);

    MeasuringPool in_line(0);
    MeasuringPool wide(4);
    Walked serial = walk_with(serial_tree.root(), in_line, serial_hooks);
    Walked parallel = walk_with(wide_tree.root(), wide, wide_hooks);
    // The trees differ only in their root; compare the paths below it.
    for (auto& item : parallel.items) {
      item.path = serial_tree.root() / item.path.lexically_relative(wide_tree.root());
    }
    EXPECT_FALSE(serial.items.empty());
    expect_same_items(parallel.items, serial.items);
    EXPECT_EQ(parallel.folders, serial.folders);
    // Let the test trees be removed.
    for (const TempTree* tree : {&serial_tree, &wide_tree}) {
      for (const char* closed : {"app/pkg0/node_modules/closed", "app/pkg1/node_modules", "closed-project"}) {
        std::error_code error;
        fs::permissions(tree->path(closed), fs::perms::owner_all, fs::perm_options::add, error);
      }
    }
  }
}

TEST(MeasuringWide, AFolderDeletedBeforeItIsMeasuredIsNotReported) {
  IsolatedEnvironment environment;
  TempTree tree;
  const WalkHooks hooks = tree_cases().back().build(tree);
  MeasuringPool wide(4);
  const Walked walked = walk_with(tree.root(), wide, hooks);
  EXPECT_EQ(walked.items.size(), 5u);
  EXPECT_EQ(test_support::find_item(walked.items, tree.path("app/pkg2/node_modules")), nullptr);
  const ScanItem* shrunk = test_support::find_item(walked.items, tree.path("app/pkg4/node_modules"));
  ASSERT_NE(shrunk, nullptr);
  // What is left: big.bin and index.js.
  EXPECT_EQ(shrunk->files, 2u);
  EXPECT_EQ(shrunk->bytes, MIB + 4 + 5);
}

// Lets measurements wait at a gate until the test opens it.
class Gate {
 public:
  void wait_here() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void wait_for_waiting(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this, count] { return waiting_ >= count; });
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool open_ = false;
};

struct Consumed {
  std::vector<ScanItem> items;
  int ends = 0;                  // takes that reported the scan done
  std::size_t items_at_end = 0;  // items taken up to the first of them
};

// Walks `root` on a thread of its own as one root of a scan, runs `meanwhile` on this thread, and then
// takes the scan's progress as a consumer does until it is done.
Consumed consume_walk(const fs::path& root, MeasuringPool& pool, const WalkHooks& hooks, CancelFlag& cancel,
                      const std::function<void()>& meanwhile) {
  SharedScanState state;
  state.state.remaining = 1;
  std::thread walker([&] {
    walk_root(root, {}, state, cancel, pool, hooks);
    finish_worker(state);
  });
  meanwhile();
  Consumed consumed;
  for (ScanProgress progress; !progress.done;) {
    progress = wait_for_progress(state, std::chrono::seconds(60));
    for (auto& item : progress.items) consumed.items.push_back(std::move(item));
    if (progress.done && consumed.ends++ == 0) consumed.items_at_end = consumed.items.size();
  }
  walker.join();
  // Nothing comes after the end.
  EXPECT_TRUE(take_progress(state).items.empty());
  return consumed;
}

TEST(MeasuringWide, ACancelStopsTheWalkAndEveryMeasurementAtTheNextFolder) {
  IsolatedEnvironment environment;
  TempTree tree;
  add_project(tree, "app", 12);

  constexpr int THREADS = 4;
  MeasuringPool pool(THREADS);
  Gate gate;
  WalkHooks hooks;
  hooks.before_measuring = [&gate](const fs::path&) { gate.wait_here(); };
  CancelFlag cancel(false);
  const Consumed consumed = consume_walk(tree.root(), pool, hooks, cancel, [&] {
    // Every measuring thread is busy with an item, and the walk has more waiting for them.
    gate.wait_for_waiting(THREADS);
    cancel.store(true);
    gate.open();
  });
  EXPECT_EQ(consumed.ends, 1);
  // Every measurement, running or waiting, met the flag before its first folder, so nothing reached
  // the smallest size.
  EXPECT_TRUE(consumed.items.empty());
}

TEST(MeasuringWide, TheEndIsReportedOnceAfterTheLastItem) {
  IsolatedEnvironment environment;
  TempTree tree;
  add_project(tree, "app", 10);
  const fs::path slow = tree.path("app/pkg0/node_modules");
  MeasuringPool pool(4);
  WalkHooks hooks;
  // One item is measured long after the others.
  hooks.before_measuring = [&slow](const fs::path& folder) {
    if (folder == slow) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  CancelFlag cancel(false);
  const Consumed consumed = consume_walk(tree.root(), pool, hooks, cancel, [] {});
  EXPECT_EQ(consumed.ends, 1);
  EXPECT_EQ(consumed.items_at_end, 10u);
  EXPECT_EQ(consumed.items.size(), 10u);
}

TEST(MeasuringPool, WithoutThreadsTheCallerRunsEachTaskAtOnce) {
  MeasuringPool in_line(0);
  const auto caller = std::this_thread::get_id();
  std::thread::id ran_on;
  in_line.submit([&ran_on] { ran_on = std::this_thread::get_id(); });
  EXPECT_EQ(ran_on, caller);
  EXPECT_FALSE(in_line.run_one());
}

TEST(MeasuringPool, WhenNoThreadStartsTheWalkMeasuresItself) {
  IsolatedEnvironment environment;
  TempTree tree;
  add_project(tree, "app", 3);
  int attempts = 0;
  MeasuringPool refusing(4, [&attempts](std::function<void()>) -> platform::Status {
    ++attempts;
    return platform::Failure{"no threads left"};
  });
  const Walked walked = walk_with(tree.root(), refusing);
  EXPECT_EQ(walked.items.size(), 3u);
  EXPECT_GT(attempts, 0);
}

}  // namespace
}  // namespace vornacle::scanner

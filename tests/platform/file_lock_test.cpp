/*
 * Exercises the lock taken on a path by lock_file, whose result tells through held() whether it
 * was won within the given wait. The tests cover contention inside one process, handing the hold
 * on by move, and a path where locking must fail.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/temp_tree.h"

namespace vornacle::platform {
namespace {

using namespace std::chrono_literals;

TEST(FileLock, KeepsASecondTakerOutUntilItIsReleased) {
  test::TempTree tree;
  const std::filesystem::path path = tree.path("data/.lock");
  std::optional<FileLock> first(lock_file(path, 0ms));
  ASSERT_TRUE(first->held());
  EXPECT_TRUE(std::filesystem::exists(path));
  // The lock belongs to the open file, so another taker in the same process is kept out as well.
  EXPECT_FALSE(lock_file(path, 50ms).held());

  std::atomic<bool> taken{false};
  std::thread waiter([&] {
    // The 10 s limit far outlasts the 200 ms pause below, so the waiter gets the lock by its
    // release and not by luck of timing.
    const FileLock second = lock_file(path, 10s);
    taken = second.held();
  });
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(taken);
  first.reset();
  waiter.join();
  EXPECT_TRUE(taken);
  EXPECT_TRUE(lock_file(path, 0ms).held());
}

TEST(FileLock, MovesWithItsOwner) {
  test::TempTree tree;
  const std::filesystem::path path = tree.path(".lock");
  FileLock moved;
  EXPECT_FALSE(moved.held());
  {
    FileLock first = lock_file(path, 0ms);
    moved = std::move(first);
  }
  ASSERT_TRUE(moved.held());
  EXPECT_FALSE(lock_file(path, 0ms).held());
  // Assigning an empty lock over the held one must release it, since the next line takes the path
  // without waiting.
  moved = FileLock();
  EXPECT_TRUE(lock_file(path, 0ms).held());
}

TEST(FileLock, HoldsNothingWhereNoLockFileCanBeMade) {
  test::TempTree tree;
  tree.file("blocker", "x");
  EXPECT_FALSE(lock_file(tree.path("blocker/.lock"), 1s).held());
  EXPECT_EQ(test::read_text(tree.path("blocker")), "x");
}

}  // namespace
}  // namespace vornacle::platform

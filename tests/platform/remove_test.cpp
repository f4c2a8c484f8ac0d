/*
 * Checks that two threads can remove the same tree at once and both report success, and that a
 * path counts as gone even when its parent is missing too.
 */
#include "platform/remove.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/temp_tree.h"

namespace vornacle::platform {
namespace {

namespace fs = std::filesystem;
using test::TempTree;

// Two removals of one tree at once: what the other took first is no failure for either.
TEST(Remove, TwoRemovalsOfOneTreeBothSucceed) {
  for (int round = 0; round < 3; ++round) {
    TempTree tree;
    for (int a = 0; a < 10; ++a) {
      for (int b = 0; b < 10; ++b) {
        const std::string folder = "tree/a" + std::to_string(a) + "/b" + std::to_string(b);
        for (int f = 0; f < 4; ++f) tree.file(folder + "/c/f" + std::to_string(f), "x");
        // Each round holds 10 x 10 folders with 4 + 1 files, 500 files in all, for the two threads
        // to compete over.
        tree.file(folder + "/g", "x");
      }
    }
    // Both start as failures, so an outcome that was never assigned cannot pass for success.
    Status outcomes[2] = {Failure{"not run"}, Failure{"not run"}};
    std::vector<std::thread> removals;
    for (auto& outcome : outcomes) {
      removals.emplace_back([&tree, &outcome] { outcome = remove_tree(tree.path("tree")); });
    }
    // Joining first makes it valid to read the outcomes, which the threads write without a lock,
    // one element each.
    for (std::thread& removal : removals) removal.join();
    EXPECT_EQ(outcomes[0], Status{});
    EXPECT_EQ(outcomes[1], Status{});
    EXPECT_FALSE(fs::exists(tree.path("tree")));
  }
}

TEST(Remove, IsGone) {
  TempTree tree;
  const fs::path file = tree.file("file.txt");
  EXPECT_FALSE(is_gone(file));
  EXPECT_FALSE(is_gone(tree.root()));
  EXPECT_TRUE(is_gone(tree.path("missing")));
  EXPECT_TRUE(is_gone(tree.path("missing/below")));
}

}  // namespace
}  // namespace vornacle::platform

// A quit while a clear runs: the clear finishes the item at hand, stores what it cleared in the totals
// and only then lets the program quit; a clear asked for after the quit clears nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "auto/totals.h"
#include "support/temp_tree.h"
#include "support/user_folders.h"
#include "ui/core/jobs.h"

namespace vornacle::ui::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

scanner::ScanItem folder_item(const fs::path& path, std::uint64_t bytes) {
  scanner::ScanItem item;
  item.path = path;
  item.bytes = bytes;
  return item;
}

TEST(ClearJobs, AQuitFinishesTheItemAtHandAndRecordsWhatWasCleared) {
  if (const auto why = vornacle::test::UserFolders::unavailable()) GTEST_SKIP() << *why;
  const vornacle::test::TempTree tree;
  const vornacle::test::UserFolders folders(tree.root());
  tree.file("code/first/node_modules/a.js", "a");
  tree.file("code/last/node_modules/b.js", "b");
  // The item at hand when the quit comes: a command that says it started and takes two seconds.
  scanner::ScanItem slow = folder_item(tree.path("docker"), 1000);
  slow.action.form = scanner::ClearAction::Command{
      {"/bin/sh", "-c", "touch '" + tree.path("started").string() + "'; sleep 2"}};
  const std::vector<scanner::ScanItem> items = {folder_item(tree.path("code/first/node_modules"), 10), slow,
                                                folder_item(tree.path("code/last/node_modules"), 100)};

  ClearJobs jobs;
  JobQueue queue;
  std::thread job(run_clear, items, true, queue, std::ref(jobs));
  const auto waited_until = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(tree.path("started")) && std::chrono::steady_clock::now() < waited_until)
    std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(fs::exists(tree.path("started")));
  std::atomic<bool> quit = false;
  jobs.quit_when_done([&] { quit = true; });
  EXPECT_FALSE(quit) << "quit while the command still ran";
  job.join();

  EXPECT_TRUE(quit);
  EXPECT_FALSE(fs::exists(tree.path("code/first/node_modules")));
  EXPECT_TRUE(fs::exists(tree.path("code/last/node_modules")));
  const autoclean::Totals totals = autoclean::load_totals();
  EXPECT_EQ(totals.items, 2u);
  EXPECT_EQ(totals.bytes, 1010u);
  const std::vector<JobMessage> messages = queue.take();
  ASSERT_EQ(messages.size(), 1u);
  const auto& cleared = std::get<JobMessage::Cleared>(messages.front().value);
  EXPECT_EQ(cleared.cleared,
            (std::vector<fs::path>{tree.path("code/first/node_modules"), tree.path("docker")}));
  EXPECT_EQ(cleared.totals, totals);

  // Once quitting, a clear that is asked for clears nothing and says nothing.
  run_clear({items.back()}, true, queue, jobs);
  EXPECT_TRUE(fs::exists(tree.path("code/last/node_modules")));
  EXPECT_TRUE(queue.take().empty());
}

TEST(ClearJobs, AQuitWithNoClearRunningQuitsAtOnceAndOnlyOnce) {
  ClearJobs jobs;
  int quits = 0;
  jobs.quit_when_done([&] { ++quits; });
  jobs.quit_when_done([&] { ++quits; });
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(jobs.begin());
}

}  // namespace
}  // namespace vornacle::ui::test

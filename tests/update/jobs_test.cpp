#include <gtest/gtest.h>

#include <thread>

#include "support/temp_tree.h"
#include "support/test_server.h"
#include "ui/jobs/job_queue.h"
#include "ui/jobs/update_jobs.h"

namespace vornacle::ui {
namespace {

TEST(JobQueue, CopiesShareOneListThatIsTakenWholeInPostingOrder) {
  JobQueue view;
  JobQueue job = view;
  job.post(JobMessage{JobMessage::TaskState{true}});
  view.post(JobMessage{JobMessage::UpdateInstalled{platform::Failure{"no"}}});
  auto taken = view.take();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_TRUE(std::get<JobMessage::TaskState>(taken[0].value).present);
  EXPECT_EQ(std::get<JobMessage::UpdateInstalled>(taken[1].value).result, platform::Failure{"no"});
  EXPECT_TRUE(job.take().empty());
}

TEST(JobQueue, AcceptsPostsFromManyThreads) {
  JobQueue queue;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    // The capture is by value, so each thread posts through its own copy: 8 threads with 100 posts
    // each make the 800 expected below.
    threads.emplace_back([queue] {
      for (int n = 0; n < 100; ++n) queue.post(JobMessage{JobMessage::TaskState{false}});
    });
  }
  // Joining first makes sure that no post is still on its way when the queue is taken.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(queue.take().size(), 800u);
}

// The job bodies against a server that has no manifest: each posts exactly one message.
TEST(UpdateJobs, EachCheckPostsOneResultWithItsManualFlag) {
  test::NoProxy no_proxy;
  test::TestServer server;
  test::ScopedEnv address("VORNACLE_UPDATE_URL", server.url("/downloads/latest.json"));
  JobQueue queue;
  check_updates_at_start(queue);
  check_updates_on_request(queue);
  auto taken = queue.take();
  ASSERT_EQ(taken.size(), 2u);
  for (std::size_t at = 0; at < 2; ++at) {
    const auto& checked = std::get<JobMessage::UpdateChecked>(taken[at].value);
    // Index 0 holds the check at start and index 1 the one on request, so manual is expected to be
    // true for the second alone.
    EXPECT_EQ(checked.manual, at == 1);
    ASSERT_TRUE(std::holds_alternative<update::Failure>(checked.result));
    EXPECT_TRUE(std::get<update::Failure>(checked.result).text.starts_with("Couldn't check for updates ("));
  }
}

TEST(UpdateJobs, AFailedInstallPostsItsText) {
  test::NoProxy no_proxy;
  test::TestServer server;
  JobQueue queue;
  // The test program's own path is at hand, but the download fails before anything is written.
  install_update(update::Release{"0.3.0", server.url("/missing.exe"), std::string(64, '0')}, queue);
  auto taken = queue.take();
  ASSERT_EQ(taken.size(), 1u);
  const auto& installed = std::get<JobMessage::UpdateInstalled>(taken[0].value);
  ASSERT_FALSE(installed.result.ok());
  EXPECT_TRUE(installed.result.error().starts_with("Couldn't check for updates ("))
      << installed.result.error();
}

}  // namespace
}  // namespace vornacle::ui

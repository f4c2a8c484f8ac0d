#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

#include "scanner/project_age.h"
#include "support/scan_support.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::TempTree;

constexpr double DAY = 86'400;

fs::path make_fifo(const TempTree& tree, const std::string& relative) {
  const fs::path path = tree.path(relative);
  fs::create_directories(path.parent_path());
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
  return path;
}

// Runs `work` on a thread and waits a few seconds for it. When it blocks on one of the pipes, each is
// opened and closed by a writer, which sets the reader free, so that a failing test ends rather than
// hangs.
template <typename Result>
Result without_hanging(const std::vector<fs::path>& fifos, std::function<Result()> work) {
  auto running = std::async(std::launch::async, std::move(work));
  while (running.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "blocked on a named pipe";
    for (const fs::path& fifo : fifos) {
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
  }
  return running.get();
}

TEST(GitFiles, NamedPipesInPlaceOfGitsFilesAreNotRead) {
  TempTree tree;
  const fs::path history = make_fifo(tree, "repo/.git/logs/HEAD");
  EXPECT_EQ(without_hanging<std::optional<std::uint64_t>>(
                {history}, [&] { return history_age(tree.path("repo/.git")); }),
            std::nullopt);

  // A ".git" that is a pipe is no pointer file: the search goes on to the folders above.
  tree.folder("outer/.git");
  const fs::path dot_git = make_fifo(tree, "outer/inner/.git");
  EXPECT_EQ(without_hanging<std::optional<fs::path>>(
                {dot_git}, [&] { return find_repository(tree.path("outer/inner")); }),
            tree.path("outer/.git"));

  const fs::path gitdir = make_fifo(tree, "main/.git/worktrees/feature/gitdir");
  EXPECT_EQ(without_hanging<std::optional<fs::path>>(
                {gitdir}, [&] { return working_tree(tree.path("main/.git/worktrees/feature")); }),
            std::nullopt);
}

TEST(GitFiles, AWalkPastAPipedHistoryTakesTheAgeFromTheEntries) {
  test_support::IsolatedEnvironment environment;  // no git: the check for changes stays out of it
  TempTree tree;
  tree.folder("app/.git/refs");
  const fs::path history = make_fifo(tree, "app/.git/logs/HEAD");
  test::set_age(tree.file("app/package.json", "{}"), 40.5 * DAY);
  test::set_age(tree.path("app/.git"), 40.5 * DAY);
  tree.sparse_file("app/node_modules/a.bin", 2 << 20);

  const auto result = without_hanging<test_support::WalkResult>(
      {history}, [&] { return test_support::walk(tree.path("app")); });
  const ScanItem* item = test_support::find_item(result.items, tree.path("app/node_modules"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->idle_days, 40u);
  EXPECT_EQ(item->reason, "Project idle 40 days; regenerates on next build");
  EXPECT_TRUE(item->suggested);
}

}  // namespace
}  // namespace vornacle::scanner

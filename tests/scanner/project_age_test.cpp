#include "scanner/project_age.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "scanner/scan_support.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::TempTree;
using test_support::IsolatedEnvironment;
using test_support::run_shell;
using test_support::shell_quote;

constexpr std::int64_t DAY = 86'400;

std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One line of a HEAD history, without its line end.
std::string history_entry(std::int64_t when) {
  return "1111111111111111111111111111111111111111 2222222222222222222222222222222222222222 "
         "A U Thor <a@example.com> " +
         std::to_string(when) + " +0200\tcommit: message with spaces 123 456";
}
std::string history_line(std::int64_t when) {
  return history_entry(when) + "\n";
}

TEST(FindRepository, LooksAtTheProjectAndItsSevenNearestAncestors) {
  TempTree tree;
  tree.folder("found/.git");
  const fs::path seven_above = tree.folder("found/1/2/3/4/5/6/project");
  EXPECT_EQ(find_repository(seven_above), tree.path("found/.git"));

  tree.folder("missed/.git");
  const fs::path eight_above = tree.folder("missed/1/2/3/4/5/6/7/project");
  EXPECT_EQ(find_repository(eight_above), std::nullopt);

  tree.folder("here/.git");
  EXPECT_EQ(find_repository(tree.path("here")), tree.path("here/.git"));
}

TEST(FindRepository, FollowsAGitdirFileAndStopsAtAnyOtherFile) {
  TempTree tree;
  tree.folder("store/repo.git");
  tree.file("work/.git", "  gitdir: ../store/repo.git \n");
  EXPECT_EQ(find_repository(tree.folder("work/app")), tree.path("work") / "../store/repo.git");

  tree.file("absolute/.git", "gitdir: " + tree.path("store/repo.git").string());
  EXPECT_EQ(find_repository(tree.path("absolute")), tree.path("store/repo.git"));

  // Another content ends the search, though a repository lies further up.
  tree.folder("outer/.git");
  tree.file("outer/inner/.git", "not a pointer");
  EXPECT_EQ(find_repository(tree.folder("outer/inner/app")), std::nullopt);
}

TEST(HistoryAge, TakesTheTimeOfTheLastLineThatIsNotBlank) {
  TempTree tree;
  const std::int64_t now = unix_now();
  struct Case {
    const char* description;
    std::string history;
    std::optional<std::uint64_t> days;
  };
  const Case cases[] = {
      {"forty days", history_line(now - 90 * DAY) + history_line(now - 40 * DAY - 600), 40},
      {"blank lines at the end", history_line(now - 12 * DAY - 600) + "\n   \n\r\n", 12},
      {"windows line ends", "x\r\n" + history_entry(now - 3 * DAY - 600) + "\r\n\r\n", 3},
      {"no tab", "a b name <e> " + std::to_string(now - 5 * DAY - 600) + " +0000", 5},
      {"in the future", history_line(now + 10 * DAY), 0},
      {"time not a number", "a b name <e> 12x4 +0000\tmessage\n", std::nullopt},
      {"a signed time", "a b name <e> -1234 +0000\tmessage\n", std::nullopt},
      {"one field", "lonely\tmessage\n", std::nullopt},
      {"only blank lines", "\n \n", std::nullopt},
      {"empty", "", std::nullopt},
      {"not UTF-8", history_line(now - 40 * DAY) + "\xff\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    TempTree repository;
    repository.file("logs/HEAD", c.history);
    EXPECT_EQ(history_age(repository.root()), c.days);
  }
  EXPECT_EQ(history_age(tree.path("no-such-repository")), std::nullopt);
}

TEST(HistoryAge, ReadsOnlyTheLastFourKibibytes) {
  const std::int64_t now = unix_now();
  const std::string last = history_line(now - 40 * DAY - 600);
  // A window that starts on a whole character reads fine, whatever lies before it.
  {
    TempTree repository;
    repository.file("logs/HEAD", std::string(5000, '\xff') + "\n" + std::string(4096 - last.size() - 1, 'x') +
                                     "\n" + last);
    EXPECT_EQ(history_age(repository.root()), 40u);
  }
  // A window that starts inside a two-byte character is no valid text.
  {
    TempTree repository;
    std::string body;
    while (body.size() < 4096) body += "\xc3\xa9";  // "é"
    // The byte at size - 4096 must be the second byte of an "é"; one more byte after them shifts it.
    if (static_cast<unsigned char>((body + last)[body.size() + last.size() - 4096]) == 0xc3) body += "x";
    ASSERT_EQ(static_cast<unsigned char>((body + last)[body.size() + last.size() - 4096]), 0xa9);
    repository.file("logs/HEAD", body + last);
    EXPECT_EQ(history_age(repository.root()), std::nullopt);
  }
}

TEST(EntriesAge, LeavesTheRecognisedFolderOut) {
  TempTree tree;
  test::set_age(tree.file("p/package.json", "{}"), 20.5 * DAY);
  test::set_age(tree.folder("p/node_modules"), 1.0 * DAY);
  EXPECT_EQ(entries_age(tree.path("p"), fs::path("node_modules").native()), 20u);
  EXPECT_EQ(entries_age(tree.path("p"), fs::path("other").native()), 1u);
  EXPECT_EQ(entries_age(tree.folder("empty"), fs::path("x").native()), std::nullopt);
  EXPECT_EQ(entries_age(tree.path("missing"), fs::path("x").native()), std::nullopt);
}

TEST(WorkingTree, OfAGitFolderAndOfALinkedTree) {
  TempTree tree;
  EXPECT_EQ(working_tree(tree.path("w/.git")), tree.path("w"));
  tree.file("main/.git/worktrees/feature/gitdir", tree.path("feature/.git").string() + "\n");
  EXPECT_EQ(working_tree(tree.path("main/.git/worktrees/feature")), tree.path("feature"));
  EXPECT_EQ(working_tree(tree.path("bare.git")), std::nullopt);
}

TEST(PathKey, EqualPathsMeet) {
  EXPECT_EQ(path_key("/a//b/"), path_key("/a/b"));
  EXPECT_NE(path_key("/a/b"), path_key("/a/B"));
  EXPECT_EQ(path_key("/"), path_key("//"));
}

TEST(ProjectProbe, WithoutGitEveryRepositoryIsCleanAndGitIsLookedUpOnce) {
  IsolatedEnvironment environment;
  TempTree tree;
  tree.folder("a/.git");
  tree.folder("b/.git");
  ProjectProbe probe;
  EXPECT_FALSE(probe.has_uncommitted_changes(tree.path("a/.git")));
  EXPECT_FALSE(probe.has_uncommitted_changes(tree.path("b/.git")));
  EXPECT_EQ(probe.git_lookups(), 1);
  EXPECT_EQ(probe.git_runs(), 0);
}

// Real repositories made with the machine's git.
class RealGit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!environment.provide_git()) GTEST_SKIP() << "git is not installed";
  }

  // Runs git in the folder with a fixed identity; the dates are `days_ago` in the past.
  bool git(const fs::path& folder, const std::string& arguments, double days_ago = 0) {
    const auto when = unix_now() - static_cast<std::int64_t>(days_ago * DAY);
    const std::string date = "@" + std::to_string(when) + " +0000";
    return run_shell("cd " + shell_quote(folder) + " && GIT_AUTHOR_DATE='" + date + "' GIT_COMMITTER_DATE='" +
                     date + "' " + shell_quote(*environment.git()) +
                     " -c user.name=Tester -c user.email=tester@example.com -c init.defaultBranch=main " +
                     arguments + " >/dev/null 2>&1");
  }

  // A repository with one committed file, committed `days_ago` days back.
  fs::path make_repository(const std::string& name, double days_ago) {
    const fs::path folder = tree.folder(name);
    tree.file(name + "/package.json", "{}");
    EXPECT_TRUE(git(folder, "init -q"));
    EXPECT_TRUE(git(folder, "add package.json"));
    EXPECT_TRUE(git(folder, "commit -q -m first", days_ago));
    return folder;
  }

  IsolatedEnvironment environment;
  TempTree tree;
};

TEST_F(RealGit, HistoryAgeOfACommitFortyDaysBack) {
  const fs::path folder = make_repository("repo", 40.2);
  EXPECT_EQ(history_age(folder / ".git"), 40u);
}

TEST_F(RealGit, UntrackedFilesAreCleanAndAModifiedFileIsAChange) {
  const fs::path clean = make_repository("clean", 1);
  tree.file("clean/untracked.txt", "new");
  const fs::path dirty = make_repository("dirty", 1);
  tree.file("dirty/package.json", "{\"changed\": true}");

  ProjectProbe probe;
  EXPECT_FALSE(probe.has_uncommitted_changes(clean / ".git"));
  EXPECT_TRUE(probe.has_uncommitted_changes(dirty / ".git"));
  // Asked again, the answer comes from the cache.
  EXPECT_TRUE(probe.has_uncommitted_changes(dirty.string() + "//.git/"));
  EXPECT_EQ(probe.git_runs(), 2);
  EXPECT_EQ(probe.git_lookups(), 1);
}

TEST_F(RealGit, AGitConfigCannotMakeTheCheckRunAProgram) {
  const fs::path folder = make_repository("hostile", 1);
  const fs::path witness = tree.path("ran");
  tree.file("monitor.sh", "#!/bin/sh\ntouch " + shell_quote(witness) + "\n");
  fs::permissions(tree.path("monitor.sh"), fs::perms::owner_all);
  ASSERT_TRUE(git(folder, "config core.fsmonitor " + shell_quote(tree.path("monitor.sh"))));
  ProjectProbe probe;
  (void)probe.has_uncommitted_changes(folder / ".git");
  EXPECT_FALSE(fs::exists(witness));
}

TEST_F(RealGit, TheWalkLeavesADirtyIdleProjectUnselected) {
  const fs::path dirty = make_repository("dirty", 45.3);
  tree.sparse_file("dirty/node_modules/a.bin", 2 << 20);
  tree.file("dirty/package.json", "{\"changed\": true}");
  const fs::path clean = make_repository("clean", 45.3);
  tree.sparse_file("clean/node_modules/a.bin", 2 << 20);
  tree.sparse_file("clean/.next/cache.bin", 2 << 20);

  const auto result = test_support::walk(tree.root());
  const ScanItem* dirty_item = test_support::find_item(result.items, dirty / "node_modules");
  ASSERT_NE(dirty_item, nullptr);
  EXPECT_EQ(dirty_item->reason, "Repo has uncommitted changes; left unselected");
  EXPECT_TRUE(dirty_item->uncommitted);
  EXPECT_FALSE(dirty_item->suggested);
  EXPECT_EQ(dirty_item->idle_days, 45u);

  for (const char* name : {"node_modules", ".next"}) {
    const ScanItem* item = test_support::find_item(result.items, clean / name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->reason, "No commits for 45 days; regenerates on next build");
    EXPECT_TRUE(item->suggested);
    EXPECT_FALSE(item->uncommitted);
  }
}

}  // namespace
}  // namespace vornacle::scanner

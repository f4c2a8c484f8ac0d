#include "scanner/project_age.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/scan_support.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::TempTree;
using test_support::IsolatedEnvironment;
using test_support::run_shell;
using test_support::shell_quote;

// An integer, so that sums of whole days stay exact; a factor such as 20.5 turns the product into
// a double.
constexpr std::int64_t DAY = 86'400;

std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One line of a HEAD history, without its line end.
std::string history_entry(std::int64_t when) {
  // The time is the second field from the end, counted before the tab. The spaces in the name and
  // the digits in the message would mislead a parser that counts from the left or takes the last
  // number of the line.
  return "1111111111111111111111111111111111111111 2222222222222222222222222222222222222222 "
         "A U Thor <a@example.com> " +
         std::to_string(when) + " +0200\tcommit: message with spaces 123 456";
}
// Kept apart from history_entry so that a case can put another line end, such as "\r\n", after the
// entry.
std::string history_line(std::int64_t when) {
  return history_entry(when) + "\n";
}

TEST(FindRepository, LooksAtTheProjectAndItsSevenNearestAncestors) {
  TempTree tree;
  tree.folder("found/.git");
  // Counting up from "project", the folders are 6, 5, 4, 3, 2, 1 and then "found", the seventh.
  const fs::path seven_above = tree.folder("found/1/2/3/4/5/6/project");
  EXPECT_EQ(find_repository(seven_above), tree.path("found/.git"));

  tree.folder("missed/.git");
  // One level more makes "missed" the eighth ancestor. The seven that are searched all lie inside
  // the tree, so no folder outside it can affect the result.
  const fs::path eight_above = tree.folder("missed/1/2/3/4/5/6/7/project");
  EXPECT_EQ(find_repository(eight_above), std::nullopt);

  tree.folder("here/.git");
  EXPECT_EQ(find_repository(tree.path("here")), tree.path("here/.git"));
}

TEST(FindRepository, FollowsAGitdirFileAndStopsAtAnyOtherFile) {
  TempTree tree;
  tree.folder("store/repo.git");
  // The blanks around the pointer and the line end have to be trimmed before the path is used.
  tree.file("work/.git", "  gitdir: ../store/repo.git \n");
  // A relative pointer counts from the folder that holds the ".git" file, not from "work/app"
  // where the search began. Paths compare component by component, so the ".." must still be in the
  // result.
  EXPECT_EQ(find_repository(tree.folder("work/app")), tree.path("work") / "../store/repo.git");

  // An absolute pointer replaces the folder it would be joined to; here it also has no line end.
  tree.file("absolute/.git", "gitdir: " + tree.path("store/repo.git").string());
  EXPECT_EQ(find_repository(tree.path("absolute")), tree.path("store/repo.git"));

  // Another content ends the search, though a repository lies further up.
  tree.folder("outer/.git");
  tree.file("outer/inner/.git", "not a pointer");
  EXPECT_EQ(find_repository(tree.folder("outer/inner/app")), std::nullopt);
}

// The search of a whole scan remembers each folder's answer; whatever the order in which projects
// ask, each gets what find_repository gives it alone.
TEST(RepositorySearch, GivesWhatTheSearchGivesInAnyOrder) {
  TempTree tree;
  tree.folder("found/.git");
  tree.folder("found/1/2/3/4/5/6/project");
  tree.folder("found/1/2/3/4/5/6/7/project");  // eight above: out of reach from here
  tree.folder("store/repo.git");
  tree.file("work/.git", "gitdir: ../store/repo.git\n");
  tree.folder("work/app");
  tree.folder("outer/.git");
  tree.file("outer/inner/.git", "not a pointer");
  tree.folder("outer/inner/app");
  tree.folder("outer/app");
  tree.folder("nothing/app");
  const std::vector<fs::path> projects = {tree.path("found/1/2/3/4/5/6/7/project"),
                                          tree.path("found/1/2/3/4/5/6/project"),
                                          tree.path("found/1"),
                                          tree.path("found"),
                                          tree.path("work/app"),
                                          tree.path("work"),
                                          tree.path("outer/inner/app"),
                                          tree.path("outer/inner"),
                                          tree.path("outer/app"),
                                          tree.path("nothing/app")};
  for (const bool reversed : {false, true}) {
    RepositorySearch search;
    std::vector<fs::path> order = projects;
    if (reversed) std::reverse(order.begin(), order.end());
    for (const auto& project : order) {
      // What the project folder's listing tells about its own ".git".
      const bool lists_dot_git = fs::exists(fs::symlink_status(project / ".git"));
      EXPECT_EQ(search.find(project, lists_dot_git), find_repository(project)) << project;
      // Asked again, from what is now remembered.
      EXPECT_EQ(search.find(project, lists_dot_git), find_repository(project)) << project;
    }
  }
}

TEST(HistoryAge, TakesTheTimeOfTheLastLineThatIsNotBlank) {
  TempTree tree;
  // Read once, so that the cases share one base. The extra 600 seconds put an age ten minutes past
  // a whole day, which keeps the rounded-down count steady while the test runs.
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
    // history_age takes the git folder itself, so the file lies directly at logs/HEAD under the
    // root.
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
    // The x's, their line end and `last` make exactly 4096 bytes, so the window begins at the
    // first x. Byte 0xff is never valid in UTF-8, so reading just two bytes more would spoil the
    // text and lose the age.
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
    // While the body is 4096 bytes long, the window begins at its index last.size(). An even index
    // falls on 0xc3 and an odd one on 0xa9, so only an even length needs the extra x. The check
    // makes sure that the case really splits a character.
    ASSERT_EQ(static_cast<unsigned char>((body + last)[body.size() + last.size() - 4096]), 0xa9);
    repository.file("logs/HEAD", body + last);
    // The last line is whole and valid, yet there is no age: the window has to be valid text from
    // its first byte.
    EXPECT_EQ(history_age(repository.root()), std::nullopt);
  }
}

TEST(EntriesAge, LeavesTheRecognisedFolderOut) {
  TempTree tree;
  // Creating entries has just changed "p" itself, so the 20 expected below also shows that the
  // folder's own time does not count.
  test::set_age(tree.file("p/package.json", "{}"), 20.5 * DAY);
  test::set_age(tree.folder("p/node_modules"), 1.0 * DAY);
  EXPECT_EQ(entries_age(tree.path("p"), fs::path("node_modules").native()), 20u);
  // With neither entry left out, the newest one decides: node_modules at 1 day, not package.json
  // at 20.
  EXPECT_EQ(entries_age(tree.path("p"), fs::path("other").native()), 1u);
  // No entry means no age, which is kept distinct from an age of 0 days. A missing folder gives
  // the same answer.
  EXPECT_EQ(entries_age(tree.folder("empty"), fs::path("x").native()), std::nullopt);
  EXPECT_EQ(entries_age(tree.path("missing"), fs::path("x").native()), std::nullopt);
}

// The items of one project folder share one listing of it, each leaving out its own folder.
TEST(EntriesAge, OneListingServesEveryItemOfAProject) {
  TempTree tree;
  test::set_age(tree.file("p/package.json", "{}"), 30.5 * DAY);
  test::set_age(tree.folder("p/node_modules"), 2.5 * DAY);
  test::set_age(tree.folder("p/.next"), 10.5 * DAY);
  ProjectFolder project(tree.path("p"), false);
  EXPECT_EQ(project.entries_age(fs::path("node_modules").native()), 10u);
  EXPECT_EQ(project.entries_age(fs::path(".next").native()), 2u);
  // Entries that change after the first look are not seen: the listing is the first item's.
  test::set_age(tree.file("p/new.txt", "x"), 0);
  EXPECT_EQ(project.entries_age(fs::path(".next").native()), 2u);
  EXPECT_EQ(entries_age(tree.path("p"), fs::path(".next").native()), 0u);  // a listing of its own does

  ProjectFolder alone(tree.folder("q"), false);
  test::set_age(tree.folder("q/node_modules"), 5.5 * DAY);
  EXPECT_EQ(alone.entries_age(fs::path("node_modules").native()), std::nullopt);
  ProjectFolder missing(tree.path("missing"), false);
  EXPECT_EQ(missing.entries_age(fs::path("x").native()), std::nullopt);
}

TEST(WorkingTree, OfAGitFolderAndOfALinkedTree) {
  TempTree tree;
  // Nothing was created at "w", so the answer comes from the path alone: the parent of a folder
  // named ".git".
  EXPECT_EQ(working_tree(tree.path("w/.git")), tree.path("w"));
  // The gitdir file of a linked tree names the ".git" inside that tree. The working tree is its
  // parent, once the line end is dropped.
  tree.file("main/.git/worktrees/feature/gitdir", tree.path("feature/.git").string() + "\n");
  EXPECT_EQ(working_tree(tree.path("main/.git/worktrees/feature")), tree.path("feature"));
  // Neither named ".git" nor holding a gitdir file, this folder leads to no working tree.
  EXPECT_EQ(working_tree(tree.path("bare.git")), std::nullopt);
}

// Repeated and trailing separators do not change the key, while letter case does.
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
  // The failed search is remembered too: the second repository does not start another one.
  EXPECT_EQ(probe.git_lookups(), 1);
  EXPECT_EQ(probe.git_runs(), 0);
}

// Real repositories made with the machine's git.
class RealGit : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before any call of git(), which dereferences environment.git(). A skip in SetUp
    // also keeps the test body from running.
    if (!environment.provide_git()) GTEST_SKIP() << "git is not installed";
  }

  // Runs git in the folder with a fixed identity; the dates are `days_ago` in the past.
  bool git(const fs::path& folder, const std::string& arguments, double days_ago = 0) {
    // Fractions of a day become whole seconds: 40.2 days are 3,473,280 seconds.
    const auto when = unix_now() - static_cast<std::int64_t>(days_ago * DAY);
    // The "@" tells git that the number is a count of seconds since the epoch.
    const std::string date = "@" + std::to_string(when) + " +0000";
    // The set-up's git commands (submodule among them) need the system's tools, which the checks
    // under test never see.
    return run_shell("cd " + shell_quote(folder) + " && PATH=/usr/bin:/bin GIT_AUTHOR_DATE='" + date +
                     "' GIT_COMMITTER_DATE='" + date + "' " + shell_quote(*environment.git()) +
                     " -c user.name=Tester -c user.email=tester@example.com -c init.defaultBranch=main " +
                     arguments + " >/dev/null 2>&1");
  }

  // A repository with one committed file, committed `days_ago` days back.
  fs::path make_repository(const std::string& name, double days_ago) {
    const fs::path folder = tree.folder(name);
    tree.file(name + "/package.json", "{}");
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(git(folder, "init -q"));
    EXPECT_TRUE(git(folder, "add package.json"));
    EXPECT_TRUE(git(folder, "commit -q -m first", days_ago));
    return folder;
  }

  // googletest builds a new fixture for each test, so no repository or setting passes from one
  // test to the next.
  IsolatedEnvironment environment;
  TempTree tree;
};

TEST_F(RealGit, HistoryAgeOfACommitFortyDaysBack) {
  const fs::path folder = make_repository("repo", 40.2);
  // Git stamps the history line with the committer date set in git(). The 0.2 day is a margin that
  // rounds away.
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
  // Three questions but two runs, one for each repository: the spelling with "//" and a trailing
  // slash found the stored answer.
  EXPECT_EQ(probe.git_runs(), 2);
  EXPECT_EQ(probe.git_lookups(), 1);
}

TEST_F(RealGit, NothingTheRepositoryConfiguresRunsDuringTheCheck) {
  // Each case gets a repository whose package.json is committed under "* filter=x" (with no filter
  // configured at commit time), then a set-up that names a program which would leave `witness`
  // behind. The file's timestamp is then moved, so that git has to hash it again, where it would run
  // a filter; the answer must still be what the files say.
  struct Case {
    const char* description;
    // `run` is a shell command that creates the witness file.
    std::function<void(const fs::path& folder, const std::string& run)> set_up;
    // Whether package.json is rewritten after the set-up; `changes` is the answer expected from
    // the probe.
    bool changed_content;
    bool changes;
  };
  // A failed ASSERT in here leaves only this helper, not the test that called it.
  const auto config = [this](const fs::path& folder, const std::string& key, const std::string& value) {
    ASSERT_TRUE(git(folder, "config " + shell_quote(key) + " " + shell_quote(value))) << key;
  };
  const Case cases[] = {
      {"a clean filter that must not fail, content unchanged",
       [&](const fs::path& folder, const std::string& run) {
         // `run` stands first, so the witness appears as soon as the filter starts, whatever
         // becomes of cat.
         config(folder, "filter.x.clean", run + "; cat");
         // With "required" set, git treats a missing or failing filter as an error instead of
         // passing the content through. The check must still report no change.
         config(folder, "filter.x.required", "true");
       },
       false, false},
      {"a clean filter, content changed",
       [&](const fs::path& folder, const std::string& run) {
         config(folder, "filter.x.clean", run + "; cat");
       },
       true, true},
      {"a long-running filter process",
       [&](const fs::path& folder, const std::string& run) { config(folder, "filter.x.process", run); },
       false, false},
      {"a filter whose name no option can switch off",
       [&](const fs::path& folder, const std::string& run) {
         // info/attributes takes precedence over the committed .gitattributes, so the filter "a=b"
         // replaces "x". An option "-c name=value" is split at its first "=", so it cannot name
         // this key. This is the one case that expects no change although the content differs.
         tree.file(folder.filename().string() + "/.git/info/attributes", "* filter=a=b\n");
         config(folder, "filter.a=b.clean", run + "; cat");
       },
       true, false},
      {"a file-system monitor",
       [&](const fs::path& folder, const std::string& run) {
         tree.file("monitor.sh", "#!/bin/sh\n" + run + "\n");
         // Git could not start a script that is not executable, and the missing witness would then
         // prove nothing.
         fs::permissions(tree.path("monitor.sh"), fs::perms::owner_all);
         config(folder, "core.fsmonitor", tree.path("monitor.sh").string());
       },
       true, true},
      {"a hook run when the index is written",
       [&](const fs::path& folder, const std::string& run) {
         // The moved timestamp makes the index entry stale. A check that wrote the refreshed index
         // back would set off this hook.
         const fs::path hook = tree.file(folder.filename().string() + "/.git/hooks/post-index-change",
                                         "#!/bin/sh\n" + run + "\n");
         fs::permissions(hook, fs::perms::owner_all);
       },
       false, false},
      {"a partial clone that would fetch its missing tree with a command",
       [&](const fs::path& folder, const std::string& run) {
         ASSERT_TRUE(run_shell("cd " + shell_quote(folder) + " && " + shell_quote(*environment.git()) +
                               " rev-parse HEAD^{tree} >tree-id"));
         // The first 40 characters are the id; the line end after it is cut off.
         const std::string id = test::read_text(folder / "tree-id").substr(0, 40);
         // A loose object lies in a folder named by the first two digits of its id, in a file
         // named by the other 38. Removing it leaves HEAD's tree missing.
         ASSERT_TRUE(fs::remove(folder / ".git/objects" / id.substr(0, 2) / id.substr(2)));
         // Git honours the partialClone extension only from repository format 1 on.
         config(folder, "core.repositoryformatversion", "1");
         config(folder, "extensions.partialClone", "origin");
         config(folder, "remote.origin.promisor", "true");
         // In an ext:: address "% " is a space inside an argument.
         std::string command;
         // The command ": >file" becomes ":% >file", so that it reaches "sh -c" as one argument.
         for (const char c : run) command += c == ' ' ? std::string("% ") : std::string(1, c);
         config(folder, "remote.origin.url", "ext::/bin/sh -c " + command);
         // Git refuses ext:: addresses by default. Without this setting the command could not run
         // in any event, and the case would show nothing.
         config(folder, "protocol.ext.allow", "always");
       },
       false, false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // The cases share one tree, so each needs a folder name of its own.
    const std::string name = "hostile" + std::to_string(++number);
    const fs::path folder = tree.folder(name);
    tree.file(name + "/package.json", "{}");
    tree.file(name + "/.gitattributes", "* filter=x\n");
    ASSERT_TRUE(git(folder, "init -q"));
    ASSERT_TRUE(git(folder, "add package.json .gitattributes"));
    ASSERT_TRUE(git(folder, "commit -q -m first", 1));
    const fs::path witness = tree.path(name + "-ran");
    // Shell built-ins only: the PATH of these tests holds nothing but git.
    c.set_up(folder, ": >" + shell_quote(witness));
    if (c.changed_content) tree.file(name + "/package.json", "{\"changed\": true}");
    // A negative age puts the time an hour ahead. It has to follow the rewrite above, which would
    // set the time to now again.
    test::set_age(folder / "package.json", -3600);

    // A new probe for each case, so that no stored answer stands in for a real check.
    ProjectProbe probe;
    EXPECT_EQ(probe.has_uncommitted_changes(folder / ".git"), c.changes);
    EXPECT_FALSE(fs::exists(witness));
  }
}

TEST_F(RealGit, ASubmoduleIsComparedByItsCommitWithoutLookingInside) {
  const fs::path inner = make_repository("inner", 1);
  const fs::path outer = make_repository("outer", 1);
  // Git may refuse to clone a submodule from a local path unless the file protocol is allowed.
  ASSERT_TRUE(git(outer, "-c protocol.file.allow=always submodule add -q " + shell_quote(inner) + " sub"));
  ASSERT_TRUE(git(outer, "commit -q -m sub"));
  // Inside the submodule: a filter that would leave a witness, and a changed file.
  const fs::path sub = outer / "sub";
  const fs::path witness = tree.path("ran");
  tree.file("outer/sub/.gitattributes", "* filter=y\n");
  ASSERT_TRUE(git(sub, "config filter.y.clean " + shell_quote(": >" + shell_quote(witness) + "; cat")));
  test::set_age(sub / "package.json", -3600);
  {
    // This probe stores its answer for outer/.git, so the question after the next commit goes to a
    // second one.
    ProjectProbe probe;
    EXPECT_FALSE(probe.has_uncommitted_changes(outer / ".git"));
  }
  EXPECT_FALSE(fs::exists(witness));
  // A new commit in the submodule is a change of the outer repository.
  ASSERT_TRUE(git(sub, "-c filter.y.clean=cat commit -q --allow-empty -m next"));
  ProjectProbe probe;
  EXPECT_TRUE(probe.has_uncommitted_changes(outer / ".git"));
  // The commit above replaced the filter with a plain cat, so a witness could only come from the
  // probe.
  EXPECT_FALSE(fs::exists(witness));
}

TEST_F(RealGit, TheWalkLeavesADirtyIdleProjectUnselected) {
  const fs::path dirty = make_repository("dirty", 45.3);
  tree.sparse_file("dirty/node_modules/a.bin", 2 << 20);
  // Written after the commit, so the history still says 45 days while the content differs.
  tree.file("dirty/package.json", "{\"changed\": true}");
  const fs::path clean = make_repository("clean", 45.3);
  tree.sparse_file("clean/node_modules/a.bin", 2 << 20);
  tree.sparse_file("clean/.next/cache.bin", 2 << 20);

  const auto result = test_support::walk(tree.root());
  const ScanItem* dirty_item = test_support::find_item(result.items, dirty / "node_modules");
  ASSERT_NE(dirty_item, nullptr);
  // Uncommitted changes take the place of the idle time in the reason, but idle_days is still
  // filled in.
  EXPECT_EQ(dirty_item->reason, "Repo has uncommitted changes; left unselected");
  EXPECT_TRUE(dirty_item->uncommitted);
  EXPECT_FALSE(dirty_item->suggested);
  EXPECT_EQ(dirty_item->idle_days, 45u);

  for (const char* name : {"node_modules", ".next"}) {
    const ScanItem* item = test_support::find_item(result.items, clean / name);
    ASSERT_NE(item, nullptr) << name;
    // The files were written moments ago, so the 45 days can only come from the commit. Both
    // folders of the project get the same answer.
    EXPECT_EQ(item->reason, "No commits for 45 days; regenerates on next build");
    EXPECT_TRUE(item->suggested);
    EXPECT_FALSE(item->uncommitted);
  }
}

}  // namespace
}  // namespace vornacle::scanner

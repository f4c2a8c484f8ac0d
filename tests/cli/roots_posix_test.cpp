// The command line's roots: every spelling of a folder is one root, kept projects stay kept however
// the folder is written, a scan of every drive walks the drive list it is given, and a root that no
// thread could walk is a failure.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/run.h"
#include "platform/folder_listing.h"
#include "support/data_home.h"
#include "support/json_paths.h"
#include "support/shared_home.h"
#include "support/sizes.h"
#include "support/temp_tree.h"

namespace vornacle::cli {
namespace {

namespace fs = std::filesystem;
using test::DataHome;
using test::MB;
using test::paths_of;
using test::ScopedCurrentFolder;
using test::set_age;
using test::TempTree;

constexpr double DAY = 86'400;

struct Ran {
  int code = -1;
  std::string out;
};

Ran run_captured(const std::vector<std::string>& arguments, const DriveList& drives = scanner::list_drives) {
  testing::internal::CaptureStdout();
  Ran ran;
  ran.code = run(arguments, drives);
  ran.out = testing::internal::GetCapturedStdout();
  return ran;
}

// A Node.js project at `relative` whose node_modules of 2 MiB was last touched 40 days ago.
void idle_project(const TempTree& tree, const std::string& relative) {
  tree.file(relative + "/package.json", "{}\n");
  tree.sparse_file(relative + "/node_modules/payload.bin", 2 * MB);
  set_age(tree.path(relative + "/node_modules/payload.bin"), 40 * DAY);
  set_age(tree.path(relative + "/node_modules"), 40 * DAY);
  set_age(tree.path(relative + "/package.json"), 40 * DAY);
  set_age(tree.path(relative), 40 * DAY);
}

std::string settings_keeping(const fs::path& kept) {
  nlohmann::json settings = nlohmann::json::object();
  settings["keep"] = nlohmann::json::array({kept.string()});
  return settings.dump();
}

class Roots : public ::testing::Test {
 protected:
  void keep(const fs::path& kept) const { home.put("auto.json", settings_keeping(kept)); }

  DataHome home;
};

TEST_F(Roots, AKeptProjectStaysHoweverTheFolderIsWritten) {
  struct Case {
    const char* current;  // the current folder, below the tree
    const char* folder;   // the folder as typed
  };
  const Case cases[] = {
      {"kp", "."}, {"", "./kp"}, {"", "kp/b/.."}, {"", "kp/"}, {"", "linked"}, {"kp/b", ".."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("in ") + c.current + ": " + c.folder);
    TempTree tree;
    idle_project(tree, "kp/a");
    idle_project(tree, "kp/b");
    tree.link("linked", tree.path("kp"));
    keep(tree.path("kp/a"));
    const ScopedCurrentFolder inside(tree.path(c.current));

    const Ran ran = run_captured({"vornacle", "clean", c.folder, "--yes", "--permanent", "--json"});
    EXPECT_EQ(ran.code, EXIT_DONE) << ran.out;
    EXPECT_EQ(paths_of(ran.out), (std::vector<std::string>{tree.path("kp/b/node_modules").string()}));
    EXPECT_TRUE(platform::is_folder(tree.path("kp/a/node_modules")));
    EXPECT_FALSE(platform::exists(tree.path("kp/b/node_modules")));
  }
}

TEST_F(Roots, AKeptPathStoredThroughALinkKeepsTheFolderItNames) {
  TempTree tree;
  idle_project(tree, "kp/a");
  idle_project(tree, "kp/b");
  tree.link("linked", tree.path("kp"));
  keep(tree.root() / "linked" / "." / "a");
  const Ran ran =
      run_captured({"vornacle", "clean", tree.path("kp").string(), "--yes", "--permanent", "--json"});
  EXPECT_EQ(ran.code, EXIT_DONE) << ran.out;
  EXPECT_TRUE(platform::is_folder(tree.path("kp/a/node_modules")));
  EXPECT_FALSE(platform::exists(tree.path("kp/b/node_modules")));
  // The stored settings are read, never rewritten.
  EXPECT_EQ(home.contents("auto.json"), settings_keeping(tree.root() / "linked" / "." / "a"));
}

TEST_F(Roots, TheSameFolderGivenTwiceIsClearedOnce) {
  TempTree tree;
  idle_project(tree, "d/app");
  tree.link("linked", tree.path("d"));
  const ScopedCurrentFolder inside(tree.root());
  const Ran ran = run_captured({"vornacle", "clean", "d", "d/", "./d", tree.path("d").string(), "linked",
                                "d/app/..", "--yes", "--permanent", "--json"});
  EXPECT_EQ(ran.code, EXIT_DONE) << ran.out;
  const nlohmann::json array = nlohmann::json::parse(ran.out);
  ASSERT_EQ(array.size(), 1u) << ran.out;
  EXPECT_EQ(array[0]["path"], tree.path("d/app/node_modules").string());
  EXPECT_EQ(array[0]["cleared"], true);
}

TEST_F(Roots, ARootInsideAnotherListsItsItemsOnce) {
  TempTree tree;
  idle_project(tree, "outer/one");
  idle_project(tree, "outer/inner/two");
  const Ran ran = run_captured(
      {"vornacle", "scan", tree.path("outer/inner").string(), tree.path("outer").string(), "--json"});
  EXPECT_EQ(ran.code, EXIT_DONE);
  std::vector<std::string> paths = paths_of(ran.out);
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{tree.path("outer/inner/two/node_modules").string(),
                                             tree.path("outer/one/node_modules").string()}));
}

TEST(EveryDrive, NoFolderScansEveryDriveAndTheSharedLocations) {
  // The drives are folders of the test's own tree, so the walk never leaves it.
  test::SharedHome home;
  home.tree.sparse_file("home/.npm/_cacache/content/blob", 3 * MB);
  home.tree.sparse_file("drive-c/code/__pycache__/a.pyc", 2 * MB);
  home.tree.sparse_file("drive-d/tools/__pycache__/b.pyc", 2 * MB);
  const DriveList drives = [&] {
    return std::vector<scanner::Drive>{{home.tree.path("drive-c"), "Local disk", 0, 0, false},
                                       {home.tree.path("drive-d"), "External", 0, 0, true}};
  };
  const Ran ran = run_captured({"vornacle", "scan", "--kind", "caches,project-caches", "--json"}, drives);
  ASSERT_EQ(ran.code, EXIT_DONE) << ran.out;
  std::vector<std::string> paths = paths_of(ran.out);
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{home.tree.path("drive-c/code/__pycache__").string(),
                                             home.tree.path("drive-d/tools/__pycache__").string(),
                                             home.tree.path("home/.npm/_cacache").string()}));
}

// Under a process limit that allows no further thread, the scan cannot start a single worker: the
// command line says which folder it never looked at and exits 1 instead of reporting an empty scan.
// The limit is set in a child process; it does not bind the super-user, so a child run as root first
// becomes the unprivileged "nobody".
TEST(ThreadLimit, ARootThatNoThreadCouldWalkIsAFailure) {
  TempTree tree;
  tree.folder("code");
  const std::string folder = tree.path("code").string();
  const auto limited_scan = [&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(97);
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NPROC, &none) != 0) std::_Exit(98);
    std::_Exit(run({"vornacle", "scan", folder, "--json"}));
  };
  EXPECT_EXIT(limited_scan(), testing::ExitedWithCode(EXIT_SOME_FAILED),
              "vornacle: couldn't scan " + folder + ": ");
}

}  // namespace
}  // namespace vornacle::cli

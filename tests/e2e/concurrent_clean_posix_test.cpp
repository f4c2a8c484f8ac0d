// Two clears of one folder at once, as two real processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/home.h"

namespace vornacle::test {
namespace {

namespace fs = std::filesystem;

// Each process scans the same projects and clears them permanently while the other does the same:
// a part of an item that the other took first is no failure, so both exit 0 and list every item
// once, as cleared.
TEST(ConcurrentClean, TwoPermanentCleansOfOneFolderBothSucceed) {
  Home home;
  const TempTree& tree = home.tree();
  std::set<std::string> projects;
  for (int project = 0; project < 16; ++project) {
    const std::string name = "code/p" + std::to_string(project);
    make_project(tree, name, "package.json", "node_modules", 2 << 20, 40);
    // Many small entries, so that the two removals overlap inside the items.
    for (int package = 0; package < 20; ++package) {
      for (int file = 0; file < 5; ++file) {
        tree.file(name + "/node_modules/pkg" + std::to_string(package) + "/f" + std::to_string(file) + ".js",
                  "x");
      }
    }
    projects.insert(home.text(name + "/node_modules"));
  }
  const std::vector<std::string> arguments = {"clean", home.text("code"), "--yes", "--permanent", "--json"};
  Finished runs[2];
  std::size_t most_listed = 0;
  std::thread first([&] { runs[0] = home.run_in("first", arguments); });
  std::thread second([&] { runs[1] = home.run_in("second", arguments); });
  first.join();
  second.join();

  for (const Finished& run : runs) {
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const nlohmann::ordered_json items = nlohmann::ordered_json::parse(run.out, nullptr, false);
    ASSERT_TRUE(items.is_array()) << run.out;
    std::multiset<std::string> listed;
    most_listed = std::max(most_listed, items.size());
    for (const auto& item : items) {
      listed.insert(item["path"].get<std::string>());
      EXPECT_EQ(item["cleared"], true) << item.dump();
    }
    // Every item once; a process whose scan came late may have found fewer left.
    for (const std::string& path : listed) {
      EXPECT_EQ(listed.count(path), 1u) << path;
      EXPECT_EQ(projects.count(path), 1u) << path;
    }
  }
  // The process whose scan ended first found every item: nothing was cleared before that.
  EXPECT_EQ(most_listed, projects.size());
  for (const std::string& path : projects) EXPECT_FALSE(fs::exists(path)) << path;
}

}  // namespace
}  // namespace vornacle::test

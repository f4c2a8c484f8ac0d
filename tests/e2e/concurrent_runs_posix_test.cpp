// Several processes of the program at once, as when a daily run meets a `clean` typed by hand: each
// addition to the totals and each recorded run must survive the others.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/home.h"

namespace vornacle::test {
namespace {

using nlohmann::ordered_json;

// Starts many processes on one Home through run_together(), waits for them, then reads the shared
// JSON file they all wrote to. An update lost between reading and writing would leave a sum or a
// count too small.
constexpr std::uint64_t MIB = 1 << 20;

ordered_json stored_json(const Home& home, std::string_view name) {
  return ordered_json::parse(read_text(home.data_file(name)), nullptr, false);
}

TEST(ConcurrentRuns, EveryClearIsAddedToTheTotals) {
  constexpr int CLEANS = 8;
  constexpr int PROJECTS = 10;
  Home home;
  std::vector<std::vector<std::string>> runs;
  for (int clean = 0; clean < CLEANS; ++clean) {
    const std::string tree = "code/t" + std::to_string(clean);
    for (int project = 0; project < PROJECTS; ++project) {
      make_project(home.tree(), tree + "/p" + std::to_string(project), "package.json", "node_modules",
                   2 * MIB, 40.5);
    }
    // Each clean has a tree of its own, so the processes compete for the totals file alone and not
    // for items.
    runs.push_back({"clean", home.text(tree), "--yes", "--permanent"});
  }
  const std::vector<Finished> finished = home.run_together(runs);
  for (const Finished& run : finished) {
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // 10 projects of 2 MiB each. Only the beginning is compared, because the running total after
    // it depends on which process finishes first.
    EXPECT_EQ(run.out.rfind("Cleared 10 items, 20.00 MB.", 0), 0u) << run.out;
  }
  const ordered_json totals = stored_json(home, "totals.json");
  EXPECT_EQ(totals["items"], CLEANS * PROJECTS);
  // 8 x 10 x 2 MiB = 167,772,160 bytes.
  EXPECT_EQ(totals["bytes"], CLEANS * PROJECTS * 2 * MIB);
}

TEST(ConcurrentRuns, EveryAutomaticRunIsRecorded) {
  constexpr int RUNS = 12;
  Home home;
  home.tree().folder("code");
  home.write_data("auto.json", ordered_json{{"enabled", true}, {"folders", {home.text("code")}}}.dump(2));
  // --force is needed: without it, the first recorded run would hold back the later ones.
  const std::vector<Finished> finished =
      home.run_together(std::vector<std::vector<std::string>>(RUNS, {"--auto-clean", "--force"}));
  for (const Finished& run : finished) {
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "auto-clean: 0 items, 0 B cleared, 0 failed\n");
  }
  const ordered_json history = stored_json(home, "history.json");
  ASSERT_TRUE(history.is_array());
  EXPECT_EQ(history.size(), std::size_t{RUNS});
}

}  // namespace
}  // namespace vornacle::test

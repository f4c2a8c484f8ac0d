// The unattended run ("--auto-clean") as the daily task starts it.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/home.h"

namespace vornacle::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Starts the program on a small project tree and judges it by its output, its exit code, the
// folders left and the JSON files it writes. SetUp builds the projects, settings() writes
// auto.json and history_with_scheduled_run() seeds history.json; both files must be in place
// before run() starts the program. The sums are fixed: 2 MiB and 3 MiB go, so a full run reports 2
// items and 5.00 MB.
constexpr std::uint64_t MIB = 1 << 20;

// code/app (node_modules, 2 MiB, idle 40 days) and code/crate (target, 3 MiB, idle 50 days) are what
// the default rules clear; code/fresh is too young for them.
class AutoClean : public ::testing::Test {
 protected:
  void SetUp() override {
    // The half days keep these ages away from a day boundary, so time spent in the test cannot
    // change the whole number of days.
    make_project(home.tree(), "code/app", "package.json", "node_modules", 2 * MIB, 40.5);
    make_project(home.tree(), "code/crate", "Cargo.toml", "target", 3 * MIB, 50.5);
    make_project(home.tree(), "code/fresh", "package.json", "node_modules", 4 * MIB, 1);
  }

  // Settings that look only in code/, so that no test walks the machine's drives.
  void settings(bool enabled) const {
    home.write_data("auto.json",
                    ordered_json{{"enabled", enabled}, {"folders", {home.text("code")}}}.dump(2));
  }

  void history_with_scheduled_run(std::int64_t seconds_ago) const {
    const auto at = static_cast<std::uint64_t>(std::time(nullptr) - seconds_ago);
    home.write_data("history.json", ordered_json::array({ordered_json{{"at", at},
                                                                      {"scheduled", true},
                                                                      {"items", 0},
                                                                      {"bytes", 0},
                                                                      {"failed", 0},
                                                                      {"note", nullptr}}})
                                        .dump(2));
  }

  [[nodiscard]] ordered_json history() const {
    // With exceptions off, malformed text gives a discarded value instead of a throw, so a caller
    // that indexes the result must check it first.
    return ordered_json::parse(read_text(home.data_file("history.json")), nullptr, false);
  }

  Home home;
};

TEST_F(AutoClean, DisabledIsSilent) {
  settings(false);
  const Finished run = home.run({"--auto-clean"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(home.path("code/app/node_modules")));
  EXPECT_FALSE(fs::exists(home.data_file("history.json")));
}

TEST_F(AutoClean, ForcedRunClearsPrintsAndRecords) {
  // The switch stays off, so whatever is cleared here is due to --force alone.
  settings(false);
  const Finished run = home.run({"--auto-clean", "--force"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "auto-clean: 2 items, 5.00 MB cleared, 0 failed\n");
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fs::exists(home.path("code/app/node_modules")));
  EXPECT_FALSE(fs::exists(home.path("code/crate/target")));
  EXPECT_TRUE(fs::exists(home.path("code/fresh/node_modules")));
  EXPECT_TRUE(fs::exists(home.trash_files() / "node_modules"));

  const ordered_json runs = history();
  ASSERT_TRUE(runs.is_array());
  // size() is also 1 for a plain JSON string or number, which is why the array check comes first.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["scheduled"], true);
  EXPECT_EQ(runs[0]["items"], 2);
  EXPECT_EQ(runs[0]["bytes"], 5 * MIB);
  EXPECT_EQ(runs[0]["failed"], 0);
  EXPECT_TRUE(runs[0]["note"].is_null());
  // Read as signed, because an unsigned difference would wrap round if the stored time were the
  // later one.
  const auto at = runs[0]["at"].get<std::int64_t>();
  EXPECT_LE(std::abs(at - static_cast<std::int64_t>(std::time(nullptr))), 120);
  EXPECT_EQ(ordered_json::parse(read_text(home.data_file("totals.json")))["bytes"], 5 * MIB);
}

TEST_F(AutoClean, ForceIsTakenFromAnyPosition) {
  settings(false);
  const Finished run = home.run({"--auto-clean", "extra", "--force"});
  EXPECT_EQ(run.out, "auto-clean: 2 items, 5.00 MB cleared, 0 failed\n");
}

TEST_F(AutoClean, SkippedWithinTwentyHoursOfAScheduledRun) {
  settings(true);
  // Twenty hours are 72,000 s: at 71,000 s the last run still holds this one back, with 1,000 s to
  // spare for a slow machine.
  history_with_scheduled_run(71'000);
  const std::string stored = read_text(home.data_file("history.json"));
  const Finished run = home.run({"--auto-clean"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(read_text(home.data_file("history.json")), stored);
  EXPECT_TRUE(fs::exists(home.path("code/app/node_modules")));

  // Forced, it runs anyway and goes in front of the older entry.
  const Finished forced = home.run({"--auto-clean", "--force"});
  EXPECT_EQ(forced.out, "auto-clean: 2 items, 5.00 MB cleared, 0 failed\n");
  // The seeded entry and the forced run; the skipped run added none.
  EXPECT_EQ(history().size(), 2u);
}

TEST_F(AutoClean, RunsOnceTwentyHoursHavePassed) {
  settings(true);
  // 1,000 s past the 72,000 s limit, so the run is due.
  history_with_scheduled_run(73'000);
  const Finished run = home.run({"--auto-clean"});
  EXPECT_EQ(run.out, "auto-clean: 2 items, 5.00 MB cleared, 0 failed\n");
  const ordered_json runs = history();
  ASSERT_EQ(runs.size(), 2u);
  // The seeded entry has 0 items, so a 2 here shows that the new run stands first.
  EXPECT_EQ(runs[0]["items"], 2);
  // A run with nothing left to clear is recorded too, and a new scheduled run holds the next one back.
  const Finished next = home.run({"--auto-clean"});
  EXPECT_EQ(next.out, "");
  const Finished forced = home.run({"--auto-clean", "--force"});
  EXPECT_EQ(forced.out, "auto-clean: 0 items, 0 B cleared, 0 failed\n");
  // The seeded, the first and the forced run make 3; the held-back one in between left no entry.
  EXPECT_EQ(history().size(), 3u);
}

}  // namespace
}  // namespace vornacle::test

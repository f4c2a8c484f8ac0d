// Docker items, from a stand-in `docker` that PATH finds first: listed with their commands, cleared
// by running them, and a failing prune reported with exit code 1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/home.h"

namespace vornacle::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// `system df` reports reclaimable build cache and images; pruning the build cache fails with a
// message after a blank line, pruning images works. Every call is logged.
constexpr std::string_view STAND_IN_DOCKER = R"SH(echo "$*" >> "$HOME/docker.log"
case "$1 $2" in
  "system df")
    echo '{"Type":"Images","TotalCount":"3","Size":"2GB","Reclaimable":"1.5GB (75%)"}'
    echo '{"Type":"Build Cache","TotalCount":"9","Size":"3GB","Reclaimable":"3GB"}'
    ;;
  "builder prune") echo ""; echo "   Error: the daemon is not running   "; exit 1 ;;
  "image prune") echo "Total reclaimed space: 1.5GB"; exit 0 ;;
esac
exit 0
)SH";

class Docker : public ::testing::Test {
 protected:
  void SetUp() override {
    home.script("docker", STAND_IN_DOCKER);
    home.tree().folder("code");
  }
  Home home;
};

TEST_F(Docker, ScanListsTheCommands) {
  const Finished run = home.run({"scan", home.text("code"), "--kind", "docker", "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const ordered_json items = ordered_json::parse(run.out);
  ASSERT_EQ(items.size(), 2u) << run.out;
  EXPECT_EQ(items[0]["kind"], "docker");
  EXPECT_EQ(items[0]["bytes"], 3'000'000'000u);
  EXPECT_EQ(items[0]["command"], "docker builder prune --all --force");
  EXPECT_EQ(items[0]["risk"], "safe");
  EXPECT_TRUE(items[0]["idle_days"].is_null());
  EXPECT_EQ(items[1]["command"], "docker image prune --all --force");
  EXPECT_EQ(items[1]["risk"], "review");

  const Finished text = home.run({"scan", home.text("code"), "--kind", "docker"});
  EXPECT_NE(text.out.find("   2.79 GB  Docker            docker builder prune --all --force  ["),
            std::string::npos)
      << text.out;
}

TEST_F(Docker, FailedPruneGivesExitOne) {
  // Images are check-first and stay out; the build cache has no age but is a shared kind, so it is
  // taken, and its prune fails.
  const Finished run = home.run({"clean", home.text("code"), "--kind", "docker", "--yes"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out,
            "Cleared 0 items, 0 B. 0.0 MB freed with Vornacle so far.\n"
            "  failed: docker:/build-cache: Error: the daemon is not running\n");
  EXPECT_FALSE(fs::exists(home.data_file("totals.json")));
}

TEST_F(Docker, PartlyFailedClearAsJson) {
  const Finished run =
      home.run({"clean", home.text("code"), "--kind", "docker", "--include-review", "--yes", "--json"});
  EXPECT_EQ(run.exit_code, 1);
  const ordered_json items = ordered_json::parse(run.out);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]["cleared"], false);
  EXPECT_EQ(items[0]["error"], "Error: the daemon is not running");
  EXPECT_EQ(items[1]["cleared"], true);
  EXPECT_FALSE(items[1].contains("error"));
  EXPECT_EQ(ordered_json::parse(read_text(home.data_file("totals.json")))["bytes"], 1'500'000'000u);
  const std::string log = read_text(home.path("home/docker.log"));
  EXPECT_NE(log.find("builder prune --all --force\n"), std::string::npos);
  EXPECT_NE(log.find("image prune --all --force\n"), std::string::npos);
}

TEST_F(Docker, SlowScanShowsProgressOnATerminalOnly) {
  // A Docker report that takes a second keeps the scan going long enough for progress lines.
  home.script("docker", "sleep 1\n" + std::string(STAND_IN_DOCKER));
  const std::string erase = "\r\x1b[2K";
  const auto start = std::chrono::steady_clock::now();
  const Finished terminal = home.run({"scan", home.text("code"), "--kind", "docker"}, ErrorStream::Terminal);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(terminal.exit_code, 0);
  EXPECT_EQ(terminal.err.rfind(erase + "Scanning\xe2\x80\xa6 0 folders  ", 0), 0u) << terminal.err;
  // Wiped at the end, and never a line feed.
  EXPECT_EQ(terminal.err.substr(terminal.err.size() - erase.size()), erase);
  EXPECT_EQ(terminal.err.find('\n'), std::string::npos);
  // More than 400 ms apart: no more lines than 400 ms periods in the whole run.
  std::size_t lines = 0;
  for (std::size_t at = terminal.err.find("Scanning"); at != std::string::npos;
       at = terminal.err.find("Scanning", at + 1)) {
    ++lines;
  }
  EXPECT_GE(lines, 1u);
  EXPECT_LE(lines, static_cast<std::size_t>(elapsed / std::chrono::milliseconds(400)));

  const Finished json =
      home.run({"scan", home.text("code"), "--kind", "docker", "--json"}, ErrorStream::Terminal);
  EXPECT_EQ(json.err, "");
  const Finished file = home.run({"scan", home.text("code"), "--kind", "docker"});
  EXPECT_EQ(file.err, "");
}

}  // namespace
}  // namespace vornacle::test

/*
 * Checks the path from Docker's disk usage report to scan items. A size word becomes a byte count,
 * each JSON line with a known type and enough reclaimable bytes becomes an item carrying a prune
 * command, and a full scan runs the docker program it finds and feeds its output through the same
 * steps. The parsing tests work on plain strings, while the scan tests put a shell script in
 * Docker's place, so the shared home must exist before the scan is called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scanner/docker.h"
#include "support/shared_home.h"

namespace vornacle::scanner {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A size is a number directly followed by a decimal unit in either case, so "12kB" and "12KB" both
// give 12,000. A negative size becomes 0 and one too large for 64 bits stops at the highest value,
// while malformed text gives no value at all. Callers can thus tell "0B" from unreadable input.
TEST(ParseDockerSize, ReadsDecimalUnits) {
  struct Case {
    const char* word;
    std::optional<std::uint64_t> bytes;
  };
  const Case cases[] = {
      {"2.5GB", 2'500'000'000ULL},
      {"1.048576MB", 1'048'576ULL},
      {"1.04MB", 1'040'000ULL},
      {"12kB", 12'000ULL},
      {"12KB", 12'000ULL},
      {"0B", 0ULL},
      {"3b", 3ULL},
      {"1.5TB", 1'500'000'000'000ULL},
      {"0.5B", 1ULL},  // halves round away from zero
      {"2.5b", 3ULL},
      {"-5MB", 0ULL},
      {"99999999999999999999TB", 18446744073709551615ULL},
      {"1e3MB", std::nullopt},  // the unit begins at the first letter
      {"1.2GiB", std::nullopt},
      {"1.2", std::nullopt},
      {"GB", std::nullopt},
      {"", std::nullopt},
      {"1.2.3GB", std::nullopt},
      {"1,5GB", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_docker_size(c.word), c.bytes) << c.word;
}

TEST(DockerItems, FollowTheReportLineByLine) {
  // Only four of these lines may survive. The others each break one rule: a size under the floor,
  // a type in the wrong case, a binary unit, a number in place of a string, a blank size, a unit
  // without digits, an object left open, an array, or no type. "1.2 GB" fails because the text
  // after the space is treated like the "(10%)" of other lines, leaving "1.2" without a unit. The
  // first line ends in a carriage return and the last has no newline, and both must still be read.
  const std::string report =
      "{\"Type\":\"Images\",\"TotalCount\":\"3\",\"Reclaimable\":\"1.048576MB (10%)\"}\r\n"
      "{\"Type\":\"Containers\",\"Reclaimable\":\"1.04MB (100%)\"}\n"
      "{\"Type\":\"Build Cache\",\"Reclaimable\":\"2.5GB\"}\n"
      "{\"Type\":\"images\",\"Reclaimable\":\"5GB\"}\n"
      "{\"Type\":\"Local Volumes\",\"Reclaimable\":\"1.2GiB\"}\n"
      "{\"Type\":\"Local Volumes\",\"Reclaimable\":\"1.2 GB\"}\n"
      "{\"Type\":\"Local Volumes\",\"Reclaimable\":3000000}\n"
      "{\"Type\":\"Local Volumes\",\"Reclaimable\":\"  \"}\n"
      "{\"Type\":\"Local Volumes\",\"Reclaimable\":\"GB\"}\n"
      "not json at all\n"
      "{\"Type\":\"Images\",\"Reclaimable\":\"5MB\"\n"
      "[\"Images\",\"5GB\"]\n"
      "\n"
      "{\"Reclaimable\":\"5GB\"}\n"
      "{\"Type\":\"Local Volumes\",\"Reclaimable\":\"3MB\"}\n"
      "{\"Type\":\"Containers\",\"Reclaimable\":\"7MB\"}";
  const std::vector<ScanItem> items = docker_items(report, "/usr/bin/docker");
  // Stops the test here on a wrong count, since the checks below index up to items[3].
  ASSERT_EQ(items.size(), 4U);

  EXPECT_EQ(items[0].path, std::filesystem::path("docker:/images"));
  EXPECT_EQ(items[0].label, "Unused Docker images");
  // 1,048,576 bytes is exactly the floor and is kept, while the 1.04MB containers line, at
  // 1,040,000 bytes, is dropped.
  EXPECT_EQ(items[0].bytes, 1'048'576U);
  EXPECT_TRUE(items[0].review);
  EXPECT_FALSE(items[0].suggested);
  EXPECT_THAT(items[0].action.command()->argv,
              ElementsAre("/usr/bin/docker", "image", "prune", "--all", "--force"));

  // The build cache is the one kind here that is suggested without review, because the next build
  // recreates it. Items keep the order of the report's lines.
  const ScanItem& build_cache = items[1];
  EXPECT_EQ(build_cache.path, std::filesystem::path("docker:/build-cache"));
  EXPECT_EQ(build_cache.label, "Docker build cache");
  EXPECT_EQ(build_cache.reason, "Build cache; rebuilt on the next docker build");
  EXPECT_EQ(build_cache.bytes, 2'500'000'000U);
  EXPECT_FALSE(build_cache.review);
  EXPECT_TRUE(build_cache.suggested);
  EXPECT_THAT(build_cache.action.command()->argv,
              ElementsAre("/usr/bin/docker", "builder", "prune", "--all", "--force"));

  EXPECT_EQ(items[2].path, std::filesystem::path("docker:/volumes"));
  EXPECT_EQ(items[2].reason, "Review: volumes often hold databases. Only clear ones you no longer need");
  EXPECT_THAT(items[2].action.command()->argv,
              ElementsAre("/usr/bin/docker", "volume", "prune", "--all", "--force"));

  // The floor is applied per line, so the earlier containers line that was too small does not
  // block this one of 7MB. Its command has no --all, a flag that docker container prune does not
  // take.
  EXPECT_EQ(items[3].path, std::filesystem::path("docker:/containers"));
  EXPECT_EQ(items[3].label, "Stopped Docker containers");
  EXPECT_EQ(items[3].reason, "Review: stopped containers and anything written inside them");
  EXPECT_THAT(items[3].action.command()->argv,
              ElementsAre("/usr/bin/docker", "container", "prune", "--force"));

  for (const ScanItem& item : items) {
    EXPECT_EQ(item.kind, ItemKind::Docker);
    EXPECT_EQ(item.ecosystem, "Docker");
    EXPECT_EQ(item.files, 0U);
    EXPECT_FALSE(item.idle_days.has_value());
    EXPECT_FALSE(item.uncommitted);
  }
}

// Lines of the same type are neither merged nor dropped: two of 2MB give two items, not one of
// 4MB.
TEST(DockerItems, KeepDuplicateTypes) {
  const std::string line = "{\"Type\":\"Images\",\"Reclaimable\":\"2MB\"}\n";
  EXPECT_EQ(docker_items(line + line, "docker").size(), 2U);
}

TEST(ScanDocker, RunsTheReportOfTheDockerFoundOnPath) {
  test::SharedHome home;
  const std::filesystem::path args = home.tree.path("args");
  // The script writes its arguments one per line to a file, then prints a usable line, a broken
  // one and one of 12,000 bytes, which is under the floor. Only the build cache should remain.
  const std::filesystem::path docker =
      home.script("docker", "printf '%s\\n' \"$@\" > '" + args.string() +
                                "'\n"
                                "echo '{\"Type\":\"Build Cache\",\"Reclaimable\":\"2.5GB (100%)\"}'\n"
                                "echo 'broken'\n"
                                "echo '{\"Type\":\"Images\",\"Reclaimable\":\"12kB\"}'\n");
  std::vector<ScanItem> items;
  scan_docker(items);
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].bytes, 2'500'000'000U);
  // The prune command starts with the full path of the script that was found, not the bare name
  // "docker".
  EXPECT_THAT(items[0].action.command()->argv,
              ElementsAre(docker.string(), "builder", "prune", "--all", "--force"));
  // The format template must arrive as a single argument despite its space, hence one line in the
  // file.
  EXPECT_EQ(test::read_text(args), "system\ndf\n--format\n{{json .}}\n");
}

TEST(ScanDocker, GivesNothingWhenDockerFailsOrIsMissing) {
  test::SharedHome home;
  std::vector<ScanItem> items;
  scan_docker(items);
  EXPECT_THAT(items, IsEmpty());

  // The engine is not running: Docker still prints a report line before failing.
  home.script("docker",
              "echo '{\"Type\":\"Build Cache\",\"Reclaimable\":\"2.5GB\"}'\n"
              "echo 'Cannot connect to the Docker daemon' >&2\nexit 1\n");
  // The printed line alone would give an item of 2.5 GB, so this shows that a failing exit status
  // discards the whole output.
  scan_docker(items);
  EXPECT_THAT(items, IsEmpty());
}

}  // namespace
}  // namespace vornacle::scanner

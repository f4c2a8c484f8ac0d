/*
 * Starts a small shell script and polls for the file it writes, since the call may return before
 * the script has run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/executable.h"
#include "support/temp_tree.h"

namespace vornacle::ui {
namespace {

namespace fs = std::filesystem;

TEST(StartProgram, StartsAProgramWithoutWaitingForIt) {
  test::TempTree tree;
  const fs::path marker = tree.path("started");
  const fs::path program = tree.file("program", "#!/bin/sh\necho \"$#\" > '" + marker.string() + "'\n");
  fs::permissions(program, fs::perms(0755));
  ASSERT_TRUE(platform::start_program(program));
  // The 20 seconds only bound a failing run; a passing one goes on within about 20 ms of the file
  // appearing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(fs::exists(marker));
  // A path with no file behind it must be reported as false.
  EXPECT_FALSE(platform::start_program(tree.path("missing")));
}

}  // namespace
}  // namespace vornacle::ui

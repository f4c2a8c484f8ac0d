#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/executable.h"
#include "support/temp_tree.h"
#include "update/crypto.h"
#include "update/install.h"
#include "update/signing_key.h"
#include "update/test_server.h"

namespace vornacle::update {
namespace {

namespace fs = std::filesystem;

bool appears_within(const fs::path& path, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The whole road on Windows with a real program: the running executable is swapped for the download
// and the new version starts from the same path.
TEST(InstallOnWindows, SwapsTheRunningExecutableAndStartsTheNewVersion) {
  test::NoProxy no_proxy;
  test::TempTree tree;
  test::TestServer server;
  const auto tests = platform::running_executable();
  ASSERT_TRUE(tests.has_value());
  const std::string old_program = test::read_text(tests->parent_path() / "restarted_stand_in.exe");
  ASSERT_FALSE(old_program.empty());
  // Bytes after the end of a program's image change nothing in how it runs, only its size.
  const std::string new_program = old_program + std::string(4096, '\0');
  const fs::path exe = tree.file("app/vornacle.exe", old_program);
  const std::string old_size = std::to_string(old_program.size());
  const std::string new_size = std::to_string(new_program.size());

  ASSERT_TRUE(platform::start_program(exe));
  ASSERT_TRUE(appears_within(tree.path("app/started-" + old_size), std::chrono::seconds(20)));

  server.set_body("/downloads/vornacle.exe", new_program);
  const Release release{"0.3.0", server.url("/downloads/vornacle.exe"),
                        sha256_hex(test::bytes_of(new_program))};
  EXPECT_EQ(install_update(release, exe), std::nullopt);
  EXPECT_EQ(test::read_text(exe), new_program);
  EXPECT_EQ(test::read_text(tree.path("app/vornacle.exe.old")), old_program);
  EXPECT_FALSE(fs::exists(tree.path("app/vornacle.exe.new")));

  ASSERT_TRUE(platform::start_program(exe));
  EXPECT_TRUE(appears_within(tree.path("app/started-" + new_size), std::chrono::seconds(20)));
  // Both programs end before their folder is removed.
  EXPECT_TRUE(appears_within(tree.path("app/ended-" + old_size), std::chrono::seconds(20)));
  EXPECT_TRUE(appears_within(tree.path("app/ended-" + new_size), std::chrono::seconds(20)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

}  // namespace
}  // namespace vornacle::update

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/executable.h"
#include "support/signing_key.h"
#include "support/temp_tree.h"
#include "support/test_server.h"
#include "update/crypto.h"
#include "update/install.h"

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

// The whole road on Windows with a real program: the running executable is swapped for the download,
// the program restarts itself, and the new version removes the old file once the old process ended.
TEST(InstallOnWindows, SwapsTheRunningExecutableRestartsAndRemovesTheOldFile) {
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
  EXPECT_EQ(install_update(release, exe), platform::Status{});
  EXPECT_EQ(test::read_text(exe), new_program);
  EXPECT_EQ(test::read_text(tree.path("app/vornacle.exe.old")), old_program);
  EXPECT_FALSE(fs::exists(tree.path("app/vornacle.exe.new")));

  // The old version restarts the program and stays a moment longer, its file in use meanwhile.
  tree.file("app/swapped", "");
  EXPECT_TRUE(appears_within(tree.path("app/started-" + new_size), std::chrono::seconds(20)));
  EXPECT_TRUE(appears_within(tree.path("app/ended-" + old_size), std::chrono::seconds(20)));
  EXPECT_TRUE(appears_within(tree.path("app/ended-" + new_size), std::chrono::seconds(20)));
  EXPECT_FALSE(fs::exists(tree.path("app/vornacle.exe.old")));
  EXPECT_EQ(test::read_text(exe), new_program);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// A virus scanner holds a fresh program file a moment, without letting it be renamed. Held for good,
// the swap fails and the running executable is put back; let go after a moment, the swap waits for it.
TEST(InstallOnWindows, AHeldNewFileFailsCleanlyOrIsWaitedFor) {
  for (const bool let_go : {false, true}) {
    SCOPED_TRACE(let_go ? "let go" : "held");
    test::TempTree tree;
    const fs::path exe = tree.file("app/vornacle.exe", "the running version");
    const fs::path new_file = tree.file("app/vornacle.exe.new", "the new version");
    HANDLE held = CreateFileW(new_file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread scanner;
    if (let_go) {
      scanner = std::thread([&] {
        // Once the executable has moved aside, the second rename meets the held file.
        (void)appears_within(tree.path("app/vornacle.exe.old"), std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CloseHandle(held);
      });
    }
    const InstallOutcome outcome = swap_in_new_file(exe);
    if (let_go) {
      scanner.join();
      EXPECT_EQ(outcome, platform::Status{});
      EXPECT_EQ(test::read_text(exe), "the new version");
      EXPECT_EQ(test::read_text(tree.path("app/vornacle.exe.old")), "the running version");
    } else {
      CloseHandle(held);
      ASSERT_FALSE(outcome.ok());
      EXPECT_TRUE(outcome.error().starts_with("Couldn't install the update in ")) << outcome.error();
      EXPECT_EQ(test::read_text(exe), "the running version");
      EXPECT_EQ(test::read_text(new_file), "the new version");
      EXPECT_FALSE(fs::exists(tree.path("app/vornacle.exe.old")));
    }
  }
}

}  // namespace
}  // namespace vornacle::update

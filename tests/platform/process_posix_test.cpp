/*
 * Starts real children through /bin/sh and checks their output, exit codes, input and end.
 * ChildProcess::start gives the child or nothing, with errno telling why; take_output and
 * take_error hand out the pipe readers, and poll reports the status without waiting. The two
 * helpers below turn these into calls that wait for the end of a pipe or of a child.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/process.h"
#include "support/temp_tree.h"

namespace vornacle::platform {
namespace {

namespace fs = std::filesystem;
using test::TempTree;

// An interrupted read is tried again; any other result without data, the end as well as an error,
// returns the text gathered so far.
std::string read_all(PipeReader& pipe) {
  std::string text;
  char buffer[256];
  for (;;) {
    std::size_t count = 0;
    const PipeReader::Read result = pipe.read(buffer, sizeof buffer, count);
    if (result == PipeReader::Read::Data) {
      text.append(buffer, count);
    } else if (result != PipeReader::Read::Interrupted) {
      return text;
    }
  }
}

ChildProcess::Status wait_for(ChildProcess& child, int& exit_code) {
  ChildProcess::Status status;
  while ((status = child.poll(exit_code)) == ChildProcess::Status::Running) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

TEST(ChildProcess, ExitCodesAndTheStatusAfterTheEnd) {
  std::optional<ChildProcess> child =
      ChildProcess::start("/bin/sh", {"-c", "echo out; echo err >&2; exit 4"});
  ASSERT_TRUE(child.has_value());
  PipeReader output = child->take_output();
  PipeReader error = child->take_error();
  // Reading one pipe to its end before the other works only because the child writes so little. A
  // child filling the error pipe meanwhile would block, and this read would never end.
  EXPECT_EQ(read_all(output), "out\n");
  EXPECT_EQ(read_all(error), "err\n");
  int exit_code = -1;
  EXPECT_EQ(wait_for(*child, exit_code), ChildProcess::Status::Exited);
  EXPECT_EQ(exit_code, 4);
  // Reset so that the second poll has to deliver the code again after the child has already been
  // reaped.
  exit_code = -1;
  EXPECT_EQ(child->poll(exit_code), ChildProcess::Status::Exited);
  EXPECT_EQ(exit_code, 4);
}

TEST(ChildProcess, KillEndsTheChild) {
  // With exec the shell becomes the sleep itself, so the kill hits it directly. A sleep left
  // behind as a grandchild would keep the pipe open, and read_all below would wait for it.
  std::optional<ChildProcess> child = ChildProcess::start("/bin/sh", {"-c", "exec sleep 30"});
  ASSERT_TRUE(child.has_value());
  int exit_code = 0;
  EXPECT_EQ(child->poll(exit_code), ChildProcess::Status::Running);
  const auto start = std::chrono::steady_clock::now();
  child->kill_and_wait();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(child->poll(exit_code), ChildProcess::Status::Exited);
  // Death by a signal is reported the way shells do it, as 128 plus the signal number: 137 for
  // SIGKILL.
  EXPECT_EQ(exit_code, 128 + SIGKILL);
  // The write ends went with the child.
  PipeReader output = child->take_output();
  EXPECT_EQ(read_all(output), "");
}

TEST(ChildProcess, AChildLeftRunningIsEndedWithItsOwner) {
  TempTree tree;
  const fs::path marker = tree.path("marker");
  {
    std::optional<ChildProcess> child =
        ChildProcess::start("/bin/sh", {"-c", "sleep 1; touch '" + marker.string() + "'"});
    ASSERT_TRUE(child.has_value());
  }
  // The marker would appear after one second, so waiting 1.5 s gives a surviving child time to
  // betray itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(fs::exists(marker));
}

TEST(ChildProcess, AFailedStartTellsWhy) {
  TempTree tree;
  errno = 0;
  EXPECT_FALSE(ChildProcess::start(tree.path("missing"), {}).has_value());
  EXPECT_EQ(errno, ENOENT);
  // This file exists but isn't executable, hence EACCES instead of ENOENT.
  const fs::path plain = tree.file("plain", "not a program");
  errno = 0;
  EXPECT_FALSE(ChildProcess::start(plain, {}).has_value());
  EXPECT_EQ(errno, EACCES);
}

TEST(ChildProcess, InputIsFedAndClosed) {
  std::optional<ChildProcess> child =
      ChildProcess::start("/bin/sh", {"-c", "wc -c"}, std::string(100000, 'a'));
  ASSERT_TRUE(child.has_value());
  PipeReader output = child->take_output();
  EXPECT_EQ(read_all(output).find("100000"), 0u);
  int exit_code = -1;
  EXPECT_EQ(wait_for(*child, exit_code), ChildProcess::Status::Exited);
  EXPECT_EQ(exit_code, 0);
}

}  // namespace
}  // namespace vornacle::platform

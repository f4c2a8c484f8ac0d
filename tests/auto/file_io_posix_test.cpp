/*
 * Checks two file behaviours that show only on POSIX, mode bits and named pipes, against a
 * temporary tree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/file_io.h"
#include "support/temp_tree.h"

namespace vornacle::platform {
namespace {

namespace fs = std::filesystem;

TEST(WriteFileAtomically, KeepsThePermissionsOfTheFileItReplaces) {
  test::TempTree tree;
  const fs::path file = tree.file("c.json", "old");
  const fs::perms wanted = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(file, wanted);
  ASSERT_TRUE(write_file_atomically(file, "new").ok());
  EXPECT_EQ(fs::status(file).permissions(), wanted);
}

// Nothing opens the pipe for writing, so a plain blocking open for reading would hang the test
// here instead of failing it.
TEST(ReadFile, DoesNotWaitOnANamedPipe) {
  test::TempTree tree;
  const fs::path pipe = tree.path("auto.json");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(read_file(pipe, 100), std::nullopt);
}

}  // namespace
}  // namespace vornacle::platform

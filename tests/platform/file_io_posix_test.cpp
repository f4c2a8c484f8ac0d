#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "platform/file_io.h"
#include "support/temp_tree.h"

namespace vornacle::platform {
namespace {

namespace fs = std::filesystem;
using test::TempTree;

// Runs `read` on a thread and waits at most a few seconds for it. A read that blocks on the pipe is
// set free by a writer that opens and closes the pipe, so that a failing test ends instead of hanging.
std::optional<std::string> read_without_hanging(const fs::path& fifo,
                                                std::optional<std::string> (*read)(const fs::path&)) {
  auto reading = std::async(std::launch::async, read, fifo);
  if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "the read blocked on a named pipe";
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  return reading.get();
}

TEST(ReadFileEnd, GivesTheLastBytesOrTheWholeShorterFile) {
  TempTree tree;
  const fs::path file = tree.file("f", "0123456789");
  EXPECT_EQ(read_file_end(file, 4), "6789");
  EXPECT_EQ(read_file_end(file, 10), "0123456789");
  EXPECT_EQ(read_file_end(file, 4096), "0123456789");
  EXPECT_EQ(read_file_end(file, 0), "");
  EXPECT_EQ(read_file_end(tree.file("empty"), 4), "");
  EXPECT_EQ(read_file_end(tree.path("missing"), 4), std::nullopt);
  EXPECT_EQ(read_file_end(tree.folder("folder"), 4), std::nullopt);
  EXPECT_EQ(read_file_end(tree.link("link", file), 3), "789");  // a link to a file is that file
}

TEST(ReadFile, RefusesANamedPipeAtOnce) {
  TempTree tree;
  const fs::path fifo = tree.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(read_without_hanging(fifo, [](const fs::path& path) { return read_file(path, 4096); }),
            std::nullopt);
  EXPECT_EQ(read_without_hanging(fifo, [](const fs::path& path) { return read_file_end(path, 4096); }),
            std::nullopt);
  // A device is no regular file either.
  EXPECT_EQ(read_file_end("/dev/zero", 16), std::nullopt);
  EXPECT_EQ(read_file("/dev/zero", 16), std::nullopt);
}

TEST(ReadFile, RefusesAFileLargerThanTheLimit) {
  TempTree tree;
  const fs::path file = tree.file("f", "0123456789");
  EXPECT_EQ(read_file(file, 10), "0123456789");
  EXPECT_EQ(read_file(file, 9), std::nullopt);
}

}  // namespace
}  // namespace vornacle::platform

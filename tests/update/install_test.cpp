/*
 * Runs install_update on a small program in a temporary folder, with the new version served over
 * local HTTP, and checks which files are left. A successful update passes through a .new file
 * beside the executable, moves the previous program to .old and puts the new one in its place. A
 * failed download or checksum leaves no trace, whereas a failed move leaves the finished .new file
 * behind. The fixture holds the server, the folder, the release and the executable's path that the
 * tests share and vary.
 */
#include "update/install.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/install_fixture.h"
#include "support/signing_key.h"
#include "support/temp_tree.h"
#include "support/test_server.h"
#include "update/crypto.h"

namespace vornacle::update {
namespace {

namespace fs = std::filesystem;

TEST_F(Install, SwapsTheNewVersionInAndKeepsThePreviousOneAsOld) {
  EXPECT_EQ(install_update(release, exe), platform::Status{});
  EXPECT_EQ(test::read_text(exe), NEW_PROGRAM);
  EXPECT_EQ(test::read_text(tree.path("app/vornacle.exe.old")), OLD_PROGRAM);
  EXPECT_FALSE(fs::exists(tree.path("app/vornacle.exe.new")));
}

TEST_F(Install, ReplacesLeftoversOfAnEarlierUpdate) {
  tree.file("app/vornacle.exe.old", "the version before the previous one");
  // If the leftover were overwritten without being cut to length, its tail of "p" would follow the
  // new program and the comparison below would fail.
  tree.file("app/vornacle.exe.new", std::string(4096, 'p'));  // longer than the new version
  EXPECT_EQ(install_update(release, exe), platform::Status{});
  EXPECT_EQ(test::read_text(exe), NEW_PROGRAM);
  EXPECT_EQ(test::read_text(tree.path("app/vornacle.exe.old")), OLD_PROGRAM);
  EXPECT_FALSE(fs::exists(tree.path("app/vornacle.exe.new")));
}

TEST_F(Install, AChecksumMismatchWritesNothing) {
  // A wrong digest, the right one with spaces around it, one of 63 digits and an empty one. The
  // comparison is exact, and an empty checksum doesn't switch it off.
  for (const std::string& sha256 :
       {std::string(64, '0'), " " + release.sha256 + " ", release.sha256.substr(1), std::string()}) {
    // Works on a copy so that the fixture's release stays valid for the next round.
    Release wrong = release;
    wrong.sha256 = sha256;
    EXPECT_EQ(install_update(wrong, exe),
              platform::Failure{"The downloaded update didn't match its checksum, so it wasn't installed."})
        << sha256;
    expect_untouched();
  }
}

TEST_F(Install, AFailedDownloadWritesNothing) {
  // A request that fails, and an answer that promises more than it sends before the connection
  // closes: the part already written to the new file must go again.
  test::TestServer::Reply cut;
  // 65,536 bytes arrive of the 1,000,000 announced. Without a check for the early end, this would
  // go on to the checksum and give a different message.
  cut.body = std::string(64 * 1024, 'n');
  cut.headers.push_back("Content-Length: 1000000");
  server.set("/downloads/cut.exe", cut);
  const struct {
    const char* path;
    std::string_view failure;
  } rows[] = {
      {"/downloads/missing.exe", "Couldn't check for updates ("},
      {"/downloads/cut.exe", "The download failed ("},
  };
  for (const auto& row : rows) {
    Release failing = release;
    failing.url = server.url(row.path);
    const auto outcome = install_update(failing, exe);
    ASSERT_FALSE(outcome.ok()) << row.path;
    EXPECT_TRUE(outcome.error().starts_with(row.failure)) << outcome.error();
    // Checked in each round, so leftovers of one failure can't be mistaken for those of the next.
    expect_untouched();
  }

  // Larger than 300 MiB, announced: refused before the body is read.
  test::TestServer::Reply huge;
  huge.kind = test::TestServer::Reply::Kind::StallAfterHeaders;
  huge.headers.push_back("Content-Length: 314572801");
  server.set("/downloads/huge.exe", huge);
  Release too_large = release;
  too_large.url = server.url("/downloads/huge.exe");
  EXPECT_EQ(install_update(too_large, exe),
            platform::Failure{"The download failed (the response is larger than 314572800 bytes)."});
  expect_untouched();

  // A body handed out a piece at a time ends at the download's time limit.
  test::TestServer::Reply dripping;
  dripping.kind = test::TestServer::Reply::Kind::Drip;
  dripping.body = std::string(NEW_PROGRAM);
  // With 200 ms between pieces, the body has to need more than about five gaps to outlast the
  // limit of one second. A much shorter NEW_PROGRAM could arrive in time and make this case fail.
  dripping.drip_gap = std::chrono::milliseconds(200);
  server.set("/downloads/slow.exe", dripping);
  Release slow = release;
  slow.url = server.url("/downloads/slow.exe");
  EXPECT_EQ(install_update(slow, exe, std::chrono::seconds(1)),
            platform::Failure{"The download failed (the server didn't finish answering within 1 seconds)."});
  expect_untouched();
}

TEST_F(Install, ABodyWithoutALengthGoesToTheFileAsItArrives) {
  // 24 MiB that no announced length lets the client size up front; every byte must reach the file.
  std::string program(24u << 20, '\0');
  // Neighbouring bytes differ: positions 0, 1 and 2 give 0, 989 and 1979, stored as their low
  // bytes 0, 221 and 187. A stretch left as zeros or a piece written a few bytes off therefore
  // changes the digest.
  for (std::size_t at = 0; at < program.size(); ++at) program[at] = static_cast<char>((at * 7919) >> 3);
  test::TestServer::Reply unannounced;
  unannounced.kind = test::TestServer::Reply::Kind::Unannounced;
  unannounced.body = program;
  server.set("/downloads/large.exe", unannounced);
  Release large = release;
  large.url = server.url("/downloads/large.exe");
  // The checksum has to match the new body, or the install would be refused before the swap.
  large.sha256 = sha256_hex(test::bytes_of(program));

  EXPECT_EQ(install_update(large, exe), platform::Status{});
  EXPECT_EQ(fs::file_size(exe), program.size());
  // Comparing digests keeps a failure readable; comparing the contents would print 24 MiB.
  EXPECT_EQ(sha256_hex(test::bytes_of(test::read_text(exe))), large.sha256);
  EXPECT_FALSE(fs::exists(tree.path("app/vornacle.exe.new")));
}

TEST_F(Install, WithoutAnExecutablePathThisCopyCannotUpdateItself) {
  EXPECT_EQ(install_update(release, std::nullopt),
            platform::Failure{
                "This copy of Vornacle can't update itself. Download the new version from vornacle.app."});
  // The missing path is noticed before anything is downloaded.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Install, AFailedWriteLeavesTheExecutableAlone) {
  // The new file's name is taken by a folder, which no write can replace, even as root.
  tree.folder("app/vornacle.exe.new");
#ifdef _WIN32
  EXPECT_EQ(install_update(release, exe), failure_in_app("Permission denied"));
#else
  // The reason in the message is the system's own text for opening a folder for writing, so it
  // differs between platforms.
  EXPECT_EQ(install_update(release, exe), failure_in_app("Is a directory"));
#endif
  EXPECT_EQ(test::read_text(exe), OLD_PROGRAM);
  // The new file is written before the old one is moved, so a failed write means that no .old
  // appears.
  EXPECT_FALSE(fs::exists(tree.path("app/vornacle.exe.old")));
}

TEST_F(Install, AFailedMoveAsideLeavesTheExecutableInPlace) {
  // An "exe.old" that is a folder with something in it can neither be removed nor replaced.
  tree.file("app/vornacle.exe.old/keep", "x");
  const auto outcome = install_update(release, exe);
  ASSERT_FALSE(outcome.ok());
  // The reason in parentheses depends on the platform, so only the text before and after it is
  // compared.
  EXPECT_TRUE(
      outcome.error().starts_with("Couldn't install the update in " + tree.path("app").string() + " ("))
      << outcome.error();
  EXPECT_TRUE(outcome.error().ends_with("). Download it from vornacle.app instead.")) << outcome.error();
  EXPECT_EQ(test::read_text(exe), OLD_PROGRAM);
  // The download was complete and its checksum matched before the move failed, and the new file
  // stays beside the executable.
  EXPECT_EQ(test::read_text(tree.path("app/vornacle.exe.new")), NEW_PROGRAM);
}

TEST(InstallPaths, TheNewAndOldFilesSitBesideTheExecutable) {
  EXPECT_EQ(new_file_for("/opt/app/vornacle.exe"), fs::path("/opt/app/vornacle.exe.new"));
  EXPECT_EQ(old_file_for("/opt/app/vornacle.exe"), fs::path("/opt/app/vornacle.exe.old"));
  // The suffix .exe is added when the name lacks it and isn't doubled when it is there, so both
  // spellings lead to the same .old file.
  EXPECT_EQ(old_file_for("/opt/app/vornacle"), fs::path("/opt/app/vornacle.exe.old"));
}

TEST(CurrentExe, IsTheCanonicalPathOfThisTestProgram) {
  const auto path = current_exe();
  // ASSERT, because the lines below dereference the optional.
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(path->is_absolute());
  // Holds only if links are already resolved. Otherwise the .new and .old files would be placed
  // beside a link and not beside the program itself.
  EXPECT_EQ(*path, fs::canonical(*path));
#ifdef _WIN32
  EXPECT_EQ(path->filename(), "update_tests.exe");
#else
  // The expected name is that of the test binary, so renaming the binary means changing it here.
  EXPECT_EQ(path->filename(), "update_tests");
#endif
}

}  // namespace
}  // namespace vornacle::update

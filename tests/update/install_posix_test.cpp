/*
 * Covers what install_update does with POSIX permission bits, for the new program and for a
 * read-only folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/install_fixture.h"
#include "update/install.h"

namespace vornacle::update {
namespace {

namespace fs = std::filesystem;

TEST_F(Install, TheNewVersionKeepsTheExecuteBits) {
  EXPECT_EQ(install_update(release, exe), platform::Status{});
  EXPECT_NE(fs::status(exe).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(Install, AReadOnlyFolderFailsAtTheWrite) {
  if (test::running_as_root()) GTEST_SKIP() << "root writes into read-only folders";
  fs::permissions(tree.path("app"), fs::perms(0555));
  EXPECT_EQ(install_update(release, exe), failure_in_app("Permission denied"));
  // Has to run even after a mismatch above, hence EXPECT there: entries can't be removed from a
  // folder without write permission.
  fs::permissions(tree.path("app"), fs::perms(0755));
  expect_untouched();
}

}  // namespace
}  // namespace vornacle::update

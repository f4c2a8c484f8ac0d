/*
 * Lays out version folders for rustup, nvm, fnm and pyenv in a temporary home, scans them and
 * checks which versions are offered. The first tests cover the small readers the rules rest on:
 * rustup's settings text, the version inside an fnm path, and the stored target of a link. The
 * others put folders and settings on disk, set environment variables where a manager reads them,
 * then compare what scan() returns. The scan takes its input from the disk and the environment, so
 * several tests change a file or a variable and scan the same home again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/links.h"
#include "scanner/toolchains.h"
#include "support/item_labels.h"
#include "support/shared_home.h"

namespace vornacle::scanner {
namespace {

using test_support::labels_of;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Lies above the 20 MiB from which a version is offered, so size never explains a missing item in
// the tests that use install().
constexpr std::uint64_t BIG = 30ULL * 1024 * 1024;

// The flag stays false, so nothing stops the scan early, and the list starts empty, so the items
// returned belong to this call alone.
std::vector<ScanItem> scan() {
  CancelFlag cancel{false};
  std::vector<ScanItem> items;
  scan_toolchains(cancel, items);
  return items;
}

class Toolchains : public ::testing::Test {
 protected:
  // A version folder of BIG bytes under `versions`.
  void install(const std::string& versions, const std::string& name) const {
    home.tree.sparse_file(versions + "/" + name + "/payload", BIG);
  }

  test::SharedHome home;
};

// The default leads the result wherever its line stands: in the third case it follows two
// overrides in the text and still comes first, with the overrides behind it in file order.
TEST(RustupKeptToolchains, ReadsTheDefaultThenThePinnedOnes) {
  struct Case {
    const char* settings;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"default_toolchain = \"stable-x86_64-pc-windows-msvc\"\nprofile = \"default\"\nversion = \"12\"\n",
       {"stable-x86_64-pc-windows-msvc"}},
      // No spaces around "=", Windows line ends, leading white space.
      {"  default_toolchain=\"nightly\"\r\n", {"nightly"}},
      {"[overrides]\n\"C:\\\\work\\\\app\" = \"1.70.0-x86_64-pc-windows-msvc\"\r\n"
       "\"/home/me/other\" = \"stable\"\ndefault_toolchain = \"beta\"\n",
       {"beta", "1.70.0-x86_64-pc-windows-msvc", "stable"}},
      // Only the first default line counts.
      {"default_toolchain = \"a\"\ndefault_toolchain = \"b\"\n", {"a"}},
      {"profile = \"minimal\"\n", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(rustup_kept_toolchains(c.settings), c.kept) << c.settings;
}

// A leading "v" is not enough to name a version: "var" in the last path begins with one, and the
// answer there is empty.
TEST(FnmDefaultVersion, TakesTheComponentThatNamesAVersion) {
  EXPECT_EQ(fnm_default_version("/home/victor/.local/share/fnm/node-versions/v20.10.0/installation"),
            "v20.10.0");
  EXPECT_EQ(fnm_default_version("../node-versions/v18.1.0/installation"), "v18.1.0");
  EXPECT_EQ(fnm_default_version("/var/fnm/node-versions/system"), "");
}

// The target comes back as it was stored, neither resolved nor tidied: "target/../target" keeps
// its "..", and a link to nothing still has a target. A plain file and a missing path both give
// nullopt, so a caller cannot tell them apart by the result.
TEST(ReadLink, GivesTheStoredTarget) {
  test::TempTree tree;
  tree.folder("target");
  tree.link("absolute", tree.path("target"));
  tree.link("relative", "target/../target");
  tree.link("dangling", "nowhere/at/all");
  tree.file("plain");
  EXPECT_EQ(platform::read_link(tree.path("absolute")), tree.path("target"));
  EXPECT_EQ(platform::read_link(tree.path("relative")), std::filesystem::path("target/../target"));
  EXPECT_EQ(platform::read_link(tree.path("dangling")), std::filesystem::path("nowhere/at/all"));
  EXPECT_EQ(platform::read_link(tree.path("plain")), std::nullopt);
  EXPECT_EQ(platform::read_link(tree.path("missing")), std::nullopt);

  // Longer than the first buffer.
  const std::string long_target(1000, 'x');
  // On POSIX, readlink cuts a target that does not fit its buffer without reporting an error, so
  // only comparing the whole text shows that nothing was lost.
  tree.link("long", long_target);
  EXPECT_EQ(platform::read_link(tree.path("long")), std::filesystem::path(long_target));
}

TEST(ToolchainSources, EachOffersItsOlderVersionsFromTwentyMebibytesUp) {
  // The sources as the product documents them: where each keeps its versions (with no variable
  // set), and the tool and language its items name.
  struct Source {
    const char* versions;
    const char* tool;
    const char* language;
  };
  const Source sources[] = {
      {"home/.rustup/toolchains", "rustup", "Rust"},
      {"home/.nvm/versions/node", "nvm", "Node.js"},
      {"roaming/nvm", "nvm", "Node.js"},
      {"roaming/fnm/node-versions", "fnm", "Node.js"},
      {"home/.pyenv/pyenv-win/versions", "pyenv", "Python"},
      {"home/.pyenv/versions", "pyenv", "Python"},
  };
  // The limit is inclusive: 1.0.0 holds exactly 20,971,520 bytes and is offered, 1.5.0 holds one
  // byte less and is not. 2.0.0 is large enough but stays as the newest.
  constexpr std::uint64_t FLOOR = 20ULL * 1024 * 1024;
  for (const Source& source : sources) {
    SCOPED_TRACE(source.versions);
    // A new home for each source, because folders left from the source before would add items and
    // break the count of one.
    test::SharedHome home;
    const std::string versions = source.versions;
    home.tree.sparse_file(versions + "/1.0.0/payload", FLOOR);
    home.tree.sparse_file(versions + "/1.5.0/payload", FLOOR - 1);
    home.tree.sparse_file(versions + "/2.0.0/payload", BIG);

    const std::vector<ScanItem> items = scan();
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].path, home.tree.path(versions + "/1.0.0"));
    EXPECT_EQ(items[0].label, std::string(source.language) + " 1.0.0");
    EXPECT_EQ(items[0].ecosystem, source.tool);
    EXPECT_EQ(items[0].reason, "Review: an older " + std::string(source.language) + " installed with " +
                                   source.tool + ". Projects pinned to it need it again");
    EXPECT_EQ(items[0].kind, ItemKind::Toolchain);
    // The payload is a sparse file, so this holds only if the scan counts a file's length and not
    // the disk blocks behind it.
    EXPECT_EQ(items[0].bytes, FLOOR);
    EXPECT_TRUE(items[0].review);
    EXPECT_FALSE(items[0].suggested);
  }
}

// Versions are ordered by the numbers in their names: 1.70.0 starts with 1, "stable-x86_64" gives
// 86 and the nightly gives 2024. The nightly is therefore the newest, stable is kept as the
// default, and 1.70.0 is left to offer.
TEST_F(Toolchains, RustupOffersWhatIsNeitherDefaultNorNewest) {
  const std::string toolchains = "home/.rustup/toolchains";
  install(toolchains, "stable-x86_64-pc-windows-msvc");
  install(toolchains, "1.70.0-x86_64-pc-windows-msvc");
  install(toolchains, "nightly-2024-01-15-x86_64-pc-windows-msvc");
  home.tree.file("home/.rustup/settings.toml", "default_toolchain = \"stable-x86_64-pc-windows-msvc\"\n");

  const std::vector<ScanItem> items = scan();
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].label, "Rust 1.70.0-x86_64-pc-windows-msvc");
  EXPECT_EQ(items[0].ecosystem, "rustup");
  EXPECT_EQ(items[0].reason,
            "Review: an older Rust installed with rustup. Projects pinned to it need it again");
  EXPECT_EQ(items[0].path, home.tree.path(toolchains + "/1.70.0-x86_64-pc-windows-msvc"));
  ASSERT_NE(items[0].action.paths(), nullptr);
  // The companion is worked out from the toolchain's name; this test creates no file under
  // update-hashes.
  EXPECT_THAT(items[0].action.paths()->companions,
              ElementsAre(home.tree.path("home/.rustup/update-hashes/1.70.0-x86_64-pc-windows-msvc")));

  // A pinned folder keeps its toolchain as well.
  home.tree.file("home/.rustup/settings.toml",
                 "default_toolchain = \"stable-x86_64-pc-windows-msvc\"\n[overrides]\n"
                 "\"/work/app\" = \"1.70.0-x86_64-pc-windows-msvc\"\n");
  EXPECT_THAT(scan(), IsEmpty());
}

// The toolchains lie outside home/.rustup, so they are found only through the variable. There is
// no settings file, so just the newest is kept.
TEST_F(Toolchains, RustupHomeComesFromTheEnvironment) {
  install("rustup/toolchains", "1.60.0-x86_64-unknown-linux-gnu");
  install("rustup/toolchains", "1.80.0-x86_64-unknown-linux-gnu");
  test::ScopedEnv rustup_home("RUSTUP_HOME", home.tree.path("rustup").string());
  EXPECT_THAT(labels_of(scan()), ElementsAre("Rust 1.60.0-x86_64-unknown-linux-gnu"));
}

TEST_F(Toolchains, NvmKeepsTheDefaultAlias) {
  for (const char* name : {"v16.20.0", "v18.17.0", "v20.10.0"}) install("home/.nvm/versions/node", name);
  home.tree.file("home/.nvm/alias/default", "18\n");
  EXPECT_THAT(labels_of(scan()), ElementsAre("Node.js 16.20.0"));

  home.tree.file("home/.nvm/alias/default", "lts/*");
  EXPECT_THAT(labels_of(scan()), ElementsAre("Node.js 16.20.0", "Node.js 18.17.0"));

  test::ScopedEnv nvm_dir("NVM_DIR", home.tree.path("elsewhere").string());
  EXPECT_THAT(scan(), IsEmpty());
}

// The link keeps v16.20.0 although it is the oldest, and v20.10.0 stays as the newest, which
// leaves v18.17.0.
TEST_F(Toolchains, NvmForWindowsKeepsTheTargetOfItsLink) {
  for (const char* name : {"v16.20.0", "v18.17.0", "v20.10.0"}) install("roaming/nvm", name);
  home.tree.link("nodejs", home.tree.path("roaming/nvm/v16.20.0"));
  test::ScopedEnv symlink("NVM_SYMLINK", home.tree.path("nodejs").string());
  EXPECT_THAT(labels_of(scan()), ElementsAre("Node.js 18.17.0"));

  // NVM_HOME takes the place of roaming/nvm, so 18.17.0 disappears from the result. NVM_SYMLINK is
  // still set but points to no version in this folder.
  install("nvm-home", "v1.0.0");
  install("nvm-home", "v2.0.0");
  test::ScopedEnv nvm_home("NVM_HOME", home.tree.path("nvm-home").string());
  EXPECT_THAT(labels_of(scan()), ElementsAre("Node.js 1.0.0"));
}

// install() makes no "installation" folder, so the alias link dangles: its version has to come
// from the text of the target, not from opening it.
TEST_F(Toolchains, FnmKeepsTheTargetOfItsDefaultAlias) {
  for (const char* name : {"v16.20.0", "v18.17.0", "v20.10.0"}) install("roaming/fnm/node-versions", name);
  // The tree's own folder name begins with "v" ("vornacle-test-…"); only the version counts.
  home.tree.link("roaming/fnm/aliases/default",
                 home.tree.path("roaming/fnm/node-versions/v16.20.0/installation"));
  EXPECT_THAT(labels_of(scan()), ElementsAre("Node.js 18.17.0"));

  install("fnm/node-versions", "v10.0.0");
  install("fnm/node-versions", "v12.0.0");
  test::ScopedEnv fnm_dir("FNM_DIR", home.tree.path("fnm").string());
  EXPECT_THAT(labels_of(scan()), ElementsAre("Node.js 10.0.0"));
}

// In the first base 3.11 keeps 3.11.7 and 3.12.1 is the newest, so 3.9.0 is offered. In the
// second, 3.10.0 is the newest of its own base; judged together with the first it would be older
// than 3.12.1 and be offered as well.
TEST_F(Toolchains, PyenvJudgesEachBaseOnItsOwn) {
  for (const char* name : {"3.9.0", "3.11.7", "3.12.1"}) install("home/.pyenv/pyenv-win/versions", name);
  for (const char* name : {"3.8.0", "3.10.0"}) install("home/.pyenv/versions", name);
  home.tree.file("home/.pyenv/pyenv-win/version", "3.11\n");

  const std::vector<ScanItem> items = scan();
  EXPECT_THAT(labels_of(items), ElementsAre("Python 3.9.0", "Python 3.8.0"));
  EXPECT_EQ(items[0].ecosystem, "pyenv");

  // The "version" file may name several versions.
  home.tree.file("home/.pyenv/version", "3.8.0  system\n3.12\n");
  // Spaces and line ends both separate names. 3.8.0 is now kept in the second base, while the
  // first still follows its own version file and offers 3.9.0.
  EXPECT_THAT(labels_of(scan()), ElementsAre("Python 3.9.0"));
}

// A real 3.9.0 folder of this size would be offered beside 3.12.1, so the link alone accounts for
// the empty result.
TEST_F(Toolchains, LinkedVersionFoldersAreNeverOffered) {
  install("home/.pyenv/versions", "3.12.1");
  install("outside", "3.9.0");
  home.tree.link("home/.pyenv/versions/3.9.0", home.tree.path("outside/3.9.0"));
  EXPECT_THAT(scan(), IsEmpty());
}

// RUSTUP_HOME leads to two toolchains, of which 1.60.0 would normally be offered; without HOME the
// scan stops short of them.
TEST_F(Toolchains, NothingWithoutAProfileFolder) {
  install("rustup/toolchains", "1.60.0");
  install("rustup/toolchains", "1.80.0");
  test::ScopedEnv rustup_home("RUSTUP_HOME", home.tree.path("rustup").string());
  test::ScopedEnv no_home("HOME");
  EXPECT_THAT(scan(), IsEmpty());
}

}  // namespace
}  // namespace vornacle::scanner

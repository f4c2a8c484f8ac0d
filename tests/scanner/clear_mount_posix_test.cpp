// Items that hold a mount point, in a private mount namespace of the test's own (see
// support/mount_namespace.h). Nothing on a mounted file system is touched in either mode, and the
// measuring says so before anyone clears.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/remove.h"
#include "scanner/clear.h"
#include "scanner/sizes.h"
#include "support/item_fixtures.h"
#include "support/mount_namespace.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempTree;
using test_support::path_item;

constexpr std::string_view TRASH_FAILURE = "The Recycle Bin operation failed: ";

// Each item is <mode>/<case>/node_modules, with a.js of its own beside the mount.
struct MountCase {
  const char* name;
  const char* mount;  // below the case's folder
  bool bind;          // a folder outside the tree bind-mounted (the same device), else a tmpfs
};
constexpr MountCase CASES[] = {
    {"inside", "node_modules/share", false},
    {"itself", "node_modules", false},
    {"bound", "node_modules/share", true},
};
constexpr const char* MODES[] = {"permanent", "trash"};

void write(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The inner run, in the namespace with every mount made.
void clear_in_namespace(const fs::path& root) {
  const ScopedEnv home("HOME", (root / "home").string());
  const ScopedEnv data("XDG_DATA_HOME", (root / "data").string());
  for (const char* mode : MODES) {
    const bool permanent = std::string_view(mode) == "permanent";
    for (const MountCase& c : CASES) {
      SCOPED_TRACE(std::string(mode) + " " + c.name);
      const fs::path item = root / mode / c.name / "node_modules";
      const fs::path mount = root / mode / c.name / c.mount;
      write(mount / "kept.txt", "keep");
      write(item / "a.js", "x");  // on the mount itself in the case "itself"

      const CancelFlag cancel{false};
      EXPECT_EQ(folder_size(item, cancel).mount_point, mount);
      EXPECT_EQ(platform::find_mount_point(item), mount);

      const std::string expected =
          (permanent ? "" : std::string(TRASH_FAILURE)) + platform::mount_point_text(mount);
      EXPECT_EQ(clear_items({path_item(item)}, permanent).at(0), platform::Failure{expected});
      EXPECT_EQ(test::read_text(mount / "kept.txt"), "keep");
      EXPECT_TRUE(fs::exists(item));
      if (permanent && std::string_view(c.name) != "itself") {
        // The rest of the item goes, as `rm --one-file-system` takes it.
        EXPECT_FALSE(fs::exists(item / "a.js"));
      } else {
        EXPECT_TRUE(fs::exists(item / "a.js"));
      }
    }
  }
  EXPECT_FALSE(fs::exists(root / "data" / "Trash" / "files" / "node_modules"));
}

TEST(ClearMounted, NothingOnAMountedFileSystemIsTouched) {
  if (const std::optional<fs::path> root = test::mount_namespace_root()) {
    clear_in_namespace(*root);
    return;
  }
  TempTree tree;
  tree.folder("home");
  tree.folder("data");
  std::vector<test::TestMount> mounts;
  for (const char* mode : MODES) {
    for (const MountCase& c : CASES) {
      const std::string base = std::string(mode) + "/" + c.name;
      tree.file(base + "/package.json", "{}");
      const fs::path outside = c.bind ? tree.folder("outside/" + base) : fs::path();
      mounts.push_back({tree.path(base + "/" + c.mount), outside});
    }
  }
  std::string why;
  const std::optional<int> code = test::run_in_mount_namespace(tree.root(), mounts, why);
  if (!code) GTEST_SKIP() << why;
  EXPECT_EQ(*code, 0);
  // What the bind mounts showed lives on outside the namespace, untouched.
  for (const char* mode : MODES) {
    EXPECT_EQ(test::read_text(tree.path(std::string("outside/") + mode + "/bound/kept.txt")), "keep");
  }
}

}  // namespace
}  // namespace vornacle::scanner

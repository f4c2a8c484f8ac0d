/*
 * Checks how known_folder finds each folder from the environment. A variable naming the folder
 * comes first, then for the desktop and the downloads the user-dirs.dirs file in the config
 * folder, and last a default below HOME, or /tmp for the temporary folder. Each test first builds
 * an Environment, so that the settings of the machine running it can't leak in, and then overrides
 * single variables with further ScopedEnv objects.
 */
#include <gtest/gtest.h>

#include "platform/known_folders.h"
#include "support/temp_tree.h"

namespace vornacle::platform {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempTree;

// Every variable the known folders read, pointed at (or cleared for) one fixture.
struct Environment {
  // HOME leads into the fixture and the rest are cleared. Overrides declared after this object in
  // a test are destroyed before it, so nested settings of one variable unwind in reverse order.
  explicit Environment(const TempTree& tree)
      : home("HOME", tree.path("home").string()),
        data("XDG_DATA_HOME"),
        config("XDG_CONFIG_HOME"),
        download("XDG_DOWNLOAD_DIR"),
        desktop("XDG_DESKTOP_DIR"),
        temp("TMPDIR") {}
  ScopedEnv home, data, config, download, desktop, temp;
};

TEST(KnownFolders, DefaultsFollowHome) {
  TempTree tree;
  Environment environment(tree);
  const fs::path home = tree.path("home");
  EXPECT_EQ(known_folder(KnownFolder::Profile), home);
  EXPECT_EQ(known_folder(KnownFolder::LocalAppData), home / ".local/share");
  EXPECT_EQ(known_folder(KnownFolder::RoamingAppData), home / ".config");
  EXPECT_EQ(known_folder(KnownFolder::Downloads), home / "Downloads");
  EXPECT_EQ(known_folder(KnownFolder::Desktop), home / "Desktop");
  EXPECT_EQ(known_folder(KnownFolder::Temp), fs::path("/tmp"));
}

TEST(KnownFolders, VariablesWinAndAreReadAfreshEachCall) {
  TempTree tree;
  Environment environment(tree);
  ScopedEnv data("XDG_DATA_HOME", tree.path("data").string());
  ScopedEnv config("XDG_CONFIG_HOME", tree.path("config").string());
  ScopedEnv download("XDG_DOWNLOAD_DIR", tree.path("dl").string());
  ScopedEnv temp("TMPDIR", tree.path("tmp").string());
  EXPECT_EQ(known_folder(KnownFolder::LocalAppData), tree.path("data"));
  EXPECT_EQ(known_folder(KnownFolder::RoamingAppData), tree.path("config"));
  EXPECT_EQ(known_folder(KnownFolder::Downloads), tree.path("dl"));
  EXPECT_EQ(known_folder(KnownFolder::Temp), tree.path("tmp"));
  {
    ScopedEnv other("XDG_DOWNLOAD_DIR", tree.path("elsewhere").string());
    EXPECT_EQ(known_folder(KnownFolder::Downloads), tree.path("elsewhere"));
  }
  // A relative value is ignored, as the XDG rules say.
  ScopedEnv relative("XDG_DATA_HOME", "relative/data");
  // The fallback is the default below HOME, not the absolute value that the earlier override of
  // the same variable had set.
  EXPECT_EQ(known_folder(KnownFolder::LocalAppData), tree.path("home/.local/share"));
}

TEST(KnownFolders, UserDirsFileIsParsed) {
  TempTree tree;
  Environment environment(tree);
  ScopedEnv config("XDG_CONFIG_HOME", tree.path("config").string());
  // The file also holds things the parser must put up with: a comment, leading blanks, a CRLF line
  // end and XDG_DOWNLOAD_DIRX, which merely begins like a wanted key. After the C++ escapes, the
  // second download line reads "$HOME/T\"e l\\e" in the file, and unescaping that gives the name
  // T"e l\e.
  tree.file("config/user-dirs.dirs",
            "# written by xdg-user-dirs-update\n"
            "XDG_DESKTOP_DIR=\"$HOME/\"\n"  // the desktop is the home folder
            "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
            "  XDG_DOWNLOAD_DIR=\"$HOME/T\\\"e l\\\\e\"\r\n"  // escapes; the last line wins
            "XDG_DOWNLOAD_DIRX=\"/wrong\"\n"
            "XDG_MUSIC_DIR=\"/srv/music\"\n");
  const fs::path home = tree.path("home");
  EXPECT_EQ(known_folder(KnownFolder::Downloads), home / "T\"e l\\e");
  // A path ending in a slash compares unequal to the same path without it, so the slash after
  // $HOME must have been dropped.
  EXPECT_EQ(known_folder(KnownFolder::Desktop), home);

  // Rewriting the file between two calls shows that its contents aren't remembered from the first
  // one.
  tree.file("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"/srv/downloads\"\nXDG_DESKTOP_DIR=relative\n");
  EXPECT_EQ(known_folder(KnownFolder::Downloads), fs::path("/srv/downloads"));
  EXPECT_EQ(known_folder(KnownFolder::Desktop), home / "Desktop");  // an unusable value falls back
}

TEST(KnownFolders, NoHomeMeansNoProfileFolders) {
  TempTree tree;
  Environment environment(tree);
  ScopedEnv no_home("HOME");
  EXPECT_FALSE(known_folder(KnownFolder::Profile).has_value());
  EXPECT_FALSE(known_folder(KnownFolder::LocalAppData).has_value());
  EXPECT_FALSE(known_folder(KnownFolder::Downloads).has_value());
  // The temporary folder doesn't depend on HOME, so it must be found even here.
  EXPECT_TRUE(known_folder(KnownFolder::Temp).has_value());
}

}  // namespace
}  // namespace vornacle::platform

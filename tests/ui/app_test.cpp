// The main window's opening: start folders, and at most one main window.
#include "ui/core/app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/known_folders.h"
#include "support/main_view.h"
#include "support/projects.h"

namespace vornacle::ui::test {
namespace {

namespace fs = std::filesystem;
using vornacle::test::make_project;

using MainWindowOpening = MainView;

TEST_F(MainWindowOpening, StartFoldersAreScannedAtOnceWithoutSharedItems) {
  make_project(tree, "home/code/app", "package.json", "node_modules", 2u << 20, 60);
  open({path("home/code")});
  // Checked before any waiting: the scan has to be under way as soon as the window is open.
  EXPECT_TRUE(view->scanning);
  EXPECT_FALSE(view->all_drives);
  ASSERT_TRUE(wait_for_scan());
  // The project's node_modules is the one result, so nothing from outside the start folder was
  // added.
  ASSERT_EQ(view->results.size(), 1u);
  EXPECT_TRUE(view->results[0].selected);
#ifdef _WIN32
  // The profile folder is the system's own and stays outside the tree: paths below it are written
  // from "~", others in full.
  const std::optional<fs::path> profile = platform::known_folder(platform::KnownFolder::Profile);
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(view->home, profile);
  EXPECT_EQ(view->home_relative_path(*profile / "code" / "app"), "~\\code\\app");
  EXPECT_EQ(view->home_relative_path(*profile), "~");
  // A sibling whose name merely begins with the profile's name is not below it. Comparing plain
  // text would shorten this path to "~-other\x".
  EXPECT_EQ(view->home_relative_path(fs::path(*profile).concat("-other") / "x"),
            fs::path(*profile).concat("-other").string() + "\\x");
#else
  EXPECT_EQ(view->home_relative_path(view->results[0].item.path), "~/code/app/node_modules");
  EXPECT_EQ(view->home_relative_path(path("home")), "~");
  // "home-other" shares its first letters with "home" but is another folder, so the path stays
  // whole.
  EXPECT_EQ(view->home_relative_path(path("home-other/x")), path("home-other/x").string());
#endif
}

TEST_F(MainWindowOpening, ASecondRequestFindsTheOpenWindow) {
  open();
  const std::size_t windows = gui::App::current()->windows().size();
  // The second request names a folder on purpose: had it been taken up, a scan would be running at
  // the last check.
  open_main_window(*gui::App::current(), {path("home")}, false);
  EXPECT_EQ(gui::App::current()->windows().size(), windows);
  EXPECT_EQ(gui::App::current()->global<MainWindow>()->handle, handle);
  EXPECT_FALSE(view->scanning) << "the folders of a second request are dropped";
}

TEST_F(MainWindowOpening, AClosedWindowIsOpenedAfreshWithANewView) {
  open();
  // A weak pointer watches the first view without keeping it alive.
  const std::weak_ptr<Vornacle> first = view;
  ASSERT_TRUE(handle->close());
  // The fixture's own reference has to go too, or the view could never expire. The wait's
  // condition is never true, so the event loop gets the full 100 ms to finish the closing.
  view.reset();
  (void)gui::test_support::spin_until([] { return false; }, 100ms);
  EXPECT_TRUE(first.expired()) << "the view goes with its window";
  open();
  EXPECT_NE(view, nullptr);
  EXPECT_TRUE(shown("w-folder"));
}

}  // namespace
}  // namespace vornacle::ui::test

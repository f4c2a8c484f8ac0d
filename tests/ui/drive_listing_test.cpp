// "Scan all drives" with a mount that never answers (a FUSE mount whose daemon hangs, a share whose
// server is gone): the drive list is read off the UI thread, the window keeps drawing and taking
// clicks meanwhile, the mount is left out after its time and named once, and the drives that answered
// are scanned.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/text.h"
#include "scanner/drives.h"
#include "support/main_view.h"
#include "support/projects.h"

namespace vornacle::ui::test {
namespace {

constexpr std::uint64_t MIB = 1 << 20;
constexpr std::uint64_t GIB = 1ull << 30;

// Holds the probe of the mount that never answers until the test ends.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  void wait() {
    std::unique_lock lock(mutex);
    opened.wait(lock, [this] { return open; });
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    opened.notify_all();
  }
};

class AnswerlessMount : public MainView {
 protected:
  ~AnswerlessMount() override { gate->release(); }

  // The listing the window gets: a mount that never answers, then the tree's "drive" folder.
  void use_stand_in_drives() {
    view->list_drives = [answering = path("drive"), gate = gate] {
      const scanner::VolumeProbe probe = [answering, gate](const platform::Mount& m) {
        if (m.mount != answering) gate->wait();
        return std::optional<platform::Volume>(platform::Volume{m.mount, m.name, 100 * GIB, 50 * GIB, false});
      };
      return scanner::list_drives_of({{platform::path_from_text("/mnt/never\xe2\x80\xae"
                                                                "answers"),
                                       "", false},
                                      {answering, "Data", false}},
                                     probe, std::chrono::milliseconds(300));
    };
  }

  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

TEST_F(AnswerlessMount, TheWindowKeepsWorkingScansTheDrivesThatAnsweredAndSaysSoOnce) {
  make_project(tree, "drive/code/old-app", "package.json", "node_modules", MIB, 60);
  open();
  use_stand_in_drives();

  ASSERT_TRUE(click("w-scan"));
  // The click came back while the listing waits on the mount; the window still answers clicks.
  EXPECT_TRUE(view->reading_drives);
  ASSERT_TRUE(click("settings-link"));
  EXPECT_TRUE(view->settings_open);
  // A second ask (the tray's "Scan all drives") joins the listing under way.
  view->scan_all_drives(*window);

  ASSERT_TRUE(gui::test_support::spin_until([this] { return !view->reading_drives; }, 30s));
  ASSERT_TRUE(wait_for_scan());
  EXPECT_FALSE(view->settings_open);
  EXPECT_TRUE(view->all_drives);
  ASSERT_EQ(view->drives.size(), 1u);
  EXPECT_EQ(view->drives[0].mount, path("drive"));
  EXPECT_EQ(view->drive_on, std::vector<bool>{true});
  EXPECT_TRUE(index_of(path("drive/code/old-app/node_modules")));
  ASSERT_TRUE(view->notice);
  EXPECT_EQ(view->notice->text, "Left out /mnt/never\\u202eanswers, which did not answer within 3 seconds.");
  EXPECT_TRUE(view->notice->error);

  // Scanned again: the mount is still left out, and not named again.
  ASSERT_TRUE(click("scan"));
  ASSERT_TRUE(gui::test_support::spin_until([this] { return !view->reading_drives; }, 30s));
  ASSERT_TRUE(wait_for_scan());
  EXPECT_EQ(view->drives.size(), 1u);
  EXPECT_FALSE(view->notice);
}

TEST(SilentMountsNotice, NamesTheFirstAndCountsTheRest) {
  EXPECT_EQ(silent_mounts_notice({"/mnt/a", "Z:\\", "/mnt/c"}).text,
            "Left out /mnt/a and 2 more drives, which did not answer within 3 seconds.");
  EXPECT_EQ(silent_mounts_notice({"Z:\\"}).text, "Left out Z:, which did not answer within 3 seconds.");
}

}  // namespace
}  // namespace vornacle::ui::test

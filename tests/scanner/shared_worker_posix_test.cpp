/*
 * Runs the worker for the shared locations against a temporary home and checks what it leaves in
 * the scan state. Its items come in stages: caches, then installers, then tools such as Docker and
 * the emulators. Cancelling drops caches and tools but not installers, and the worker counts
 * itself finished either way. A test that calls the worker on its own thread can read the state as
 * soon as the call returns; one test uses a second thread to cancel midway.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "scanner/shared.h"
#include "support/item_labels.h"
#include "support/shared_home.h"
#include "support/sizes.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::MB;
using test_support::labels_of;

// The part of the scan state the tests compare, taken out so that it can be read without the lock.
struct WorkerRun {
  std::vector<ScanItem> items;
  std::string current;
  bool done = false;
};

// Moves the items out, so a second call on the same state finds none; current and done are copied.
// The result is built before the lock is released.
WorkerRun take(SharedScanState& state) {
  const std::lock_guard lock(state.mutex);
  return WorkerRun{std::move(state.state.items), state.state.current, state.state.done};
}

// remaining is 1 because the worker under test is the only one: its finish brings the count to 0
// and sets done.
std::shared_ptr<SharedScanState> new_state() {
  auto state = std::make_shared<SharedScanState>();
  state->state.remaining = 1;
  return state;
}

// Calls the worker directly instead of on a thread, so it has ended before take reads the state.
WorkerRun run_worker(bool cancelled) {
  auto state = new_state();
  run_shared_worker(state, std::make_shared<CancelFlag>(cancelled));
  return take(*state);
}

// Every stage has something to find: two npm caches, an empty cache, an installer in each folder, a
// Docker report and an emulator.
class SharedWorker : public ::testing::Test {
 protected:
  SharedWorker() {
    home.tree.file("home/.npm/_cacache/index", "x");
    home.tree.file("local/npm-cache/a", "abc");
    // This folder and the next one hold no bytes, so neither appears in the expected lists.
    home.tree.folder("home/.cargo/registry");
    home.tree.folder("home/.cache/pip/empty");
    // The age is given in seconds: 30 days of 86,400 make 2,592,000.
    test::set_age(home.tree.file("downloads/old.msi", "12"), 30.0 * 86400);
    home.tree.file("desktop/setup.exe", "1");
    // A script named docker prints one report line, which gives the tools stage its Docker item
    // without a real Docker.
    home.script("docker", "echo '{\"Type\":\"Build Cache\",\"Reclaimable\":\"2.5GB\"}'\n");
    home.tree.sparse_file("home/.android/avd/Pixel.avd/disk", 60 * MB);
  }

  test::SharedHome home;
};

TEST_F(SharedWorker, PushesCachesThenInstallersThenTools) {
  const WorkerRun run = run_worker(false);
  EXPECT_TRUE(run.done);
  EXPECT_EQ(run.current, "");
  EXPECT_THAT(labels_of(run.items), ElementsAre("_cacache", "npm-cache", "old.msi", "setup.exe",
                                                "Docker build cache", "Pixel emulator"));
  EXPECT_EQ(run.items[0].ecosystem, "npm cache");
  // Sizes are the bytes the fixture wrote: "x" is 1 and "abc" is 3.
  EXPECT_EQ(run.items[0].bytes, 1U);
  EXPECT_EQ(run.items[1].ecosystem, "npm cache");
  EXPECT_EQ(run.items[1].bytes, 3U);
  EXPECT_EQ(run.items[1].files, 1U);
}

TEST_F(SharedWorker, WithoutAProfileStillListsInstallersAndTools) {
  test::ScopedEnv avd_home("ANDROID_AVD_HOME", home.tree.path("home/.android/avd").string());
  // Without HOME both npm caches drop out, even the one under local/. The emulator stays because
  // ANDROID_AVD_HOME names its folder directly.
  test::ScopedEnv no_home("HOME");
  const WorkerRun run = run_worker(false);
  EXPECT_TRUE(run.done);
  EXPECT_THAT(labels_of(run.items),
              ElementsAre("old.msi", "setup.exe", "Docker build cache", "Pixel emulator"));
}

TEST_F(SharedWorker, CancelledBeforeItStartsListsOnlyInstallers) {
  const WorkerRun run = run_worker(true);
  EXPECT_TRUE(run.done);
  EXPECT_THAT(labels_of(run.items), ElementsAre("old.msi", "setup.exe"));
}

TEST_F(SharedWorker, CancelledDuringTheCacheLoopStillListsInstallers) {
  auto state = new_state();
  auto cancel = std::make_shared<CancelFlag>(false);
  // Declared outside the block so that the join comes after the lock is released. Joining while
  // holding it would never end, as the worker needs the same mutex.
  std::thread worker;
  {
    // The worker takes the lock to report each cache before sizing it, so holding the lock keeps it
    // inside the cache loop while the flag is set.
    const std::lock_guard lock(state->mutex);
    worker = std::thread(run_shared_worker, state, cancel);
    // Gives the worker time to reach the lock. If it starts later than this, it finds the flag
    // already set and still lists the same two installers.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel->store(true);
  }
  worker.join();
  const WorkerRun run = take(*state);
  EXPECT_TRUE(run.done);
  EXPECT_THAT(labels_of(run.items), ElementsAre("old.msi", "setup.exe"));
}

TEST_F(SharedWorker, ListsDownloadsAndDesktopOnceWhenTheyAreOneFolder) {
  // The desktop now is the downloads folder, so old.msi must come once although two locations lead
  // to it, and setup.exe in the fixture's desktop folder is not looked at.
  test::ScopedEnv desktop("XDG_DESKTOP_DIR", home.tree.path("downloads").string());
  EXPECT_THAT(labels_of(run_worker(true).items), ElementsAre("old.msi"));
}

TEST(SharedWorkerLinks, EveryLocationGivenAsALinkIsMeasuredWhereItLies) {
  // Caches, Downloads, emulators and system images moved to another drive, with links left in their
  // usual places; the links inside them still count for nothing.
  test::SharedHome home;
  home.tree.file("drive/pip/http/a", "12345");
  home.tree.sparse_file("drive/huge.bin", 500 * MB);
  home.tree.link("drive/pip/to-huge", home.tree.path("drive/huge.bin"));
  home.tree.link("home/.cache/pip", home.tree.path("drive/pip"));
  test::set_age(home.tree.file("drive/downloads/old.msi", "12"), 30.0 * 86400);
  const fs::path downloads = home.tree.link("linked-downloads", home.tree.path("drive/downloads"));
  test::ScopedEnv downloads_variable("XDG_DOWNLOAD_DIR", downloads.string());
  // This folder is not created, so the desktop adds nothing to the list.
  test::ScopedEnv desktop_variable("XDG_DESKTOP_DIR", home.tree.path("no-desktop").string());
  home.tree.sparse_file("drive/Pixel.avd/disk", 60 * MB);
  home.tree.link("drive/avds/Pixel.avd", home.tree.path("drive/Pixel.avd"));
  const fs::path avds = home.tree.link("linked-avds", home.tree.path("drive/avds"));
  test::ScopedEnv avd_variable("ANDROID_AVD_HOME", avds.string());
  home.tree.sparse_file("drive/android-34/x86_64/system.img", 60 * MB);
  home.tree.link("drive/images/android-34", home.tree.path("drive/android-34"));
  home.tree.link("local/Android/Sdk/system-images", home.tree.path("drive/images"));

  const WorkerRun run = run_worker(false);
  EXPECT_THAT(labels_of(run.items),
              ElementsAre("pip", "old.msi", "Pixel emulator", "Android API 34 system images"));
  ASSERT_EQ(run.items.size(), 4U);
  // The path stays that of the link, while the 5 bytes are those of the file behind it. The 500 MB
  // that the inner link leads to are not counted.
  EXPECT_EQ(run.items[0].path, home.tree.path("home/.cache/pip"));
  EXPECT_EQ(run.items[0].bytes, 5U);
  EXPECT_EQ(run.items[1].path, downloads / "old.msi");
  EXPECT_TRUE(run.items[1].suggested);
  EXPECT_EQ(run.items[2].bytes, 60 * MB);
  EXPECT_TRUE(run.items[2].idle_days.has_value());
  EXPECT_EQ(run.items[3].bytes, 60 * MB);
}

TEST(SharedWorkerFinish, CountsItselfFinishedWithNothingToFind) {
  test::SharedHome home;
  auto state = new_state();
  // Counts a second worker that does not finish, so this one brings 2 down to 1 and must not set
  // done.
  state->state.remaining = 2;
  run_shared_worker(state, std::make_shared<CancelFlag>(false));
  const std::lock_guard lock(state->mutex);
  EXPECT_EQ(state->state.remaining, 1U);
  EXPECT_FALSE(state->state.done);
  EXPECT_THAT(state->state.items, IsEmpty());
}

}  // namespace
}  // namespace vornacle::scanner

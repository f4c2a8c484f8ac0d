#include "scanner/drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using platform::Mount;
using platform::ProbedRoot;
using platform::Volume;

std::vector<std::string> mounts_of(const std::vector<Drive>& drives) {
  std::vector<std::string> texts;
  for (const auto& drive : drives) texts.push_back(drive.mount.string());
  return texts;
}

TEST(DrivesFromVolumes, FiltersLabelsAndSorts) {
  const std::vector<Volume> volumes = {
      {"/media/e", "", 64, 10, true},                                    // removable, no name
      {"/d", "Data", 500, 100, false},    {"/c", "", 1000, 200, false},  // internal, no name
      {"/media/card", "SD", 0, 0, true},                                 // a reader without a card
      {"/c/", "Again", 1000, 200, false},                                // the same mount point once more
  };
  const std::vector<Drive> drives = drives_from_volumes(volumes);
  EXPECT_EQ(mounts_of(drives), (std::vector<std::string>{"/c", "/d", "/media/e"}));
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].label, "Local disk");
  EXPECT_FALSE(drives[0].external);
  EXPECT_EQ(drives[0].total, 1000u);
  EXPECT_EQ(drives[0].available, 200u);
  EXPECT_EQ(drives[1].label, "Data");
  EXPECT_EQ(drives[2].label, "External");
  EXPECT_TRUE(drives[2].external);
}

TEST(DrivesFromVolumes, NothingUsableGivesNothing) {
  EXPECT_TRUE(drives_from_volumes({}).empty());
  EXPECT_TRUE(drives_from_volumes({{"/media/card", "SD", 0, 0, true}}).empty());
}

TEST(DrivesFromProbe, MainRootIsTheLocalDiskAndTheRestExternal) {
  // The flag marks the main root. A probe brings no sizes, so total and available stay 0 and must
  // not be read as a full drive.
  const std::vector<Drive> drives = drives_from_probe({{"C:\\", true}, {"D:\\", false}});
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].mount, fs::path("C:\\"));
  EXPECT_EQ(drives[0].label, "Local disk");
  EXPECT_FALSE(drives[0].external);
  EXPECT_EQ(drives[1].label, "External");
  EXPECT_TRUE(drives[1].external);
  EXPECT_EQ(drives[1].total, 0u);
  EXPECT_EQ(drives[1].available, 0u);
}

TEST(SortDrives, InternalFirstThenByPathAndStable) {
  std::vector<Drive> drives = {
      {"/z", "first z", 1, 1, true}, {"/b", "b", 1, 1, false}, {"/z", "second z", 1, 1, true},
      {"/a/b", "a/b", 1, 1, false},  {"/a", "a", 1, 1, false},
  };
  // Both "/z" entries stay, in their given order: sorting does not remove duplicates. External
  // drives come last whatever their path.
  sort_drives(drives);
  std::vector<std::string> labels;
  for (const auto& drive : drives) labels.push_back(drive.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"a", "a/b", "b", "first z", "second z"}));
}

TEST(FormatMountPoint, DropsTrailingBackslashesOnly) {
  EXPECT_EQ(format_mount_point("D:\\"), "D:");
  EXPECT_EQ(format_mount_point("C:\\\\"), "C:");
  EXPECT_EQ(format_mount_point("C:\\Mount\\Point"), "C:\\Mount\\Point");
  // Two backslashes and nothing else leave an empty text, so callers can get one back.
  EXPECT_EQ(format_mount_point("\\\\"), "");
  EXPECT_EQ(format_mount_point("/media/usb/"), "/media/usb/");
}

// A stand-in for the mounted file systems: every mount answers at once with a drive of its own, except
// the ones named `hanging`, whose probe waits (as a FUSE mount whose daemon never answers would) until
// the test lets it go.
class StandInMounts {
 public:
  explicit StandInMounts(std::vector<std::string> hanging) : state_(std::make_shared<State>()) {
    state_->hanging = std::move(hanging);
  }
  ~StandInMounts() {
    release();
    // The probes that were let go return before the state they count in is checked by the next test.
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, std::chrono::seconds(30), [&] { return state_->waiting == 0; });
  }
  StandInMounts(const StandInMounts&) = delete;
  StandInMounts& operator=(const StandInMounts&) = delete;

  [[nodiscard]] VolumeProbe probe() const {
    return [state = state_](const Mount& mount) -> std::optional<Volume> {
      const std::string name = mount.mount.string();
      std::unique_lock lock(state->mutex);
      ++state->probes[name];
      if (name.find("folder-less") != std::string::npos) return std::nullopt;
      if (std::find(state->hanging.begin(), state->hanging.end(), name) != state->hanging.end()) {
        ++state->waiting;
        state->changed.wait(lock, [&] { return state->released; });
        --state->waiting;
        state->changed.notify_all();
      }
      return Volume{mount.mount, mount.name, 100, 50, mount.removable};
    };
  }
  void release() {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }
  [[nodiscard]] int probes_of(const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    return state_->probes[name];
  }
  // Waits until the released probes have all come back.
  void settle() const {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, std::chrono::seconds(30), [&] { return state_->waiting == 0; });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> hanging;
    std::map<std::string, int> probes;
    int waiting = 0;
    bool released = false;
  };
  std::shared_ptr<State> state_;
};

constexpr std::chrono::milliseconds SHORT_LIMIT{200};

TEST(ListDrivesOf, LeavesOutAMountThatDoesNotAnswerAndKeepsTheRest) {
  StandInMounts world({"/mnt/hung-a"});
  const std::vector<Mount> mounts = {
      {"/mnt/hung-a", "", false}, {"/media/usb-a", "Stick", true},
      {"/home-a", "", false},     {"/mnt/folder-less-a", "", false},
      {"/mnt/hung-a", "", false}, {"/home-a/", "Stacked", false},  // listed twice
  };
  const DriveListing listing = list_drives_of(mounts, world.probe(), SHORT_LIMIT);
  ASSERT_EQ(mounts_of(listing.drives), (std::vector<std::string>{"/home-a", "/media/usb-a"}));
  EXPECT_EQ(listing.drives[0].label, "Local disk") << "a mount point listed twice is the first entry";
  EXPECT_EQ(world.probes_of("/home-a/"), 0);
  EXPECT_EQ(listing.drives[1].label, "Stick");
  EXPECT_TRUE(listing.drives[1].external);
  // Named once, though the table lists it twice; a mount that answered "no folder" is no silent one.
  EXPECT_EQ(listing.silent, (std::vector<fs::path>{"/mnt/hung-a"}));
}

TEST(ListDrivesOf, AStillWaitingProbeIsNotStartedAgainUntilItReturns) {
  StandInMounts world({"/mnt/hung-b"});
  const std::vector<Mount> mounts = {{"/mnt/hung-b", "", false}, {"/home-b", "", false}};
  EXPECT_EQ(list_drives_of(mounts, world.probe(), SHORT_LIMIT).silent,
            (std::vector<fs::path>{"/mnt/hung-b"}));
  const DriveListing again = list_drives_of(mounts, world.probe(), SHORT_LIMIT);
  EXPECT_EQ(again.silent, (std::vector<fs::path>{"/mnt/hung-b"}));
  EXPECT_EQ(mounts_of(again.drives), (std::vector<std::string>{"/home-b"}));
  EXPECT_EQ(world.probes_of("/mnt/hung-b"), 1) << "one thread waits on the mount, however often it is listed";
  EXPECT_EQ(world.probes_of("/home-b"), 2);

  // The mount answers at last: once its probe's thread is gone, a listing asks it again and takes it.
  world.release();
  world.settle();
  DriveListing answered = list_drives_of(mounts, world.probe(), SHORT_LIMIT);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!answered.silent.empty() && std::chrono::steady_clock::now() < until) {
    answered = list_drives_of(mounts, world.probe(), SHORT_LIMIT);
  }
  EXPECT_TRUE(answered.silent.empty());
  EXPECT_EQ(mounts_of(answered.drives), (std::vector<std::string>{"/home-b", "/mnt/hung-b"}));
  EXPECT_EQ(world.probes_of("/mnt/hung-b"), 2);
}

TEST(ListDrivesOf, OnlySilentMountsGiveNoDriveAndNoLetterProbe) {
  StandInMounts world({"/mnt/hung-c"});
  const DriveListing listing = list_drives_of({{"/mnt/hung-c", "", false}}, world.probe(), SHORT_LIMIT);
  EXPECT_TRUE(listing.drives.empty());
  EXPECT_EQ(listing.silent, (std::vector<fs::path>{"/mnt/hung-c"}));
  // With nothing silent and nothing usable, the letter probe stands in as before.
  EXPECT_FALSE(
      list_drives_of({{"/mnt/folder-less-c", "", false}}, world.probe(), SHORT_LIMIT).drives.empty());
}

TEST(ListDrives, ReadsTheSystemWithoutFailing) {
  const std::vector<Drive> drives = list_drives();
  // The system this runs on has at least the volume its programs run from.
  ASSERT_FALSE(drives.empty());
  for (const auto& drive : drives) {
    EXPECT_FALSE(drive.label.empty()) << drive.mount;
    EXPECT_LE(drive.available, drive.total) << drive.mount;
  }
}

}  // namespace
}  // namespace vornacle::scanner

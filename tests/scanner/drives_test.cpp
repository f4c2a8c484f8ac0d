#include "scanner/drives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using platform::ProbedRoot;
using platform::Volume;

std::vector<std::string> mounts(const std::vector<Drive>& drives) {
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
  EXPECT_EQ(mounts(drives), (std::vector<std::string>{"/c", "/d", "/media/e"}));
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
  sort_drives(drives);
  std::vector<std::string> labels;
  for (const auto& drive : drives) labels.push_back(drive.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"a", "a/b", "b", "first z", "second z"}));
}

TEST(FormatMountPoint, DropsTrailingBackslashesOnly) {
  EXPECT_EQ(format_mount_point("D:\\"), "D:");
  EXPECT_EQ(format_mount_point("C:\\\\"), "C:");
  EXPECT_EQ(format_mount_point("C:\\Mount\\Point"), "C:\\Mount\\Point");
  EXPECT_EQ(format_mount_point("\\\\"), "");
  EXPECT_EQ(format_mount_point("/media/usb/"), "/media/usb/");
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

// The Windows platform layer against a real Windows API (Wine's, in CI): known folders, the volume
// list and the drive-letter probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/folder_listing.h"
#include "platform/known_folders.h"
#include "platform/volumes.h"
#include "scanner/drives.h"

namespace vornacle::test {
namespace {

namespace fs = std::filesystem;
using platform::KnownFolder;

// The profile folder is checked first because the expected paths of the two application data
// folders are built from it.
TEST(KnownFolders, ComeFromTheShellAndLieInTheProfile) {
  const auto profile = platform::known_folder(KnownFolder::Profile);
  ASSERT_TRUE(profile.has_value());
  EXPECT_TRUE(profile->is_absolute()) << profile->string();
  EXPECT_TRUE(platform::is_folder(*profile));
  const struct {
    KnownFolder folder;
    fs::path under_profile;
  } rows[] = {
      {KnownFolder::RoamingAppData, fs::path(L"AppData\\Roaming")},
      {KnownFolder::LocalAppData, fs::path(L"AppData\\Local")},
  };
  for (const auto& row : rows) {
    const auto folder = platform::known_folder(row.folder);
    ASSERT_TRUE(folder.has_value());
    // Comparing the text is stricter than comparing paths: a forward slash in place of a backslash
    // would fail here.
    EXPECT_EQ(folder->wstring(), (*profile / row.under_profile).wstring());
  }
  const auto temporary = platform::known_folder(KnownFolder::Temp);
  ASSERT_TRUE(temporary.has_value());
  // The temporary folder may lie outside the profile, so the test asks only that it exists as a
  // folder.
  EXPECT_TRUE(platform::is_folder(*temporary)) << temporary->string();
}

TEST(Volumes, TheSystemDriveIsListedWithItsSize) {
  const auto volumes = platform::list_volumes();
  const auto system = std::find_if(volumes.begin(), volumes.end(), [](const platform::Volume& volume) {
    return volume.mount.wstring() == L"C:\\";
  });
  // This has to stop the test, since the lines below read through the iterator and end() points at
  // no volume.
  ASSERT_NE(system, volumes.end());
  EXPECT_GT(system->total, 0u);
  // Available space may equal the total but never exceed it.
  EXPECT_LE(system->available, system->total);
  EXPECT_FALSE(system->removable);

  // The scanner's own drive list must also contain the system drive, whatever else it holds.
  const auto drives = scanner::list_drives();
  ASSERT_FALSE(drives.empty());
  EXPECT_TRUE(std::any_of(drives.begin(), drives.end(),
                          [](const scanner::Drive& drive) { return drive.mount.wstring() == L"C:\\"; }));
}

TEST(Volumes, TheLetterProbeFindsCInLetterOrder) {
  const auto roots = platform::probe_drive_roots();
  const auto c = std::find_if(roots.begin(), roots.end(), [](const platform::ProbedRoot& root) {
    return root.root.wstring() == L"C:\\";
  });
  ASSERT_NE(c, roots.end());
  EXPECT_TRUE(c->main);
  // For roots written like "C:\" the letter is the first character to differ, so text order is
  // letter order, with "C:\" before "D:\".
  EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
    return a.root.wstring() < b.root.wstring();
  }));
  // Together with the check on C above, a count of 1 means that no other root is marked as main.
  EXPECT_EQ(std::count_if(roots.begin(), roots.end(), [](const auto& root) { return root.main; }), 1);
}

}  // namespace
}  // namespace vornacle::test

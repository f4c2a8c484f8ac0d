/*
 * Checks which Android emulator folders and system image folders a scan offers for removal, and
 * where it looks for them. Each test builds a tree of files in a shared home, runs the scan
 * through a small helper and compares sorted labels or the fields of one item. Both scans share a
 * floor of 50 MiB but treat environment variables differently: the emulator variable replaces the
 * default folder even when it names nothing, while an SDK variable that names no folder is passed
 * over for the next choice.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "scanner/emulators.h"
#include "support/shared_home.h"
#include "support/sizes.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::MB;

// Runs a scan to its end with a cancel flag that is never set, so an empty result means that
// nothing qualified.
std::vector<ScanItem> emulators() {
  CancelFlag cancel{false};
  std::vector<ScanItem> items;
  scan_emulators(cancel, items);
  return items;
}

std::vector<ScanItem> system_images() {
  CancelFlag cancel{false};
  std::vector<ScanItem> items;
  scan_system_images(cancel, items);
  return items;
}

// Sorts the labels because the order in which a folder's entries are listed is not fixed.
std::vector<std::string> labels_of(std::vector<ScanItem> items) {
  std::vector<std::string> labels;
  for (const ScanItem& item : items) labels.push_back(item.label);
  std::sort(labels.begin(), labels.end());
  return labels;
}

// A folder qualifies by the exact ending ".avd" and its size. "Pixel.AVD" fails on case,
// "file.avd" is a plain file, and "Under.avd" is one byte below the floor that "Exact.avd" just
// meets.
TEST(ScanEmulators, OffersLargeAvdFoldersWithTheirIniFiles) {
  test::SharedHome home;
  const std::string avd = "home/.android/avd/";
  home.tree.sparse_file(avd + "Pixel_7_API_34.avd/userdata.img", 3ULL * 1000 * 1000 * 1000);
  home.tree.file(avd + "Pixel_7_API_34.ini", "path=...");
  home.tree.sparse_file(avd + "Small.avd/userdata.img", 40 * MB);
  home.tree.sparse_file(avd + "Pixel.AVD/userdata.img", 3000 * MB);
  home.tree.sparse_file(avd + "Exact.avd/userdata.img", 50 * MB);
  home.tree.sparse_file(avd + "Under.avd/userdata.img", 50 * MB - 1);
  home.tree.sparse_file(avd + "file.avd", 100 * MB);
  home.tree.sparse_file(avd + ".avd/userdata.img", 100 * MB);

  std::vector<ScanItem> items = emulators();
  // The label is the folder name without its ending and with underscores turned into spaces. A
  // folder named just ".avd" leaves an empty name, hence the label " emulator", which sorts first
  // because of its leading space.
  EXPECT_THAT(labels_of(items), ElementsAre(" emulator", "Exact emulator", "Pixel 7 API 34 emulator"));
  const auto pixel = std::find_if(items.begin(), items.end(), [](const ScanItem& item) {
    return item.label == "Pixel 7 API 34 emulator";
  });
  // The iterator is dereferenced below, so the test must stop here if the emulator was not found.
  ASSERT_NE(pixel, items.end());
  EXPECT_EQ(pixel->path, home.tree.path(avd + "Pixel_7_API_34.avd"));
  // The .ini file lies beside the folder, so it is attached to the item as a companion. It counts
  // in neither bytes nor files, which cover the folder alone.
  EXPECT_THAT(pixel->action.paths()->companions, ElementsAre(home.tree.path(avd + "Pixel_7_API_34.ini")));
  EXPECT_EQ(pixel->reason,
            "Review: the emulator and the apps and data inside it. Create it again in Android Studio");
  EXPECT_EQ(pixel->ecosystem, "Android emulator");
  EXPECT_EQ(pixel->bytes, 3ULL * 1000 * 1000 * 1000);
  EXPECT_EQ(pixel->files, 1U);
  EXPECT_EQ(pixel->kind, ItemKind::Emulator);
  EXPECT_TRUE(pixel->review);
  EXPECT_FALSE(pixel->suggested);
  EXPECT_TRUE(pixel->idle_days.has_value());
}

TEST(ScanEmulators, TakesTheAvdFolderFromTheEnvironmentUnchanged) {
  test::SharedHome home;
  home.tree.sparse_file("home/.android/avd/Home.avd/disk", 60 * MB);
  home.tree.sparse_file("avds/Env.avd/disk", 60 * MB);
  {
    test::ScopedEnv avd_home("ANDROID_AVD_HOME", home.tree.path("avds").string());
    // Home.avd is large enough but absent here: the variable replaces the default folder and does
    // not add to it.
    EXPECT_THAT(labels_of(emulators()), ElementsAre("Env emulator"));
  }
  {
    // Set but naming nothing: the default folder is not tried.
    test::ScopedEnv avd_home("ANDROID_AVD_HOME", home.tree.path("none").string());
    EXPECT_THAT(emulators(), IsEmpty());
  }
  // The blocks above have ended their overrides, so the default folder applies again. It depends
  // on HOME, and without that Home.avd is not found although it is still on disk.
  test::ScopedEnv no_home("HOME");
  EXPECT_THAT(emulators(), IsEmpty());
}

// Each android-NN folder is one item, sized by everything below it however deep: the image of
// android-34 lies three levels down.
TEST(ScanSystemImages, OffersLargeImageFolders) {
  test::SharedHome home;
  const std::string images = "local/Android/Sdk/system-images/";
  home.tree.sparse_file(images + "android-34/google_apis/x86_64/system.img", 900 * MB);
  home.tree.sparse_file(images + "android-21/default/system.img", 10 * MB);
  // A plain file where a version folder would be is not offered, however large it is.
  home.tree.sparse_file(images + "android-30", 900 * MB);
  // The floor: 50 MiB is offered, a byte less is not.
  home.tree.sparse_file(images + "android-35/default/system.img", 50 * MB);
  home.tree.sparse_file(images + "android-33/default/system.img", 50 * MB - 1);
  EXPECT_THAT(labels_of(system_images()),
              ElementsAre("Android API 34 system images", "Android API 35 system images"));
  // Leaves android-34 as the only folder that qualifies, so that items[0] below is certain to be
  // it.
  fs::remove_all(home.tree.path(images + "android-35"));

  const std::vector<ScanItem> items = system_images();
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].label, "Android API 34 system images");
  EXPECT_EQ(items[0].path, home.tree.path(images + "android-34"));
  EXPECT_EQ(items[0].reason,
            "Review: emulators on this Android version need it. Reinstall from the SDK Manager");
  EXPECT_EQ(items[0].ecosystem, "Android SDK");
  EXPECT_THAT(items[0].action.paths()->companions, IsEmpty());
  EXPECT_EQ(items[0].kind, ItemKind::Emulator);
  EXPECT_TRUE(items[0].review);
}

// The order is ANDROID_HOME, ANDROID_SDK_ROOT, then the default folder. Only the first that names
// a folder is scanned, and each SDK here holds a different API level, so the label tells which one
// was used.
TEST(ScanSystemImages, TakesTheFirstSdkVariableThatNamesAFolder) {
  test::SharedHome home;
  home.tree.sparse_file("home-sdk/system-images/android-33/img", 60 * MB);
  home.tree.sparse_file("root-sdk/system-images/android-34/img", 60 * MB);
  home.tree.sparse_file("local/Android/Sdk/system-images/android-35/img", 60 * MB);
  home.tree.file("not-a-folder");
  EXPECT_THAT(labels_of(system_images()), ElementsAre("Android API 35 system images"));
  {
    test::ScopedEnv android_home("ANDROID_HOME", home.tree.path("not-a-folder").string());
    test::ScopedEnv sdk_root("ANDROID_SDK_ROOT", home.tree.path("root-sdk").string());
    // ANDROID_HOME names an existing plain file here, which does not count as a folder, so the
    // second variable decides.
    EXPECT_THAT(labels_of(system_images()), ElementsAre("Android API 34 system images"));
  }
  test::ScopedEnv android_home("ANDROID_HOME", home.tree.path("home-sdk").string());
  test::ScopedEnv sdk_root("ANDROID_SDK_ROOT", home.tree.path("root-sdk").string());
  // With both variables naming real folders, API 34 must not appear beside API 33: the SDKs are
  // not combined.
  EXPECT_THAT(labels_of(system_images()), ElementsAre("Android API 33 system images"));
}

}  // namespace
}  // namespace vornacle::scanner

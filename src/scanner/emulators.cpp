/*
 * Finds a base folder, lists its direct entries, measures each subfolder and appends a review item
 * for those that reach the size floor. Both scans take this path and differ in how they find the
 * base folder and word the item. A base folder that can't be found or opened ends the scan with
 * nothing appended. Items already in the output list are left alone.
 */
#include "scanner/emulators.h"

#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/folder_listing.h"
#include "platform/known_folders.h"
#include "platform/text.h"
#include "scanner/sizes.h"

namespace vornacle::scanner {

namespace fs = std::filesystem;

namespace {

// Smaller images are half-made downloads or stubs, not worth a line.
constexpr std::uint64_t EMULATOR_FLOOR = 50 * 1024 * 1024;

[[nodiscard]] std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, or the loop would never end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

ScanItem emulator_item(const fs::path& folder, const FolderSize& size) {
  // The device is described by "<name>.ini" beside its folder; without it Android Studio shows a
  // broken device, so the two go together.
  // The name less its ".avd", on the native form: a folder named ".avd" has an empty name.
  platform::NativeString name = folder.filename().native();
  // Cuts four characters without looking at them, so the caller must pass a folder whose name ends
  // in ".avd": "Pixel_7.avd" gives "Pixel_7".
  name.resize(name.size() >= 4 ? name.size() - 4 : 0);
  fs::path companion = folder.parent_path() / name;
  // Appended rather than set as an extension, which would cut a name at its last dot: "Nexus_5.1"
  // must give "Nexus_5.1.ini", not "Nexus_5.ini".
  companion += ".ini";
  ScanItem item = review_item(folder, size, ItemKind::Emulator, "Android emulator");
  item.action.form = ClearAction::Paths{{std::move(companion)}};
  item.label = replace_all(platform::to_text(name), "_", " ") + " emulator";
  item.reason = "Review: the emulator and the apps and data inside it. Create it again in Android Studio";
  return item;
}

void scan_emulators(const CancelFlag& cancel, std::vector<ScanItem>& out) {
  // A path from the variable is final: if that folder can't be opened, the one under the profile
  // is not tried.
  std::optional<fs::path> avd_home = platform::environment_path("ANDROID_AVD_HOME");
  if (!avd_home) {
    const std::optional<fs::path> profile = platform::known_folder(platform::KnownFolder::Profile);
    if (!profile) return;
    avd_home = *profile / ".android" / "avd";
  }

  // The folder, and each emulator's folder, may be a link to another drive.
  platform::FolderListing listing(*avd_home, platform::GivenLink::Followed);
  if (!listing.is_open()) return;
  while (listing.next()) {
    const platform::NativeView native_name = listing.name();
    const std::string name = platform::to_text(native_name);
    // The match is case-sensitive, and it guarantees the suffix that emulator_item cuts off.
    if (name.size() < 4 || !name.ends_with(".avd")) continue;
    const fs::path path = *avd_home / platform::NativeString(native_name);
    if (!platform::is_folder(path)) continue;
    const FolderSize size = folder_size(path, cancel, platform::GivenLink::Followed);
    if (size.bytes < EMULATOR_FLOOR) continue;

    out.push_back(emulator_item(path, size));
  }
}

void scan_system_images(const CancelFlag& cancel, std::vector<ScanItem>& out) {
  std::optional<fs::path> sdk;
  for (const char* variable : {"ANDROID_HOME", "ANDROID_SDK_ROOT"}) {
    std::optional<fs::path> candidate = platform::environment_path(variable);
    // A variable that names no existing folder is passed over, so a stale ANDROID_HOME still lets
    // ANDROID_SDK_ROOT or the default folder be used.
    if (candidate && platform::is_folder(*candidate)) {
      sdk = std::move(candidate);
      break;
    }
  }
  if (!sdk) {
    const std::optional<fs::path> local = platform::known_folder(platform::KnownFolder::LocalAppData);
    if (!local) return;
    const fs::path candidate = *local / "Android" / "Sdk";
    if (!platform::is_folder(candidate)) return;
    sdk = candidate;
  }

  const fs::path images = *sdk / "system-images";
  platform::FolderListing listing(images, platform::GivenLink::Followed);
  if (!listing.is_open()) return;
  while (listing.next()) {
    const platform::NativeView native_name = listing.name();
    const fs::path path = images / platform::NativeString(native_name);
    if (!platform::is_folder(path)) continue;
    const FolderSize size = folder_size(path, cancel, platform::GivenLink::Followed);
    if (size.bytes < EMULATOR_FLOOR) continue;

    ScanItem item = review_item(path, size, ItemKind::Emulator, "Android SDK");
    item.label =
        "Android " + replace_all(platform::to_text(native_name), "android-", "API ") + " system images";
    item.reason = "Review: emulators on this Android version need it. Reinstall from the SDK Manager";
    out.push_back(std::move(item));
  }
}

}  // namespace vornacle::scanner

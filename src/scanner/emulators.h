#pragma once
// Android virtual devices and the SDK's system images.
#include <filesystem>
#include <vector>

#include "scanner/scan.h"
#include "scanner/sizes.h"

namespace vornacle::scanner {

// Appends an item for every ".avd" folder of at least 50 MiB in the AVD folder (ANDROID_AVD_HOME, else
// ~/.android/avd), each with its ".ini" file as a companion.
void scan_emulators(const CancelFlag& cancel, std::vector<ScanItem>& out);
// The check-first item of one emulator's "<name>.avd" folder measured at `size`, cleared together
// with the "<name>.ini" beside it.
[[nodiscard]] ScanItem emulator_item(const std::filesystem::path& folder, const FolderSize& size);

// Appends an item for every folder of at least 50 MiB under the SDK's "system-images" (the SDK being
// ANDROID_HOME, ANDROID_SDK_ROOT or the local application data's Android/Sdk, the first that is a
// folder).
void scan_system_images(const CancelFlag& cancel, std::vector<ScanItem>& out);

}  // namespace vornacle::scanner

#pragma once
// Android virtual devices and the SDK's system images.
#include <vector>

#include "scanner/scan.h"

namespace vornacle::scanner {

// Appends an item for every ".avd" folder of at least 50 MiB in the AVD folder (ANDROID_AVD_HOME, else
// ~/.android/avd), each with its ".ini" file as a companion.
void scan_emulators(const CancelFlag& cancel, std::vector<ScanItem>& out);

// Appends an item for every folder of at least 50 MiB under the SDK's "system-images" (the SDK being
// ANDROID_HOME, ANDROID_SDK_ROOT or the local application data's Android/Sdk, the first that is a
// folder).
void scan_system_images(const CancelFlag& cancel, std::vector<ScanItem>& out);

}  // namespace vornacle::scanner

#pragma once
// The last stage of the shared worker: what belongs to developer tools rather than to projects or
// caches.
#include <vector>

#include "scanner/scan.h"

namespace vornacle::scanner {

// The Docker items, then the emulators, the system images and the older toolchain versions, each
// group in the order found. The cancel flag only cuts the sizing short.
[[nodiscard]] std::vector<ScanItem> scan_tools(const CancelFlag& cancel);

}  // namespace vornacle::scanner

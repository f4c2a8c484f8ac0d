#pragma once
// The shared worker of a scan: package-manager caches, installers, Docker data, emulator images and
// older toolchain versions, found in known places rather than by walking.
#include <memory>

#include "scanner/scan.h"

namespace vornacle::scanner {

// The body of the shared worker thread; counts itself finished with finish_worker when done.
void run_shared_worker(std::shared_ptr<SharedScanState> state, std::shared_ptr<CancelFlag> cancel);

}  // namespace vornacle::scanner

// Scans one folder through the scan engine as a consumer would, and prints what it found:
//   scan_bench [--interval MS] [--shared] FOLDER
// Output: items=N bytes=B folders=F
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "scanner/scan.h"

int main(int argc, char** argv) {
  using namespace vornacle;
  std::chrono::milliseconds interval(10);
  bool include_shared = false;
  std::vector<std::filesystem::path> roots;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--interval" && i + 1 < argc) {
      interval = std::chrono::milliseconds(std::atoi(argv[++i]));
    } else if (argument == "--shared") {
      include_shared = true;
    } else {
      roots.emplace_back(argument);
    }
  }
  if (roots.size() != 1) {
    std::fprintf(stderr, "usage: scan_bench [--interval MS] [--shared] FOLDER\n");
    return 2;
  }

  const scanner::ScanHandle handle = scanner::start_scan(roots, include_shared);
  std::uint64_t items = 0;
  std::uint64_t bytes = 0;
  std::uint64_t folders = 0;
  for (;;) {
    const scanner::ScanProgress progress = scanner::take_progress(*handle.state);
    for (const auto& item : progress.items) {
      ++items;
      bytes += item.bytes;
    }
    folders = progress.folders;
    if (progress.done) break;
    std::this_thread::sleep_for(interval);
  }
  std::printf("items=%llu bytes=%llu folders=%llu\n", static_cast<unsigned long long>(items),
              static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(folders));
  return 0;
}

// Scans one folder through the scan engine as the window's tick consumes it (waiting for the scan's
// progress at most --interval, 120 ms by default), and prints what it found:
//   scan_bench [--interval MS] [--shared] [--each-subfolder] FOLDER
// With --each-subfolder every folder directly inside FOLDER is a root of its own (for scans of many
// roots). Output: items=N bytes=B folders=F roots=R
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scanner/scan.h"

int main(int argc, char** argv) {
  using namespace vornacle;
  std::chrono::milliseconds interval(120);
  bool include_shared = false;
  bool each_subfolder = false;
  std::vector<std::filesystem::path> roots;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--interval" && i + 1 < argc) {
      interval = std::chrono::milliseconds(std::atoi(argv[++i]));
    } else if (argument == "--shared") {
      include_shared = true;
    } else if (argument == "--each-subfolder") {
      each_subfolder = true;
    } else {
      roots.emplace_back(argument);
    }
  }
  if (roots.size() != 1) {
    std::fprintf(stderr, "usage: scan_bench [--interval MS] [--shared] [--each-subfolder] FOLDER\n");
    return 2;
  }
  if (each_subfolder) {
    const std::filesystem::path folder = roots.front();
    roots.clear();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.is_directory()) roots.push_back(entry.path());
    }
  }

  const scanner::ScanHandle handle = scanner::start_scan(roots, include_shared);
  std::uint64_t items = 0;
  std::uint64_t bytes = 0;
  std::uint64_t folders = 0;
  for (;;) {
    const scanner::ScanProgress progress = scanner::wait_for_progress(*handle.state, interval);
    for (const auto& item : progress.items) {
      ++items;
      bytes += item.bytes;
    }
    folders = progress.folders;
    if (progress.done) break;
  }
  std::printf("items=%llu bytes=%llu folders=%llu roots=%zu\n", static_cast<unsigned long long>(items),
              static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(folders), roots.size());
  return 0;
}

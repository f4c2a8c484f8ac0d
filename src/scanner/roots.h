#pragma once
// The folders a scan starts from, and the kept paths, in the one form that the scan's paths take: the
// canonical form, so that ".", "./d", "d/", "x/d/.." and a link to d all name the same root, and the
// kept-path test meets the items' paths in the form they were found in.
#include <filesystem>
#include <vector>

#include "platform/native.h"

namespace vornacle::scanner {

// The root's canonical path (platform::canonical_path: absolute, links resolved, on Windows in the
// disk's letter case). A root that cannot be resolved (it is gone, say) is still made absolute with
// "." and ".." taken out, so that it compares with the others; its walk then finds nothing. Every
// scan's roots go through this (start_scan does it), and so should any folder that is compared with
// the paths a scan finds, such as the folders picked in the window.
[[nodiscard]] std::filesystem::path canonical_root(const std::filesystem::path& root);

// One root of a scan as its worker walks it.
struct ScanRoot {
  std::filesystem::path folder;  // canonical
  // The other roots directly inside this one; the walk leaves each to its own worker.
  std::vector<std::filesystem::path> inner;
};

// The roots made canonical, each folder once (the first time it is given), in the order given. A root
// inside another stays a root of its own and is listed in the `inner` of the nearest root around it.
// Sorting the canonical paths puts every root right after the roots around it, so the whole plan
// costs one sort and one pass, whatever the number of roots.
[[nodiscard]] std::vector<ScanRoot> plan_roots(const std::vector<std::filesystem::path>& roots);

// The kept paths of the settings, each as stored and, when it exists, in its canonical form. The
// stored list is not changed.
class KeptPaths {
 public:
  KeptPaths() = default;
  explicit KeptPaths(const std::vector<std::filesystem::path>& kept);

  // Whether `path`, as given or in its canonical form, lies under one of the kept paths, component by
  // component (platform::is_under: the kept path itself included, never a sibling whose name merely
  // begins the same).
  [[nodiscard]] bool holds(const std::filesystem::path& path) const;

 private:
  std::vector<std::filesystem::path> forms_;
};

}  // namespace vornacle::scanner

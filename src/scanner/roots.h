#pragma once
// The folders a scan starts from, and the kept paths, in the one form that the scan's paths take: the
// canonical form, so that ".", "./d", "d/", "x/d/.." and a link to d all name the same root, and the
// kept-path test meets the items' paths in the form they were found in.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/native.h"
#include "platform/text.h"
#include "scanner/scan_item.h"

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

// The kept paths of the settings, each as stored and, when it exists, in its canonical form, held as
// a tree of their components: the test walks the components of the path it is given, one branch
// search per component, so it costs the same with ten thousand kept paths as with three. Built once
// per change of the kept list (the canonical forms read the disk). The stored list is not changed.
class KeptPaths {
 public:
  KeptPaths() = default;
  explicit KeptPaths(const std::vector<std::filesystem::path>& kept);

  // Whether `path`, as given or in its canonical form, lies under one of the kept paths, component by
  // component (platform::is_under: the kept path itself included, never a sibling whose name merely
  // begins the same).
  [[nodiscard]] bool holds(const std::filesystem::path& path) const;
  // The same for `path` as given only, which reads nothing from the disk: for the scan's own paths,
  // which are canonical already, as every drawn row asks about its item.
  [[nodiscard]] bool holds_as_given(const std::filesystem::path& path) const;
  // Whether an item a scan found lies under one of the kept paths, as `holds` tells for its path. A
  // project item (deps, build, cache) is canonical as found: its root is, and a walk enters no link,
  // so only a shared item, whose location may be a link, has its path made canonical (a file-system
  // call that a scan of 100,000 items would otherwise make 100,000 times).
  [[nodiscard]] bool holds(const ScanItem& item) const;
  // The same for an item known by its path and kind alone.
  [[nodiscard]] bool holds(const std::filesystem::path& path, ItemKind kind) const;
  // The positions in the list given to the constructor of the kept paths that hold `path` as given,
  // as stored or in their canonical form, in ascending order: the entries that stop keeping it.
  [[nodiscard]] std::vector<std::size_t> holding(const std::filesystem::path& path) const;

 private:
  // One step down the tree: a component's text (a drive letter in lower case) and the node it leads to.
  struct Branch {
    platform::NativeString text;
    bool root = false;
    bool drive = false;
    std::uint32_t node = 0;
    [[nodiscard]] platform::PathComponent component() const { return {text, root, drive}; }
  };
  struct Node {
    std::vector<std::size_t> kept;  // the positions of the kept paths that end here
    std::vector<Branch> branches;   // in the order of platform::compare_path_components
  };
  void add(const std::vector<platform::PathComponent>& components, std::size_t position);
  // Calls `visit` with each node that a kept path ends at on the way down `path`, from the top, until
  // it returns true; true when one did.
  template <class Visit>
  bool walk(const std::filesystem::path& path, Visit visit) const;
  // The first branch of the list that does not come before `component`.
  template <class Branches>
  static auto lower_branch(Branches& branches, const platform::PathComponent& component) {
    return std::lower_bound(branches.begin(), branches.end(), component,
                            [](const Branch& branch, const platform::PathComponent& wanted) {
                              return platform::compare_path_components(branch.component(), wanted) < 0;
                            });
  }

  std::vector<Node> nodes_;  // the first is the root of the tree; empty when nothing is kept
};

}  // namespace vornacle::scanner

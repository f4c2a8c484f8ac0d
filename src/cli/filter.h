#pragma once
// Which found items the verb keeps. `scan` lists by kind and size alone; `clean` also wants the item
// idle long enough, not marked check-first or uncommitted (unless asked), and under no kept path.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <utility>
#include <vector>

#include "cli/options.h"
#include "platform/native.h"
#include "scanner/roots.h"
#include "scanner/scan_item.h"

namespace vornacle::cli {

// `kept` holds Settings.keep; `scan` ignores it.
[[nodiscard]] bool keeps_item(const scanner::ScanItem& item, const Options& options,
                              const scanner::KeptPaths& kept);

// A found item as the command line holds it from the scan until it is written. A path object also
// keeps a list of its components, several hundred bytes for a project's item, so the path is held as
// its native string, and the item is made whole again only while it is looked at.
class HeldItem {
 public:
  explicit HeldItem(scanner::ScanItem item)
      : path_(item.path.native()), item_(std::move(item)) {
    item_.path = std::filesystem::path();
  }
  [[nodiscard]] std::uint64_t bytes() const { return item_.bytes; }
  // The item whole, for a look that needs it; the path is made again each time.
  [[nodiscard]] scanner::ScanItem whole() const {
    scanner::ScanItem item = item_;
    item.path = path_;
    return item;
  }
  // The item whole, given away.
  [[nodiscard]] scanner::ScanItem take() && {
    item_.path = std::move(path_);
    return std::move(item_);
  }
  // Everything but the path, which is empty here.
  [[nodiscard]] const scanner::ScanItem& without_path() const { return item_; }
  [[nodiscard]] const platform::NativeString& path() const { return path_; }

 private:
  platform::NativeString path_;
  scanner::ScanItem item_;
};

// The kept items, in the order given, sorted largest first (stable). The items are filtered where
// they are, so that a long list is never held twice.
[[nodiscard]] std::deque<HeldItem> kept_items(std::deque<HeldItem> items, const Options& options,
                                              const scanner::KeptPaths& kept);

}  // namespace vornacle::cli

#pragma once
// Which found items the verb keeps. `scan` lists by kind and size alone; `clean` also wants the item
// idle long enough, not marked check-first or uncommitted (unless asked), and under no kept path.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "scanner/roots.h"
#include "scanner/scan_item.h"

namespace vornacle::cli {

// `kept` holds Settings.keep; `scan` ignores it.
[[nodiscard]] bool keeps_item(const scanner::ScanItem& item, const Options& options,
                              const scanner::KeptPaths& kept);

// A found item as the command line holds it from the scan until it is written, in about a third of
// the room of a ScanItem: a path object also keeps a list of its components (several hundred bytes
// for a project's item), so the texts are kept back to back in one string and the item is made whole
// again only while it is looked at.
class HeldItem {
 public:
  explicit HeldItem(scanner::ScanItem item);
  [[nodiscard]] std::uint64_t bytes() const { return bytes_; }
  // The item whole, for a look that needs it.
  [[nodiscard]] scanner::ScanItem whole() const;
  // What the filter looks at, besides the path.
  [[nodiscard]] scanner::ScanItem without_texts() const;
  [[nodiscard]] std::filesystem::path path() const;

 private:
  std::string texts_;  // the label, the reason, then the path's native characters
  std::uint32_t reason_at_ = 0;
  std::uint32_t path_at_ = 0;
  std::unique_ptr<scanner::ClearAction> action_;  // none for the usual empty list of companions
  std::string_view ecosystem_;
  std::uint64_t bytes_ = 0;
  std::uint64_t files_ = 0;
  std::uint64_t idle_days_ = 0;
  bool has_idle_days_ = false;
  bool review_ = false;
  bool suggested_ = false;
  bool uncommitted_ = false;
  scanner::ItemKind kind_ = scanner::ItemKind::Deps;
};

// The kept items, in the order given, sorted largest first (stable). The items are filtered where
// they are, so that a long list is never held twice.
[[nodiscard]] std::deque<HeldItem> kept_items(std::deque<HeldItem> items, const Options& options,
                                              const scanner::KeptPaths& kept);

}  // namespace vornacle::cli

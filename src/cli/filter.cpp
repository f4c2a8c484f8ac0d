/*
 * Tests found items against the command's options and stores them compactly until they are
 * written. One set of field tests serves both entry points, a whole ScanItem and a deque of
 * HeldItem, and the kept paths are checked after it, for `clean` alone. A HeldItem takes a
 * ScanItem apart on construction; without_texts() gives back enough for the field tests, and
 * whole() rebuilds the rest.
 */
#include "cli/filter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/native.h"
#include "scanner/scan.h"

namespace vornacle::cli {

namespace {

// Everything but the kept paths, which need the item's path.
bool keeps_fields(const scanner::ScanItem& item, const Options& options) {
  // An empty kinds list lets nothing through, so the defaults in Options matter when no kind was
  // asked for.
  if (std::find(options.kinds.begin(), options.kinds.end(), item.kind) == options.kinds.end()) return false;
  if (item.bytes < options.min_size) return false;
  if (!options.clean) return true;

  if (item.review && !options.include_review) return false;
  if (item.uncommitted && !options.include_dirty) return false;
  // Shared items (caches, installers, Docker, ...) often have no age of their own; project items
  // without one have not shown that they are idle.
  if (item.idle_days) {
    // The limit itself passes: with older_than 30, an item idle 30 days stays and one idle 29 days
    // is dropped.
    if (*item.idle_days < options.older_than) return false;
  } else if (!scanner::is_shared_kind(item.kind)) {
    return false;
  }
  return true;
}

}  // namespace

bool keeps_item(const scanner::ScanItem& item, const Options& options, const scanner::KeptPaths& kept) {
  return keeps_fields(item, options) && (!options.clean || !kept.holds(item));
}

// Moves the action out of `item` and copies the plain fields; the label, reason and path are still
// intact when the body reads them.
HeldItem::HeldItem(scanner::ScanItem item)
    : action_(item.action.command() || !item.action.paths()->companions.empty()
                  ? std::make_unique<scanner::ClearAction>(std::move(item.action))
                  : nullptr),
      ecosystem_(item.ecosystem),
      bytes_(item.bytes),
      files_(item.files),
      idle_days_(item.idle_days.value_or(0)),
      has_idle_days_(item.idle_days.has_value()),
      review_(item.review),
      suggested_(item.suggested),
      uncommitted_(item.uncommitted),
      kind_(item.kind) {
  const platform::NativeString& path = item.path.native();
  texts_.reserve(item.label.size() + item.reason.size() + path.size() * sizeof(platform::NativeChar));
  texts_ = std::move(item.label);
  // Each offset is taken before the next text is appended. Label "abc" and reason "de" give
  // reason_at_ 3 and path_at_ 5, and the path runs from there to the end, so it needs no stored
  // length.
  reason_at_ = static_cast<std::uint32_t>(texts_.size());
  texts_ += item.reason;
  path_at_ = static_cast<std::uint32_t>(texts_.size());
  texts_.append(reinterpret_cast<const char*>(path.data()), path.size() * sizeof(platform::NativeChar));
}

std::filesystem::path HeldItem::path() const {
  platform::NativeString native((texts_.size() - path_at_) / sizeof(platform::NativeChar), 0);
  // The path's bytes are copied rather than read in place, because its offset in a char string
  // need not suit the alignment of a wider NativeChar.
  std::memcpy(native.data(), texts_.data() + path_at_, texts_.size() - path_at_);
  return std::filesystem::path(std::move(native));
}

scanner::ScanItem HeldItem::without_texts() const {
  scanner::ScanItem item;
  if (has_idle_days_) item.idle_days = idle_days_;
  item.ecosystem = ecosystem_;
  item.bytes = bytes_;
  item.files = files_;
  item.review = review_;
  item.suggested = suggested_;
  item.uncommitted = uncommitted_;
  item.kind = kind_;
  return item;
}

scanner::ScanItem HeldItem::whole() const {
  scanner::ScanItem item = without_texts();
  // With no stored action the new ScanItem keeps its default one.
  if (action_) item.action = *action_;
  item.path = path();
  item.label = texts_.substr(0, reason_at_);
  item.reason = texts_.substr(reason_at_, path_at_ - reason_at_);
  return item;
}

std::deque<HeldItem> kept_items(std::deque<HeldItem> items, const Options& options,
                                const scanner::KeptPaths& kept) {
  // The path is rebuilt just for items that pass the field tests, and for `clean` alone, which
  // spares building a path object for the others.
  std::erase_if(items, [&](const HeldItem& held) {
    const scanner::ScanItem fields = held.without_texts();
    return !keeps_fields(fields, options) || (options.clean && kept.holds(held.path(), fields.kind));
  });
  scanner::sort_by_size(items, [](const HeldItem& held) { return held.bytes(); });
  return items;
}

}  // namespace vornacle::cli

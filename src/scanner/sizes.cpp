/*
 * Measures folder trees and how long folders have been idle, from directory listings. folder_size
 * walks the whole tree with its own stack of pending folders, while newest_entries reads only the
 * direct entries and keeps their two newest write times, which the age functions turn into days.
 * review_item joins both: it takes a finished FolderSize and lists the folder again for its age.
 */
#include "scanner/sizes.h"

#include <utility>
#include <vector>

#include "platform/folder_listing.h"
#include "platform/links.h"
#include "platform/text.h"
#include "scanner/native_paths.h"

namespace vornacle::scanner {

namespace fs = std::filesystem;

FolderSize folder_size(const fs::path& path, const CancelFlag& cancel, platform::GivenLink given) {
  FolderSize size;
  // A path that is itself a mount point gives zero bytes and files, so only mount_point tells it
  // from an empty folder.
  if (platform::is_mount_point(path)) {
    size.mount_point = path;
    return size;
  }
  FolderStack stack;
  stack.push(path.native());
  platform::NativeString folder;
  while (!stack.empty()) {
    // Relaxed order is enough: the flag only ends the loop, and no other data is read on the
    // strength of it.
    if (cancel.load(std::memory_order_relaxed)) break;
    stack.pop_into(folder);
    // Only the folder given may be a link that is followed; everything below was listed as a folder.
    platform::FolderListing listing(folder, given);
    given = platform::GivenLink::NotEntered;
    if (!listing.is_open()) continue;
    while (listing.next()) {
      switch (listing.kind()) {
        case platform::EntryKind::Link:
          // A link counts for nothing, so nothing is counted twice and no link leads in a circle.
          // A volume mount point is one on Windows.
          if (!size.mount_point && listing.is_mount_point())
            size.mount_point = fs::path(child_native(folder, listing.name()));
          break;
        case platform::EntryKind::Folder:
          if (listing.is_mount_point()) {
            if (!size.mount_point) size.mount_point = fs::path(child_native(folder, listing.name()));
          } else {
            stack.push_child(folder, listing.name());
          }
          break;
        case platform::EntryKind::File:
          if (const auto length = listing.length()) {
            ++size.files;
            size.bytes += *length;
          }
          break;
      }
    }
  }
  return size;
}

std::optional<NewestEntries> newest_entries(const fs::path& path, platform::GivenLink given) {
  platform::FolderListing listing(path, given);
  if (!listing.is_open()) return std::nullopt;
  NewestEntries entries;
  while (listing.next()) {
    const auto facts = listing.facts();
    if (!facts) continue;
    // With times 5, 9, 7 in listing order, 9 moves 5 down to runner_up and 7 then replaces 5. A
    // time equal to the newest lands in runner_up, so leaving out newest_name still gives that
    // time.
    if (!entries.newest || facts->write_time > *entries.newest) {
      entries.runner_up = entries.newest;
      entries.newest = facts->write_time;
      entries.newest_name.assign(listing.name());
    } else if (!entries.runner_up || facts->write_time > *entries.runner_up) {
      entries.runner_up = facts->write_time;
    }
  }
  return entries;
}

std::optional<std::uint64_t> NewestEntries::idle_days_except(platform::NativeView left_out) const {
  const auto time = newest_except(left_out);
  if (!time) return std::nullopt;
  const platform::FileTime now = platform::now_ticks();
  // A write time ahead of the clock counts as 0 days and never reaches the subtraction. The
  // division drops a begun day: 47 hours give 1.
  if (*time >= now) return 0;
  return static_cast<std::uint64_t>((now - *time) / platform::TICKS_PER_DAY);
}

std::optional<std::uint64_t> folder_idle_days(const fs::path& path, platform::NativeView left_out,
                                              platform::GivenLink given) {
  const auto entries = newest_entries(path, given);
  // No entry's name is empty, so an empty `left_out` leaves none out.
  return entries ? entries->idle_days_except(left_out) : std::nullopt;
}

std::string mount_point_reason(const fs::path& mount) {
  return "Review: another file system is mounted inside it at " + platform::path_text(mount) +
         "; check before clearing";
}

ScanItem review_item(fs::path path, const FolderSize& size, ItemKind kind, std::string_view ecosystem) {
  ScanItem item;
  // Has to run before path is moved into the item below.
  item.idle_days = folder_idle_days(path, {}, platform::GivenLink::Followed);
  item.path = std::move(path);
  item.ecosystem = ecosystem;
  item.bytes = size.bytes;
  item.files = size.files;
  item.review = true;
  item.kind = kind;
  return item;
}

}  // namespace vornacle::scanner

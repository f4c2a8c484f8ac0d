#pragma once
// Folder sizes and idle ages, measured from the listings alone: links inside the folder are never
// followed or counted. The folder itself may be a link when the caller says so: a location the program
// looks at by name (a cache, an emulator) is measured where it really lies.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/folder_listing.h"
#include "platform/native.h"
#include "scanner/scan.h"
#include "scanner/scan_item.h"

namespace vornacle::scanner {

struct FolderSize {
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  // The first folder in the tree (or the tree itself) where another file system is mounted; what
  // is on it is neither measured nor ever cleared with the tree.
  std::optional<std::filesystem::path> mount_point;
};

// Never fails: what cannot be read is left out; a set cancel flag gives the partial sums so far.
// The walk stays on the tree's own file system: a folder where another one is mounted (on Windows a
// volume mount point) is noted in `mount_point` and not entered.
[[nodiscard]] FolderSize folder_size(const std::filesystem::path& path, const CancelFlag& cancel,
                                     platform::GivenLink given = platform::GivenLink::NotEntered);

// Whole days since the newest entry directly inside the folder last changed, passing over the entry
// named `left_out` (if any); none for a folder that cannot be listed or has no other entry.
[[nodiscard]] std::optional<std::uint64_t> folder_idle_days(
    const std::filesystem::path& path, platform::NativeView left_out = {},
    platform::GivenLink given = platform::GivenLink::NotEntered);

// The reason of an item that holds a mount point, which is only ever offered for review.
[[nodiscard]] std::string mount_point_reason(const std::filesystem::path& mount);

// The newest last-write times among the entries directly inside a folder, from one listing: enough to
// tell the newest entry but any one, so that the items of one project folder share one listing.
struct NewestEntries {
  std::optional<platform::FileTime> newest;
  platform::NativeString newest_name;
  std::optional<platform::FileTime> runner_up;  // the newest of all entries but newest_name

  // The newest time among the entries not named `left_out` (empty: all of them).
  [[nodiscard]] std::optional<platform::FileTime> newest_except(platform::NativeView left_out) const {
    return left_out == newest_name ? runner_up : newest;
  }
  // Whole days since then; none when no entry is left.
  [[nodiscard]] std::optional<std::uint64_t> idle_days_except(platform::NativeView left_out) const;
};
// None when the folder cannot be listed; entries that cannot be read are passed over.
[[nodiscard]] std::optional<NewestEntries> newest_entries(
    const std::filesystem::path& path, platform::GivenLink given = platform::GivenLink::NotEntered);

// A measured folder found in a known place and offered only for review (an emulator, an old
// toolchain): never suggested, its age told by its own entries (through the folder when it is a link).
// The caller adds label, reason and clear action.
[[nodiscard]] ScanItem review_item(std::filesystem::path path, const FolderSize& size, ItemKind kind,
                                   std::string_view ecosystem);

}  // namespace vornacle::scanner

#pragma once
// Installer files left in Downloads and on the Desktop.
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/folder_listing.h"
#include "platform/native.h"
#include "scanner/scan_item.h"

namespace vornacle::scanner {

// Older than this, an installer has most likely been run: 14 days in 100 ns units.
inline constexpr platform::FileTime INSTALLER_AGE = 14 * platform::TICKS_PER_DAY;

// The item of one folder entry when it is an installer file (only plain files with one of the
// installer extensions, in any letter case), judged against the time `now`.
[[nodiscard]] std::optional<ScanItem> installer_item(const std::filesystem::path& path,
                                                     platform::EntryKind kind,
                                                     const platform::EntryFacts& facts,
                                                     platform::FileTime now);

// Hands every installer directly inside the folder (no descent) to `found`, in listing order.
void list_installers(const std::filesystem::path& folder, const std::function<void(ScanItem)>& found);

}  // namespace vornacle::scanner

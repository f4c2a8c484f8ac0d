#pragma once
// Folder sizes and idle ages, measured from the listings alone: links are never followed or counted.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "scanner/scan.h"

namespace vornacle::scanner {

struct FolderSize {
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
};

// Never fails: what cannot be read is left out; a set cancel flag gives the partial sums so far.
[[nodiscard]] FolderSize folder_size(const std::filesystem::path& path, const CancelFlag& cancel);

// Whole days since the newest entry directly inside the folder last changed; none for a folder that
// cannot be listed or is empty.
[[nodiscard]] std::optional<std::uint64_t> folder_idle_days(const std::filesystem::path& path);

}  // namespace vornacle::scanner

#pragma once
// The target of a link as the link itself stores it: symbolic links on every system, and junctions
// (mount points) on Windows. The target is not resolved, so a relative target stays relative.
//
// POSIX: readlink. Windows: the reparse data of the link, read with FSCTL_GET_REPARSE_POINT on a
// handle opened without following the link.
#include <filesystem>
#include <optional>

namespace vornacle::platform {

// None when the path is no link, is gone, or cannot be read.
[[nodiscard]] std::optional<std::filesystem::path> read_link(const std::filesystem::path& path);

}  // namespace vornacle::platform

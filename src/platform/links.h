#pragma once
// The target of a link as the link itself stores it: symbolic links on every system, and junctions
// (mount points) on Windows. The target is not resolved, so a relative target stays relative.
//
// POSIX: readlink. Windows: the reparse data of the link, read with FSCTL_GET_REPARSE_POINT on a
// handle opened without following the link; the same data tells a volume mount point from a junction.
#include <filesystem>
#include <optional>

namespace vornacle::platform {

// None when the path is no link, is gone, or cannot be read.
[[nodiscard]] std::optional<std::filesystem::path> read_link(const std::filesystem::path& path);

// Whether the path itself, not followed, is where another file system is mounted: on POSIX a folder
// on another mount than the folder above it (a bind mount too); on Windows a volume mount point, a
// mount-point reparse point whose target is a volume ("\??\Volume{...}\") rather than a folder, as a
// junction's is. False when it cannot be told.
[[nodiscard]] bool is_mount_point(const std::filesystem::path& path);

}  // namespace vornacle::platform

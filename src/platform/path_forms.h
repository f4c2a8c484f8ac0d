#pragma once
// The canonical form of a path, and how this system compares the names in a path.
//
// POSIX: realpath; names compare byte for byte.
// Windows: the final path of an open handle (GetFinalPathNameByHandleW) without the extended-length
// prefix; names compare without regard to letter case, by the system's own upper-case table
// (CompareStringOrdinal), as the file systems do.
#include <filesystem>
#include <optional>

#include "platform/native.h"

namespace vornacle::platform {

// The path absolute, with every link and junction resolved, "." and ".." taken out and, on Windows,
// in the letter case the disk holds and without the "\\?\" prefix ("\\?\UNC\s\x" becomes "\\s\x").
// None when the path does not exist or cannot be resolved.
[[nodiscard]] std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path);

// The order of two names of one folder's entries as this system tells them apart: less than, equal
// to or greater than zero.
[[nodiscard]] int compare_names(NativeView a, NativeView b);

}  // namespace vornacle::platform

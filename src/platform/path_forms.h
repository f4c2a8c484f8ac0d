#pragma once
// The canonical form of a path, and how this system compares the names in a path.
//
// POSIX: realpath; names compare byte for byte.
// Windows: the final path of an open handle (GetFinalPathNameByHandleW) without the extended-length
// prefix; names compare without regard to letter case, by the system's own upper-case table
// (CompareStringOrdinal), as the file systems do.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/native.h"

namespace vornacle::platform {

// The path absolute, with every link and junction resolved, "." and ".." taken out and, on Windows,
// in the letter case the disk holds and without the "\\?\" prefix ("\\?\UNC\s\x" becomes "\\s\x").
// None when the path does not exist or cannot be resolved.
[[nodiscard]] std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path);

// The order of two names of one folder's entries as this system tells them apart: less than, equal
// to or greater than zero.
[[nodiscard]] int compare_names(NativeView a, NativeView b);

// The path's own text when this system tells paths apart by their bytes alone (POSIX), so that two
// such texts can be compared and searched directly; none on Windows, whose paths are UTF-16 with names
// that compare without regard to case.
[[nodiscard]] std::optional<std::string_view> byte_text(const std::filesystem::path& path);

// The text that names the path in another program's arguments: on POSIX the very bytes of the name,
// so that a name that is not valid UTF-8 still names the same file; on Windows its UTF-8 text.
[[nodiscard]] std::string program_argument_text(const std::filesystem::path& path);

}  // namespace vornacle::platform

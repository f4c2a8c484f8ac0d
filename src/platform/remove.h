#pragma once
// Permanent removal that never follows a link: a link is removed as the link itself, wherever it is
// met (given as the path, or inside a tree), and what it points to is left alone.
//
// POSIX: openat/unlinkat relative to folder handles opened with O_NOFOLLOW, so that nothing in the
// tree swapped for a link while the removal runs can lead it elsewhere.
// Windows: DeleteFileW/RemoveDirectoryW on extended-length paths; a name-surrogate reparse point
// (symbolic link, junction) is removed as itself.
#include <filesystem>
#include <optional>
#include <string>

namespace vornacle::platform {

// Each gives none on success, else the system's text for the first failure with its code
// ("Permission denied (os error 13)", "Access is denied. (os error 5)").

// Removes a file or a link (to a file or a folder); a read-only file too.
[[nodiscard]] std::optional<std::string> remove_file(const std::filesystem::path& path);

// Removes a folder and everything in it. Links inside are removed, not followed. Goes on past a part
// it cannot remove and reports the first failure; what it could not remove stays.
[[nodiscard]] std::optional<std::string> remove_tree(const std::filesystem::path& path);

// Clears what stops a removal in the tree, without following links: on Windows the read-only
// attribute of its files and folders, on POSIX a folder without write (or read and search)
// permission for its owner. Failures are passed over.
void make_tree_removable(const std::filesystem::path& path);

}  // namespace vornacle::platform

#pragma once
// Permanent removal that never follows a link: a link is removed as the link itself, wherever it is
// met (given as the path, or inside a tree), and what it points to is left alone.
//
// Every component of the path is opened without following a link, from the top of the file system
// down: a link anywhere on the way makes the removal fail, and nothing swapped for a link while it
// runs can lead it outside the path it was given.
//
// POSIX: an openat chain from "/" with O_NOFOLLOW, then openat/unlinkat relative to folder
// descriptors; a tree of any depth is walked within a fixed number of open descriptors.
// Windows: each component opened with FILE_FLAG_OPEN_REPARSE_POINT, refused when it is a link, and
// checked by file identity (volume serial and file id) to be the entry that the listing of the
// folder checked before it gives for its name; each entry is deleted through the handle that was
// checked (FileDispositionInfo), so that what goes is what was checked. A name-surrogate reparse
// point (symbolic link, junction) inside the tree is removed as itself, but a volume mount point
// is not.
//
// A removal never crosses into another mounted file system (a volume mount point on Windows), as
// `rm --one-file-system`: it leaves the mount point and everything on it alone and fails with
// mount_point_text(); the rest of the tree is removed.
//
// Entries that vanish while a removal runs (another removal of the same tree) are not failures.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/result.h"

namespace vornacle::platform {

// Each is done, or fails with the system's text for the first failure with its code
// ("Permission denied (os error 13)", "Access is denied. (os error 5)").

// Removes a file or a link (to a file or a folder); a read-only file too.
[[nodiscard]] Status remove_file(const std::filesystem::path& path);

// Removes a folder and everything in it; a file or a link given as the path is removed as itself.
// Links inside are removed, not followed. Goes on past a part it cannot remove and reports the first
// failure; what it could not remove stays.
[[nodiscard]] Status remove_tree(const std::filesystem::path& path);

// Clears what stops a removal in the tree, without following links: on Windows the read-only
// attribute of its files and folders, on POSIX a folder without write (or read and search)
// permission for its owner. Failures are passed over.
void make_tree_removable(const std::filesystem::path& path);

// The first folder at or below `path` where another file system (on Windows a volume) is mounted,
// the path itself included, found without following a link; none when there is none, or when the
// path cannot be opened as a folder.
[[nodiscard]] std::optional<std::filesystem::path> find_mount_point(const std::filesystem::path& path);

// What a removal or a move to the Trash that met the mount point `mount` fails with.
[[nodiscard]] std::string mount_point_text(const std::filesystem::path& mount);

// Whether nothing at all is at the path any more, not even a dangling link. A path that cannot be
// looked up for another reason (no permission on a folder above it) is not gone.
[[nodiscard]] bool is_gone(const std::filesystem::path& path);

}  // namespace vornacle::platform

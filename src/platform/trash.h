#pragma once
// Moving a path to the Recycle Bin (the desktop's Trash on Linux), where the user can restore it.
//
// Windows: IFileOperation with a progress sink that refuses any item the shell would delete for good
// instead of recycling (a drive without a Recycle Bin, a network share, an item too large for the
// bin); one path per operation, no dialogs. Where the shell lacks IFileOperation (Wine), the older
// SHFileOperationW, but only for a path whose drive the shell knows a Recycle Bin for.
// Linux: the desktop's Trash rules. An item on the file system of the home Trash ($XDG_DATA_HOME/Trash)
// is moved there with renameat from its folder, opened without following links as the permanent
// removal opens it, after its info file (Trash/info/{name}.trashinfo) is written. An item on another
// file system, whose Trash is a .Trash-{uid} folder at the top of that file system, goes through
// GIO's g_file_trash after the same check; GIO (libgio-2.0.so.0) is loaded when the first such item
// goes, and without it such a move fails with a text that says so.
//
// Both: the item is refused when a folder above it is a link (a junction or other name-surrogate
// reparse point on Windows), checked just before the move, and when another file system (a volume)
// is mounted in it, which a move would carry along.
#include <filesystem>

#include "platform/result.h"

namespace vornacle::platform {

// Done when the path is in the Recycle Bin. Otherwise fails with one line: "The Recycle Bin
// operation failed: " followed by the service's own description of the failure. A link is moved as
// the link itself.
[[nodiscard]] Status move_to_trash(const std::filesystem::path& path);

}  // namespace vornacle::platform

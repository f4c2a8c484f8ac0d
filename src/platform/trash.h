#pragma once
// Moving a path to the Recycle Bin (the desktop's Trash on Linux), where the user can restore it.
//
// Windows: IFileOperation with a progress sink that refuses any item the shell would delete for good
// instead of recycling (a drive without a Recycle Bin, a network share, an item too large for the
// bin); one path per operation, no dialogs. Where the shell lacks IFileOperation (Wine), the older
// SHFileOperationW, but only for a path whose drive the shell knows a Recycle Bin for.
// Linux: GIO's g_file_trash, which follows the desktop's Trash rules: the home Trash under
// $XDG_DATA_HOME/Trash for the home file system, a .Trash-{uid} folder at the top of other ones. GIO
// (libgio-2.0.so.0) is loaded when the first path goes to the Trash; without it every move fails
// with a text that says so.
#include <filesystem>
#include <optional>
#include <string>

namespace vornacle::platform {

// Empty when the path is in the Recycle Bin. Otherwise one line: "The Recycle Bin operation failed: "
// followed by the service's own description of the failure. A link is moved as the link itself.
[[nodiscard]] std::optional<std::string> move_to_trash(const std::filesystem::path& path);

}  // namespace vornacle::platform

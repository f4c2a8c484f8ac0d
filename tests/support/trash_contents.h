#pragma once
// What the desktop's Trash (the Recycle Bin on Windows) holds, as a test sees it after a clear.
//
// POSIX: an entry of the item's name in $XDG_DATA_HOME/Trash/files (the tests keep that Trash empty
// before each case). Windows: an item of the shell's Recycle Bin folder whose name and original
// location are those of the path (the names the tests use have no extension that the shell could
// hide).
#include <filesystem>

namespace vornacle::test {

// Whether the Trash holds the item that was at `original` before it was moved there.
[[nodiscard]] bool trash_holds(const std::filesystem::path& original);

}  // namespace vornacle::test

#pragma once
// Windows only: what the link look-ups offer the other Windows files of this layer. Included only by
// *_win32 files.
#include <windows.h>

namespace vornacle::platform {

// Whether an entry opened as itself (FILE_FLAG_OPEN_REPARSE_POINT) is a volume mount point: a
// mount-point reparse point whose target is a volume, not a folder as a junction's is.
[[nodiscard]] bool is_volume_mount_point(HANDLE entry);

}  // namespace vornacle::platform

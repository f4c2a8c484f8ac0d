#pragma once
// The user's known folders. Read afresh on every call, so that tests can point every one of them into
// a fixture through the environment.
//
// Windows: SHGetKnownFolderPath (FOLDERID_Profile, FOLDERID_LocalAppData, FOLDERID_RoamingAppData,
// FOLDERID_Downloads, FOLDERID_Desktop) and GetTempPath2W/GetTempPathW.
// POSIX: HOME; XDG_DATA_HOME (else ~/.local/share); XDG_CONFIG_HOME (else ~/.config);
// XDG_DOWNLOAD_DIR and XDG_DESKTOP_DIR from the environment or $XDG_CONFIG_HOME/user-dirs.dirs (else
// ~/Downloads, ~/Desktop); TMPDIR (else /tmp). Variables that are empty or not absolute are ignored,
// as the XDG rules say; without HOME every folder but Temp is none.
#include <filesystem>
#include <optional>

namespace vornacle::platform {

enum class KnownFolder { Profile, LocalAppData, RoamingAppData, Downloads, Desktop, Temp };

// None when the system cannot tell the folder (no HOME, say).
[[nodiscard]] std::optional<std::filesystem::path> known_folder(KnownFolder folder);

// The folder of the system's own programs (GetSystemDirectoryW, "C:\Windows\System32"), where a
// system tool is run from rather than from whatever PATH finds first. None elsewhere than on Windows.
[[nodiscard]] std::optional<std::filesystem::path> system_programs_folder();

}  // namespace vornacle::platform

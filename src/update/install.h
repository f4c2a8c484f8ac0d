#pragma once
// The download of an offered release and the swap of the running executable.
#include <chrono>
#include <filesystem>
#include <optional>

#include "update/release.h"

namespace vornacle::update {

// The canonical path of the running executable, or none when it cannot be told.
[[nodiscard]] std::optional<std::filesystem::path> current_exe();

// The executable's path with its extension replaced by "exe.new" or "exe.old": vornacle.exe gives
// vornacle.exe.new and vornacle.exe.old beside it.
[[nodiscard]] std::filesystem::path new_file_for(const std::filesystem::path& executable);
[[nodiscard]] std::filesystem::path old_file_for(const std::filesystem::path& executable);

// How long a restarted version waits for the one it replaced to end before it removes its file.
inline constexpr std::chrono::milliseconds REPLACED_PROCESS_WAIT{30'000};

// Deletes the file an earlier install moved aside, beside the running executable, once the process
// this one replaced (when it was started by the restart after an update) has ended. Every failure (no
// path, no such file, no right to delete it) is ignored. Blocks for that wait: not on the UI thread.
void remove_old_executable();

// The swap itself, once the new file lies beside the executable: removes a leftover old file, renames
// the executable to the old file and the new file to the executable. When the second rename fails,
// the first is undone, so that the executable's path always names a program.
[[nodiscard]] InstallOutcome swap_in_new_file(const std::filesystem::path& executable);

// Downloads the release (at most 300 MiB) straight into the new file beside the executable, hashing it
// on the way, checks its SHA-256 and swaps the two by renaming, leaving the previous version as the old
// file. A download that fails part way or does not match its checksum leaves no new file behind.
// Blocking: job threads only.
[[nodiscard]] InstallOutcome install_update(const Release& release);

// The same for a given executable path (none: this copy cannot tell where it runs from), and with
// another time limit for the download.
[[nodiscard]] InstallOutcome install_update(const Release& release,
                                            const std::optional<std::filesystem::path>& executable,
                                            std::chrono::seconds time_limit = DOWNLOAD_TIME_LIMIT);

}  // namespace vornacle::update

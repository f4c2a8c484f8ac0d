#pragma once
// Where the settings, history and totals files live: "Vornacle" under the roaming application-data
// folder (XDG_CONFIG_HOME, else ~/.config, on Linux).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vornacle::autoclean {

inline constexpr std::string_view SETTINGS_FILE = "auto.json";
inline constexpr std::string_view HISTORY_FILE = "history.json";
inline constexpr std::string_view TOTALS_FILE = "totals.json";
// The lock file that writers take while they read and rewrite one of the files above.
inline constexpr std::string_view LOCK_FILE = ".lock";

// The data folder is asked for afresh on every call, so a changed environment is seen at once; it is
// created only when a file is written.

// The whole text of one of the data files; none when the system cannot tell the roaming folder or the
// file is missing, unreadable or far larger than any file this program writes.
[[nodiscard]] std::optional<std::string> read_data_file(std::string_view name);

// Gives the stored text of a data file (as read_data_file does) and writes what `change` makes of it
// in its place at once (a reader sees the old file or the new one; a failed write leaves the old one),
// with the file lock held from the read to the write: the window, the command line and the daily run
// may add to the same file at once, and none of their additions is lost. `change` runs under the
// lock, so it only computes; none from it leaves the file alone. When the lock cannot be had (the
// folder cannot be written, or a holder hangs for seconds) the file is rewritten without it.
// True when the changed text is in place.
bool update_data_file(std::string_view name,
                      const std::function<std::optional<std::string>(std::optional<std::string>)>& change);

// Writes `text` as the data file `name`, as update_data_file writes, but without taking the lock: for
// a `change` of update_data_file, which runs with the lock held, to put a second file beside the one it
// changes. True when the text is in place.
[[nodiscard]] bool write_data_file_under_lock(std::string_view name, std::string_view text);

}  // namespace vornacle::autoclean

#pragma once
// Where the settings, history and totals files live: "Vornacle" under the roaming application-data
// folder (XDG_CONFIG_HOME, else ~/.config, on Linux).
#include <optional>
#include <string>
#include <string_view>

namespace vornacle::autoclean {

inline constexpr std::string_view SETTINGS_FILE = "auto.json";
inline constexpr std::string_view HISTORY_FILE = "history.json";
inline constexpr std::string_view TOTALS_FILE = "totals.json";

// The data folder is asked for afresh on every call, so a changed environment is seen at once; it is
// created only when a file is written.

// The whole text of one of the data files; none when the system cannot tell the roaming folder or the
// file is missing, unreadable or far larger than any file this program writes.
[[nodiscard]] std::optional<std::string> read_data_file(std::string_view name);

// Replaces one of the data files at once (a reader sees the old file or the new one). Nothing is
// reported: when the roaming folder is unknown or the write fails, the old file stays in place.
void write_data_file(std::string_view name, std::string_view text);

}  // namespace vornacle::autoclean

#pragma once
// Where the settings, history and totals files live: "Vornacle" under the roaming application-data
// folder (XDG_CONFIG_HOME, else ~/.config, on Linux).
#include <filesystem>
#include <optional>
#include <string_view>

namespace vornacle::autoclean {

inline constexpr std::string_view SETTINGS_FILE = "auto.json";
inline constexpr std::string_view HISTORY_FILE = "history.json";
inline constexpr std::string_view TOTALS_FILE = "totals.json";

// None when the system cannot tell the roaming folder. Asked afresh on every call; nothing is created.
[[nodiscard]] std::optional<std::filesystem::path> data_folder();

// data_folder() / name
[[nodiscard]] std::optional<std::filesystem::path> data_file(std::string_view name);

}  // namespace vornacle::autoclean

#pragma once
// The user's settings, kept in auto.json in the data folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornacle::autoclean {

// A plain value: every caller owns its copy. The members are in file order.
struct Settings {
  bool enabled = false;     // automatic cleaning is on
  std::uint64_t days = 30;  // idle days an item needs before automatic cleaning may clear it
  bool deps = true;         // automatic cleaning may clear dependency folders
  bool builds = true;       // ... build output
  bool caches = true;       // ... project caches
  bool installers = false;  // ... installer files; also scans the shared locations on a drive scan
  bool permanent = false;   // automatic cleaning deletes instead of moving to the Recycle Bin
  std::vector<std::filesystem::path> folders;  // where automatic cleaning looks; empty: every drive
  std::vector<std::filesystem::path> keep;     // kept paths: never pre-selected, never cleared
  std::string mode = "system";                 // "light", "dark", or anything else: follow the system
  bool check_updates = true;
  bool tray = true;
  bool disk_alerts = true;

  bool operator==(const Settings&) const = default;
};

// The settings in auto.json. Never fails: a missing, unreadable or in any way malformed file gives
// the all-defaults record as a whole, never a partly filled one. Creates nothing.
[[nodiscard]] Settings load_settings();

// Writes the record whole, replacing auto.json at once (a reader sees the old file or the new one).
// Reports nothing. A record that cannot be written exactly (a path that is not valid Unicode) is not
// written at all, so the stored settings stay as they were.
void save_settings(const Settings& settings);

// The file's text parsed as above; all defaults for anything malformed.
[[nodiscard]] Settings parse_settings(std::string_view text);

// The file's text: two-space indent, no final line break. None when a path in `folders` or `keep` is
// not valid Unicode.
[[nodiscard]] std::optional<std::string> serialize_settings(const Settings& settings);

// The writer's line for the mode: the key, ": " and the text as a JSON string.
[[nodiscard]] std::string serialize_mode_field(std::string_view mode);

}  // namespace vornacle::autoclean

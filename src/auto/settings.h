#pragma once
// The user's settings, kept in auto.json in the data folder.
#include <cstdint>
#include <filesystem>
#include <functional>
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

// Where a stored auto.json that cannot be read at all is kept, beside it, before a save replaces it.
inline constexpr std::string_view UNREADABLE_SETTINGS_FILE = "auto.json.unreadable";

// The settings in auto.json. Never fails: a missing file, or one that cannot be read as settings at
// all (not JSON, not an object or a list of at most thirteen values), gives the all-defaults record.
// A key whose value has the wrong type keeps its default alone; the others are read, so that one
// hand-edited mistake never costs the kept paths. Creates nothing.
[[nodiscard]] Settings load_settings();

// Changes the stored settings in place: reads auto.json with the writers' lock held, lets `change`
// change the record it holds and writes the result back at once (a reader sees the old file or the
// new one), so that what another window, the tray or the command line stored meanwhile stays as they
// left it. A stored file that cannot be read at all is first kept as UNREADABLE_SETTINGS_FILE; when
// that copy cannot be made, the file is left alone. A record that cannot be written exactly (a path
// that is not valid Unicode) is not written either. Reports nothing; returns the settings as they are
// stored afterwards (as read, when nothing was written). `change` runs under the lock: it only
// computes.
Settings change_settings(const std::function<void(Settings&)>& change);

// Writes the record whole in place of the stored one, as change_settings writes.
void save_settings(const Settings& settings);

// The file's text read as above.
[[nodiscard]] Settings parse_settings(std::string_view text);

// The file's text: two-space indent, no final line break. None when a path in `folders` or `keep` is
// not valid Unicode.
[[nodiscard]] std::optional<std::string> serialize_settings(const Settings& settings);

// The writer's line for the mode: the key, ": " and the text as a JSON string.
[[nodiscard]] std::string serialize_mode_field(std::string_view mode);

}  // namespace vornacle::autoclean

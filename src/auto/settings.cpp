#include "auto/settings.h"

#include <array>
#include <type_traits>
#include <variant>

#include "auto/data_folder.h"
#include "auto/json_text.h"

namespace vornacle::autoclean {
namespace {

using Paths = std::vector<std::filesystem::path>;
using SettingsField =
    std::variant<bool Settings::*, std::uint64_t Settings::*, Paths Settings::*, std::string Settings::*>;
using SettingsKey = json_text::RecordKey<SettingsField>;

// The keys in file order. Every key has a default, so none is required; the list form takes them in
// this order as well.
const std::array<SettingsKey, 13> SETTINGS_KEYS = {{
    {"enabled", &Settings::enabled, false},
    {"days", &Settings::days, false},
    {"deps", &Settings::deps, false},
    {"builds", &Settings::builds, false},
    {"caches", &Settings::caches, false},
    {"installers", &Settings::installers, false},
    {"permanent", &Settings::permanent, false},
    {"folders", &Settings::folders, false},
    {"keep", &Settings::keep, false},
    {"mode", &Settings::mode, false},
    {"check_updates", &Settings::check_updates, false},
    {"tray", &Settings::tray, false},
    {"disk_alerts", &Settings::disk_alerts, false},
}};

// The record a stored text holds, or none when it cannot be read as settings at all.
std::optional<Settings> read_settings(std::string_view text) {
  const std::optional<json_text::Json> value = json_text::parse_strict(text);
  if (!value) return std::nullopt;
  Settings settings;
  if (!json_text::read_record(*value, SETTINGS_KEYS, 0, settings, json_text::WrongType::KeepsDefault)) {
    return std::nullopt;
  }
  return settings;
}

}  // namespace

Settings parse_settings(std::string_view text) {
  return read_settings(text).value_or(Settings{});
}

std::string serialize_mode_field(std::string_view mode) {
  return json_text::field_text("mode", json_text::json_string(mode));
}

std::optional<std::string> serialize_settings(const Settings& settings) {
  std::vector<std::string> lines;
  for (const SettingsKey& key : SETTINGS_KEYS) {
    std::optional<std::string> line = std::visit(
        [&](auto member) -> std::optional<std::string> {
          const auto& value = settings.*member;
          using Value = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, Paths>) {
            std::optional<std::string> list = json_text::encode(value, 2);
            if (!list) return std::nullopt;
            return json_text::field_text(key.key, *list);
          } else if constexpr (std::is_same_v<Value, std::string>) {
            // The mode is the record's only text.
            return serialize_mode_field(value);
          } else {
            return json_text::field_text(key.key, json_text::encode(value));
          }
        },
        key.field);
    if (!line) return std::nullopt;
    lines.push_back(std::move(*line));
  }
  return json_text::object_text(lines, 0);
}

Settings load_settings() {
  const std::optional<std::string> text = read_data_file(SETTINGS_FILE);
  if (!text) return Settings{};
  return parse_settings(*text);
}

Settings change_settings(const std::function<void(Settings&)>& change) {
  // The text is complete before the file is touched, and the file is replaced in one step, so a full
  // disk or an end in the middle never leaves a partial file that would read as all defaults.
  // The lock keeps another writer from landing between this read and this write.
  Settings stored;
  Settings changed;
  const bool written = update_data_file(SETTINGS_FILE, [&](std::optional<std::string> text) {
    std::optional<Settings> read = text ? read_settings(*text) : Settings{};
    if (!read) {
      // What the user wrote by hand stays where they can find it and mend it.
      if (!write_data_file_under_lock(UNREADABLE_SETTINGS_FILE, *text)) return std::optional<std::string>();
      read = Settings{};
    }
    stored = *read;
    changed = *read;
    change(changed);
    return serialize_settings(changed);
  });
  return written ? changed : stored;
}

void save_settings(const Settings& settings) {
  static_cast<void>(change_settings([&](Settings& stored) { stored = settings; }));
}

}  // namespace vornacle::autoclean

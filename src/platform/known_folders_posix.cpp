#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/file_io.h"
#include "platform/known_folders.h"

namespace vornacle::platform {

namespace fs = std::filesystem;

namespace {

// A variable that is set, not empty and absolute; the XDG rules ignore relative values.
std::optional<fs::path> absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

std::optional<fs::path> home() {
  return absolute_variable("HOME");
}

std::optional<fs::path> config_home() {
  if (auto config = absolute_variable("XDG_CONFIG_HOME")) return config;
  if (auto profile = home()) return *profile / ".config";
  return std::nullopt;
}

// One value of user-dirs.dirs: a double-quoted text that is either "$HOME/..." or an absolute path,
// with shell escapes (\" \\ \$) inside. None for anything else.
std::optional<fs::path> user_dir_value(std::string_view value, const fs::path& profile) {
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) {
    value.remove_suffix(1);
  }
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  value = value.substr(1, value.size() - 2);
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    text.push_back(value[i]);
  }
  constexpr std::string_view HOME_PREFIX = "$HOME";
  if (text.compare(0, HOME_PREFIX.size(), HOME_PREFIX) == 0 &&
      (text.size() == HOME_PREFIX.size() || text[HOME_PREFIX.size()] == '/')) {
    std::string rest = text.substr(HOME_PREFIX.size());
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    return rest.empty() ? profile : profile / rest;
  }
  if (!text.empty() && text.front() == '/') return fs::path(text);
  return std::nullopt;
}

// The value of `key` in the text of user-dirs.dirs.
std::optional<fs::path> user_dir_from_file(std::string_view contents, std::string_view key,
                                           const fs::path& profile) {
  std::optional<fs::path> found;
  std::istringstream lines{std::string(contents)};
  std::string line;
  while (std::getline(lines, line)) {
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.empty() || rest.front() == '#') continue;
    if (rest.substr(0, key.size()) != key) continue;
    rest.remove_prefix(key.size());
    if (rest.empty() || rest.front() != '=') continue;
    rest.remove_prefix(1);
    // As the shell that sources the file would, the last assignment wins.
    if (auto value = user_dir_value(rest, profile)) found = std::move(value);
  }
  return found;
}

// user-dirs.dirs holds a line per folder; a larger file is no such list.
constexpr std::uint64_t USER_DIRS_MAX_BYTES = 1024 * 1024;

std::optional<fs::path> user_dir(const char* key, const char* fallback) {
  if (auto value = absolute_variable(key)) return value;
  const std::optional<fs::path> profile = home();
  if (!profile) return std::nullopt;
  if (const std::optional<fs::path> config = config_home()) {
    if (const auto contents = read_file(*config / "user-dirs.dirs", USER_DIRS_MAX_BYTES)) {
      if (auto value = user_dir_from_file(*contents, key, *profile)) return value;
    }
  }
  return *profile / fallback;
}

}  // namespace

std::optional<fs::path> known_folder(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::Profile:
      return home();
    case KnownFolder::LocalAppData:
      if (auto data = absolute_variable("XDG_DATA_HOME")) return data;
      if (auto profile = home()) return *profile / ".local" / "share";
      return std::nullopt;
    case KnownFolder::RoamingAppData:
      return config_home();
    case KnownFolder::Downloads:
      return user_dir("XDG_DOWNLOAD_DIR", "Downloads");
    case KnownFolder::Desktop:
      return user_dir("XDG_DESKTOP_DIR", "Desktop");
    case KnownFolder::Temp:
      if (auto temp = absolute_variable("TMPDIR")) return temp;
      return fs::path("/tmp");
  }
  return std::nullopt;
}

std::optional<fs::path> system_programs_folder() {
  // The system tools that Windows keeps in one folder (schtasks) have no counterpart here.
  return std::nullopt;
}

}  // namespace vornacle::platform

/*
 * Decides what a folder name found in a listing means to the walk: which row of the rule table
 * recognises it, and whether an unrecognised one is left out. match_rule tests the name first and
 * asks about files on disk only for a row whose name fits. It has to be asked before
 * is_skipped_folder, which turns away names with a leading dot, among them ".next" and ".venv",
 * that have rows of their own. Nothing here keeps state between calls.
 */
#include "scanner/rules.h"

#include <algorithm>

#include "platform/folder_listing.h"
#include "scanner/native_paths.h"

namespace vornacle::scanner {

namespace {

using platform::NativeChar;
using platform::NativeView;

constexpr NativeChar lower_ascii(NativeChar c) {
  return c >= NativeChar('A') && c <= NativeChar('Z') ? static_cast<NativeChar>(c - 'A' + 'a') : c;
}

// Does no bounds check: the caller makes sure that `name` holds at least offset + ascii.size()
// units.
bool units_equal(NativeView name, std::size_t offset, std::string_view ascii) {
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    if (name[offset + i] != static_cast<NativeChar>(static_cast<unsigned char>(ascii[i]))) return false;
  }
  return true;
}

// First characters of every rule name, so that most folder names are turned away with one look-up.
constexpr std::array<bool, 128> RULE_FIRST_CHARACTERS = [] {
  std::array<bool, 128> first{};
  // Runs at compile time, so a rule name starting outside ASCII would index past the array and
  // stop the build.
  for (const auto& rule : PROJECT_RULES) first[static_cast<unsigned char>(rule.name.front())] = true;
  return first;
}();

platform::NativeString native_of(std::string_view ascii) {
  return platform::NativeString(ascii.begin(), ascii.end());
}

bool marker_present(const ListedFolder& listed, std::string_view marker) {
  // "*.csproj" is cut to "csproj", without the dot, and compared with the names already listed.
  if (marker.starts_with("*.")) {
    const std::string_view extension = marker.substr(2);
    return std::any_of(listed.names.begin(), listed.names.end(),
                       [&](NativeView entry) { return has_extension(entry, extension); });
  }
  return platform::exists(std::filesystem::path(child_native(listed.path, native_of(marker))));
}

}  // namespace

bool native_equals(NativeView name, std::string_view ascii) {
  return name.size() == ascii.size() && units_equal(name, 0, ascii);
}

bool native_starts_with(NativeView name, std::string_view ascii) {
  return name.size() >= ascii.size() && units_equal(name, 0, ascii);
}

bool native_ends_with(NativeView name, std::string_view ascii) {
  // The size test comes first because the subtraction would wrap around for a name shorter than
  // the ending.
  return name.size() >= ascii.size() && units_equal(name, name.size() - ascii.size(), ascii);
}

bool has_extension(NativeView name, std::string_view extension) {
  const std::size_t dot = name.rfind(NativeChar('.'));
  // ".tf" has no extension, while "main.TF" goes on with "TF" and matches "tf".
  if (dot == NativeView::npos || dot == 0) return false;
  const NativeView rest = name.substr(dot + 1);
  if (rest.size() != extension.size()) return false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const auto wanted = static_cast<NativeChar>(static_cast<unsigned char>(extension[i]));
    if (lower_ascii(rest[i]) != lower_ascii(wanted)) return false;
  }
  return true;
}

bool rule_name_matches(const ProjectRule& rule, NativeView name) {
  // "cmake-build-*" becomes the prefix "cmake-build-", which "cmake-build-debug" meets.
  if (rule.name.ends_with('*')) return native_starts_with(name, rule.name.substr(0, rule.name.size() - 1));
  return native_equals(name, rule.name);
}

bool is_drive_root(const std::filesystem::path& folder) {
  return folder.has_root_directory() && !folder.has_relative_path();
}

bool is_skipped_folder(NativeView name, bool parent_is_drive_root) {
  if (!name.empty() && name.front() == NativeChar('.')) return true;
  const auto equals = [&](std::string_view listed) { return native_equals(name, listed); };
  if (std::any_of(SKIPPED_EVERYWHERE.begin(), SKIPPED_EVERYWHERE.end(), equals)) return true;
  if (std::any_of(SKIPPED_ENDINGS.begin(), SKIPPED_ENDINGS.end(),
                  [&](std::string_view ending) { return native_ends_with(name, ending); })) {
    return true;
  }
  // "usr" is skipped directly under "/", but not inside a project.
  return parent_is_drive_root &&
         std::any_of(SKIPPED_IN_DRIVE_ROOT.begin(), SKIPPED_IN_DRIVE_ROOT.end(), equals);
}

const ProjectRule* match_rule(const ListedFolder& listed, NativeView name) {
  if (name.empty()) return nullptr;
  const auto first = static_cast<std::make_unsigned_t<NativeChar>>(name.front());
  if (first >= RULE_FIRST_CHARACTERS.size() || !RULE_FIRST_CHARACTERS[first]) return nullptr;
  for (const auto& rule : PROJECT_RULES) {
    // A failed row must not end the search: "target" beside only a pom.xml fails the Rust row and
    // is recognised by the Maven row after it.
    if (!rule_name_matches(rule, name)) continue;
    // none_of is true for an empty list, so without the first test rows with no markers, such as
    // "__pycache__", would never match.
    if (!rule.markers.empty() &&
        std::none_of(rule.markers.begin(), rule.markers.end(),
                     [&](std::string_view marker) { return marker_present(listed, marker); })) {
      continue;
    }
    if (!rule.inside.empty()) {
      const platform::NativeString subfolder = child_native(listed.path, name);
      if (!std::all_of(rule.inside.begin(), rule.inside.end(), [&](std::string_view entry) {
            return platform::exists(std::filesystem::path(child_native(subfolder, native_of(entry))));
          })) {
        continue;
      }
    }
    // Points into the constant table, so the caller may keep it and must not free it.
    return &rule;
  }
  return nullptr;
}

}  // namespace vornacle::scanner

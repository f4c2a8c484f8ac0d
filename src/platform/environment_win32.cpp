/*
 * Looks variables up by their wide name, so values arrive as UTF-16; the path form takes them
 * unchecked, the text form only with sound surrogate pairs.
 */
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/text.h"

namespace vornacle::platform {

const NativeChar FOLDER_LIST_SEPARATOR = L';';
const bool FOLDER_LIST_QUOTES = true;

namespace {

// The result belongs to the C runtime: it is not freed, and a later change to the environment may
// invalidate it.
const wchar_t* wide_value(const char* name) {
  const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
  return _wgetenv(wide_name.c_str());
}

// UTF-16 with every surrogate in a proper pair.
bool is_valid_utf16(std::wstring_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto unit = static_cast<char16_t>(text[at]);
    // A high surrogate needs a low one right after it: 0xD83D 0xDE00 passes, 0xD83D alone at the
    // end does not.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (at + 1 >= text.size()) return false;
      const auto next = static_cast<char16_t>(text[at + 1]);
      if (next < 0xDC00 || next > 0xDFFF) return false;
      // Steps over the low half just checked, which the next round would otherwise reject as
      // unpaired.
      ++at;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> environment_path(const char* name) {
  const wchar_t* value = wide_value(name);
  if (value == nullptr) return std::nullopt;
  return std::filesystem::path(value);
}

std::optional<std::string> environment_text(const char* name) {
  const wchar_t* value = wide_value(name);
  if (value == nullptr) return std::nullopt;
  const std::wstring_view text(value);
  if (!is_valid_utf16(text)) return std::nullopt;
  return to_text(text);
}

}  // namespace vornacle::platform

// The environment of Windows is UTF-16; _wgetenv reads it without the ANSI code page in between.
#include <cstdlib>
#include <string>

#include "platform/text.h"
#include "update/environment.h"

namespace vornacle::update {

namespace {

// UTF-16 with every surrogate in a proper pair.
bool is_valid_utf16(std::wstring_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto unit = static_cast<char16_t>(text[at]);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (at + 1 >= text.size()) return false;
      const auto next = static_cast<char16_t>(text[at + 1]);
      if (next < 0xDC00 || next > 0xDFFF) return false;
      ++at;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> environment_text(const char* name) {
  const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = _wgetenv(wide_name.c_str());
  if (value == nullptr) return std::nullopt;
  const std::wstring_view text(value);
  if (!is_valid_utf16(text)) return std::nullopt;
  return platform::to_text(text);
}

}  // namespace vornacle::update

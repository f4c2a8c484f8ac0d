#include "platform/text.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/path_forms.h"

namespace vornacle::platform {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

template <typename Char>
void append_utf16(std::basic_string<Char>& out, char32_t code) {
  if (code < 0x10000) {
    out.push_back(static_cast<Char>(code));
  } else {
    code -= 0x10000;
    out.push_back(static_cast<Char>(0xD800 | (code >> 10)));
    out.push_back(static_cast<Char>(0xDC00 | (code & 0x3FF)));
  }
}

bool is_shown_as_code(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

void append_hex(std::string& out, std::string_view prefix, std::uint32_t value, int digits) {
  static constexpr char HEX[] = "0123456789abcdef";
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += HEX[(value >> shift) & 0xF];
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

template <typename Char>
std::string lossy_utf16(std::basic_string_view<Char> units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto unit = static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(units[i]));
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
      const auto next = static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(units[i + 1]));
      if (next >= 0xDC00 && next <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    append_utf8(out, unit >= 0xD800 && unit <= 0xDFFF ? REPLACEMENT : unit);
  }
  return out;
}

// One component of a path for the comparisons: a view into the path's own text.
constexpr bool is_separator(NativeChar c) {
  return c == NativeChar('/') || c == NativeChar('\\');
}

constexpr bool is_ascii_letter(NativeChar c) {
  return (c >= NativeChar('a') && c <= NativeChar('z')) || (c >= NativeChar('A') && c <= NativeChar('Z'));
}

constexpr bool is_drive(NativeView text) {
  return text.size() == 2 && is_ascii_letter(text[0]) && text[1] == NativeChar(':');
}

constexpr NativeChar lower_ascii_char(NativeChar c) {
  return c >= NativeChar('A') && c <= NativeChar('Z') ? static_cast<NativeChar>(c - 'A' + 'a') : c;
}

// Windows paths name the same file in more than one spelling: with the extended-length prefix or
// without it, and with ".." components, which the system resolves by the text alone.
constexpr bool WINDOWS_PATHS = std::filesystem::path::preferred_separator == NativeChar('\\');

bool begins_with(NativeView text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (text[i] != static_cast<NativeChar>(prefix[i])) return false;
  }
  return true;
}

// "\\?\C:\a" names "C:\a", and "\\?\UNC\server\share" names "\\server\share" (left here as
// "\server\share", which splits into the same components).
NativeView without_extended_prefix(NativeView text) {
  if (begins_with(text, "\\\\?\\UNC\\")) return text.substr(7);
  if (begins_with(text, "\\\\?\\") || begins_with(text, "\\??\\")) return text.substr(4);
  return text;
}

}  // namespace

// Splits at every run of separators. A leading separator, or one right after a leading drive letter,
// becomes a root component, so that "C:\a" and "C:a" (relative to the drive's current folder) differ,
// and "/a" differs from "a". Interior "." components name the same folder and are left out; on
// Windows a ".." component also takes out the one before it.
std::vector<PathComponent> path_components(NativeView text) {
  if constexpr (WINDOWS_PATHS) text = without_extended_prefix(text);
  std::vector<PathComponent> parts;
  std::size_t at = 0;
  if (text.size() >= 2 && is_drive(text.substr(0, 2))) {
    parts.push_back({text.substr(0, 2), false, true});
    at = 2;
  }
  if (at < text.size() && is_separator(text[at])) parts.push_back({text.substr(at, 1), true});
  while (at < text.size()) {
    while (at < text.size() && is_separator(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !is_separator(text[at])) ++at;
    if (at == start) break;
    const NativeView part = text.substr(start, at - start);
    if (part.size() == 1 && part[0] == NativeChar('.') && !parts.empty()) continue;
    if (WINDOWS_PATHS && part.size() == 2 && part[0] == NativeChar('.') && part[1] == NativeChar('.') &&
        !parts.empty()) {
      const PathComponent& last = parts.back();
      // The root has no parent; a drive letter or a ".." of a relative path stays.
      if (last.root) continue;
      if (!last.drive && last.text != part) {
        parts.pop_back();
        continue;
      }
    }
    parts.push_back({part});
  }
  return parts;
}

int compare_path_components(const PathComponent& a, const PathComponent& b) {
  // The root sorts before every name, so that a folder comes right before what lies inside it.
  if (a.root || b.root) return static_cast<int>(b.root) - static_cast<int>(a.root);
  if (a.drive && b.drive) {
    return static_cast<int>(lower_ascii_char(a.text[0])) - static_cast<int>(lower_ascii_char(b.text[0]));
  }
  return compare_names(a.text, b.text);
}

namespace {

// Whether the first components of `path` are those of `prefix`; with `whole`, also no more.
bool starts_with(const std::filesystem::path& path, const std::filesystem::path& prefix, bool whole) {
  const std::vector<PathComponent> of_path = path_components(path.native());
  const std::vector<PathComponent> of_prefix = path_components(prefix.native());
  if (of_prefix.size() > of_path.size() || (whole && of_prefix.size() != of_path.size())) return false;
  for (std::size_t i = 0; i < of_prefix.size(); ++i) {
    if (compare_path_components(of_path[i], of_prefix[i]) != 0) return false;
  }
  return true;
}

}  // namespace

// The "maximal subpart" rule of Unicode decides how far an invalid prefix reaches.
std::optional<char32_t> decode_utf8(std::string_view bytes, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  std::size_t length = 0;
  char32_t value = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong forms
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong forms
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    ++at;
    return std::nullopt;
  }
  std::size_t next = at + 1;
  for (std::size_t i = 1; i < length; ++i, ++next) {
    if (next >= bytes.size()) {
      at = next;
      return std::nullopt;
    }
    const unsigned char continuation = byte(next);
    const unsigned char min = i == 1 ? low : 0x80;
    const unsigned char max = i == 1 ? high : 0xBF;
    if (continuation < min || continuation > max) {
      at = next;
      return std::nullopt;
    }
    value = (value << 6) | (continuation & 0x3F);
  }
  at = next;
  return value;
}

std::string lossy_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t at = 0;
  while (at < bytes.size()) {
    append_utf8(out, decode_utf8(bytes, at).value_or(REPLACEMENT));
  }
  return out;
}

std::u16string utf16_from_utf8(std::string_view utf8) {
  std::u16string units;
  units.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) append_utf16(units, decode_utf8(utf8, at).value_or(REPLACEMENT));
  return units;
}

std::string_view trim_white_space(std::string_view text) {
  // One pass: the text runs from the first character that is not white space to the end of the last
  // one; a sequence that is not valid UTF-8 counts as such a character.
  std::size_t begin = text.size();
  std::size_t end = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    const std::optional<char32_t> c = decode_utf8(text, at);
    if (c && is_white_space(*c)) continue;
    begin = std::min(begin, start);
    end = at;
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

std::string_view trim_ascii_white_space(std::string_view text) {
  constexpr std::string_view ASCII_WHITE_SPACE = " \t\n\r\v\f";
  const std::size_t start = text.find_first_not_of(ASCII_WHITE_SPACE);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(ASCII_WHITE_SPACE) - start + 1);
}

std::string lower_ascii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Runs of ASCII are the common case for file names.
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    if (!decode_utf8(bytes, at)) return false;
  }
  return true;
}

std::string to_text(NativeView native) {
  if constexpr (std::is_same_v<NativeChar, char>) {
    return lossy_utf8(std::string_view(reinterpret_cast<const char*>(native.data()), native.size()));
  } else {
    return lossy_utf16(native);
  }
}

std::string path_text(const std::filesystem::path& path) {
  return to_text(path.native());
}

std::filesystem::path path_from_text(std::string_view utf8) {
  if constexpr (std::is_same_v<NativeChar, char>) {
    return std::filesystem::path(NativeString(utf8.begin(), utf8.end()));
  } else {
    NativeString wide;
    wide.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) append_utf16(wide, decode_utf8(utf8, at).value_or(REPLACEMENT));
    return std::filesystem::path(std::move(wide));
  }
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  return starts_with(a, b, true);
}

int compare_paths(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::vector<PathComponent> of_a = path_components(a.native());
  const std::vector<PathComponent> of_b = path_components(b.native());
  const std::size_t common = std::min(of_a.size(), of_b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const int order = compare_path_components(of_a[i], of_b[i]); order != 0) return order < 0 ? -1 : 1;
  }
  if (of_a.size() == of_b.size()) return 0;
  return of_a.size() < of_b.size() ? -1 : 1;
}

bool is_under(const std::filesystem::path& path, const std::filesystem::path& kept) {
  // An empty kept path (a damaged settings entry) would otherwise keep everything.
  if (kept.empty()) return false;
  return starts_with(path, kept, false);
}

std::string visible_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const std::optional<char32_t> c = platform::decode_utf8(text, at);
    if (!c) {
      for (std::size_t i = start; i < at; ++i) append_hex(out, "\\x", static_cast<unsigned char>(text[i]), 2);
    } else if (*c == U'\n') {
      out += "\\n";
    } else if (*c == U'\r') {
      out += "\\r";
    } else if (*c == U'\t') {
      out += "\\t";
    } else if (*c < 0x20 || *c == 0x7F) {
      append_hex(out, "\\x", static_cast<std::uint32_t>(*c), 2);
    } else if (is_shown_as_code(*c)) {
      append_hex(out, "\\u", static_cast<std::uint32_t>(*c), 4);
    } else {
      out.append(text.substr(start, at - start));
    }
  }
  return out;
}

}  // namespace vornacle::platform

/*
 * Walks UTF-8 text one character at a time to count it, cut it or escape it. Each walk moves by
 * platform::decode_utf8, so the three agree on where a character ends. The loops finish only
 * because the decoder moves past at least one byte, on invalid input too.
 */
#include "cli/unicode.h"

#include <cstdint>
#include <optional>

#include "platform/text.h"

namespace vornacle::cli {

namespace {

// Steps forward over one character: a valid sequence, or the bytes of an invalid one.
std::size_t step(std::string_view text, std::size_t at) {
  std::size_t next = at;
  (void)platform::decode_utf8(text, next);
  return next - at;
}

bool is_shown_as_code(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// Writes the highest digit first: 0x1b with 2 digits takes shifts 4 and 0 and gives "1b". Bits
// above `digits` would be dropped, so the value must fit.
void append_hex(std::string& out, std::string_view prefix, std::uint32_t value, int digits) {
  static constexpr char HEX[] = "0123456789abcdef";
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += HEX[(value >> shift) & 0xF];
}

}  // namespace

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += step(text, at)) ++count;
  return count;
}

std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) at += step(text, at);
  // The result is a view into `text`, which must outlive it.
  return text.substr(0, at);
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
      // Line feed, carriage return and tab are tested earlier because this range holds them too; a
      // line feed would otherwise come out as "\x0a".
      append_hex(out, "\\x", static_cast<std::uint32_t>(*c), 2);
    } else if (is_shown_as_code(*c)) {
      append_hex(out, "\\u", static_cast<std::uint32_t>(*c), 4);
    } else {
      out.append(text.substr(start, at - start));
    }
  }
  return out;
}

}  // namespace vornacle::cli

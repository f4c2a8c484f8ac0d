/*
 * Builds short strings from an optional day count, an integer or raw bytes; the functions share no
 * state.
 */
#include "ui/window/texts.h"

#include <algorithm>

#include "platform/text.h"

namespace vornacle::ui {

std::string idle_text(std::optional<std::uint64_t> days) {
  if (!days) return {};
  const std::uint64_t d = *days;
  if (d == 0) return "used today";
  if (d == 1) return "used yesterday";
  if (d < 60) return "idle " + std::to_string(d) + " days";
  // Months start at 2 (60 / 30) and years at 2 (730 / 365), so the plural always fits.
  if (d < 730) return "idle " + std::to_string(d / 30) + " months";
  return "idle " + std::to_string(d / 365) + " years";
}

std::string format_count(std::uint64_t count) {
  const std::string digits = std::to_string(count);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // The digits still to write decide: 1234567 gets commas at i = 1 and i = 4, and i > 0 keeps
    // 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string percent_encode(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, byte 0xC3 would be negative and index outside HEX; as unsigned it
    // gives "%C3".
    const auto b = static_cast<unsigned char>(ch);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                            b == '-' || b == '.' || b == '_' || b == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += HEX[b >> 4];
      out += HEX[b & 0xf];
    }
  }
  return out;
}

}  // namespace vornacle::ui

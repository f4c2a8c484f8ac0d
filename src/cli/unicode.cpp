#include "cli/unicode.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vornacle::cli {

namespace {

// The code points with the White_Space property, as pairs of first and last.
constexpr std::array<std::array<char32_t, 2>, 10> WHITE_SPACE = {{
    {0x0009, 0x000D},
    {0x0020, 0x0020},
    {0x0085, 0x0085},
    {0x00A0, 0x00A0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x2028, 0x2029},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x3000, 0x3000},
}};

bool is_white_space(char32_t c) {
  return std::any_of(WHITE_SPACE.begin(), WHITE_SPACE.end(),
                     [c](const auto& range) { return c >= range[0] && c <= range[1]; });
}

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at `at`, or 0 when none starts there. `decoded` gets the code
// point of a valid sequence.
std::size_t sequence_at(std::string_view text, std::size_t at, char32_t& decoded) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    decoded = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!is_continuation(byte)) return 0;
    value = (value << 6) | (byte & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  decoded = value;
  return length;
}

// Steps forward over one character: a valid sequence, or a single stray byte.
std::size_t step(std::string_view text, std::size_t at) {
  char32_t ignored = 0;
  const std::size_t length = sequence_at(text, at, ignored);
  return length == 0 ? 1 : length;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    char32_t c = 0;
    const std::size_t length = sequence_at(text, begin, c);
    if (length == 0 || !is_white_space(c)) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Find the start of the last character: at most three continuation bytes back.
    std::size_t start = end - 1;
    while (start > begin && end - start < 4 && is_continuation(static_cast<unsigned char>(text[start]))) {
      --start;
    }
    char32_t c = 0;
    const std::size_t length = sequence_at(text, start, c);
    if (length != end - start || !is_white_space(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::string lower_ascii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += step(text, at)) ++count;
  return count;
}

std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) at += step(text, at);
  return text.substr(0, at);
}

}  // namespace vornacle::cli

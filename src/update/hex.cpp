/*
 * Converts between bytes and hexadecimal text. Decoding goes from the whole text to pairs to
 * single digits, and a failure at any level drops the entire result, so callers never get part of
 * the bytes.
 */
#include "update/hex.h"

namespace vornacle::update {

namespace {

std::optional<unsigned> digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

std::optional<std::uint8_t> pair_value(char first, char second) {
  const auto low = digit_value(second);
  if (!low) return std::nullopt;
  // The second character has already passed as a digit, so "+7" gives 7 while "++" and "7+" fail
  // above.
  if (first == '+') return static_cast<std::uint8_t>(*low);
  const auto high = digit_value(first);
  if (!high) return std::nullopt;
  // "a7" gives 10 * 16 + 7 = 167; the highest pair, "ff", gives 255 and still fits the byte.
  return static_cast<std::uint8_t>(*high * 16 + *low);
}

}  // namespace

std::optional<Bytes> decode_hex(std::string_view text) {
  // An even length also keeps text[at + 1] in the loop within the text.
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t at = 0; at < text.size(); at += 2) {
    // Any byte of a multi-byte character is outside ASCII, so a pair that splits one fails here too.
    const auto value = pair_value(text[at], text[at + 1]);
    if (!value) return std::nullopt;
    bytes.push_back(*value);
  }
  return bytes;
}

std::string encode_hex(const Bytes& bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    text.push_back(DIGITS[byte >> 4]);
    text.push_back(DIGITS[byte & 0x0F]);
  }
  return text;
}

}  // namespace vornacle::update

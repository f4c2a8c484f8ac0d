#pragma once
// Hexadecimal text to bytes and back.
#include <optional>
#include <string>
#include <string_view>

#include "update/release.h"

namespace vornacle::update {

// Reads the text two characters at a time, each pair one byte in base 16 with either letter case.
// Nothing when the length is odd or a pair is not a base-16 number; the empty text gives no bytes.
// A pair of a plus sign and one digit ("+7") reads as that digit, as a base-16 number may carry a sign.
[[nodiscard]] std::optional<Bytes> decode_hex(std::string_view text);

// Two lower-case digits per byte.
[[nodiscard]] std::string encode_hex(const Bytes& bytes);

}  // namespace vornacle::update

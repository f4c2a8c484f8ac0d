#pragma once
// Version texts as lists of numbers, and which of two is newer.
#include <cstdint>
#include <string_view>
#include <vector>

namespace vornacle::update {

// Cuts the text at its first "-" or "+", splits the rest at every "." and reads each piece as an
// unsigned 64-bit decimal number; an empty piece, one with anything but digits, or one too large
// counts as 0. "v0.3.0" thus reads as 0, 3, 0.
[[nodiscard]] std::vector<std::uint64_t> parse_version(std::string_view text);

// Compares position by position, a missing position counting as 0; the first difference decides.
[[nodiscard]] bool is_newer(std::string_view candidate, std::string_view running);

}  // namespace vornacle::update

#pragma once
// The few pieces of Unicode handling the command line needs on UTF-8 text: trimming white space,
// lower-casing ASCII letters, and counting or cutting by characters rather than bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace vornacle::cli {

// Removes white space in the Unicode sense (U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) from both ends.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

// Only A to Z change; every other byte stays as it is.
[[nodiscard]] std::string lower_ascii(std::string_view text);

// Characters (code points) of UTF-8 text; a byte that starts no valid sequence counts as one.
[[nodiscard]] std::size_t character_count(std::string_view text);

// The first `count` characters of the text (all of it when it is shorter).
[[nodiscard]] std::string_view first_characters(std::string_view text, std::size_t count);

}  // namespace vornacle::cli

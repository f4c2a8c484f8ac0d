#pragma once
// Counting and cutting UTF-8 text by characters rather than bytes, for the command line's aligned
// columns and its progress line. Names are made safe to print with platform::visible_text.
#include <cstddef>
#include <string>
#include <string_view>

namespace vornacle::cli {

// Characters (code points) of UTF-8 text; a byte that starts no valid sequence counts as one.
[[nodiscard]] std::size_t character_count(std::string_view text);

// The first `count` characters of the text (all of it when it is shorter).
[[nodiscard]] std::string_view first_characters(std::string_view text, std::size_t count);

}  // namespace vornacle::cli

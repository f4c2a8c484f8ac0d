#pragma once
// Counting and cutting UTF-8 text by characters rather than bytes, for the command line's aligned
// columns and its progress line, and making names safe to print on a terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace vornacle::cli {

// Characters (code points) of UTF-8 text; a byte that starts no valid sequence counts as one.
[[nodiscard]] std::size_t character_count(std::string_view text);

// The first `count` characters of the text (all of it when it is shorter).
[[nodiscard]] std::string_view first_characters(std::string_view text, std::size_t count);

// The text with every character that a terminal would act on instead of showing written out as an
// escape, so that a name cannot start a new row or send commands to the terminal: "\n", "\r" and
// "\t"; "\xHH" for the other C0 controls, DEL and each byte that begins no valid UTF-8 sequence;
// "\uHHHH" for the C1 controls (U+0080 to U+009F), the line and paragraph separators (U+2028,
// U+2029) and the bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to
// U+2069), which reorder what follows them on the line. A backslash stays as it is: it separates
// every Windows path.
[[nodiscard]] std::string visible_text(std::string_view text);

}  // namespace vornacle::cli

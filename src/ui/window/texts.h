#pragma once
// Small texts the window shows: how long ago a project was used, counts, and share-link values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornacle::ui {

// "used today", "used yesterday", "idle {} days" (under 60), "idle {} months" (under 730, days / 30),
// else "idle {} years" (days / 365); empty without an age.
[[nodiscard]] std::string idle_text(std::optional<std::uint64_t> days);

// Decimal with a comma before every group of three digits: 1234567 gives "1,234,567".
[[nodiscard]] std::string format_count(std::uint64_t count);

// Every UTF-8 byte except ASCII letters, digits and "-._~" written as "%XX" (upper-case hex).
[[nodiscard]] std::string percent_encode(std::string_view text);

// A name or path as the window shows it: what the command line writes out as an escape is written out
// here too (platform::visible_text: "\n", "\x1b", "\u202e" for a right-to-left override), and the
// replacement character of bytes that were not UTF-8 becomes a "?", so every character of it is in the
// bundled fonts, stays on its line and keeps the order it was typed in.
[[nodiscard]] std::string display_text(std::string text);

}  // namespace vornacle::ui

#pragma once
// Small texts the window shows: how long ago a project was used, counts, and share-link values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/core/display_text.h"

namespace vornacle::ui {

// "used today", "used yesterday", "idle {} days" (under 60), "idle {} months" (under 730, days / 30),
// else "idle {} years" (days / 365); empty without an age.
[[nodiscard]] std::string idle_text(std::optional<std::uint64_t> days);

// Decimal with a comma before every group of three digits: 1234567 gives "1,234,567".
[[nodiscard]] std::string format_count(std::uint64_t count);

// Every UTF-8 byte except ASCII letters, digits and "-._~" written as "%XX" (upper-case hex).
[[nodiscard]] std::string percent_encode(std::string_view text);

}  // namespace vornacle::ui

#pragma once
// The help and version texts of the command line.
#include <string_view>

namespace vornacle::cli {

inline constexpr std::string_view VERSION = "0.2.0";

// The whole help text, ending with a line feed.
[[nodiscard]] std::string_view usage_text();
// "vornacle 0.2.0" and a line feed.
[[nodiscard]] std::string_view version_text();

}  // namespace vornacle::cli

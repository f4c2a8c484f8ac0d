#pragma once
// Reading an environment variable as UTF-8 text.
#include <optional>
#include <string>

namespace vornacle::update {

// None when the variable is not set or its value is not valid Unicode.
[[nodiscard]] std::optional<std::string> environment_text(const char* name);

}  // namespace vornacle::update

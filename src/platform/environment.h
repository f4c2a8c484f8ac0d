#pragma once
// Environment variables, read afresh on every call so that a test can point each one into a fixture.
// Windows' environment is UTF-16 and is read as such, without the ANSI code page in between.
#include <filesystem>
#include <optional>
#include <string>

namespace vornacle::platform {

// The value as a path, unchanged (an empty value is still a value); none when it is not set.
[[nodiscard]] std::optional<std::filesystem::path> environment_path(const char* name);

// The value as UTF-8 text; none when it is not set or is not valid Unicode.
[[nodiscard]] std::optional<std::string> environment_text(const char* name);

}  // namespace vornacle::platform

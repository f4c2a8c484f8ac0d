#pragma once
// Environment variables, read afresh on every call so that a test can point each one into a fixture.
// Windows' environment is UTF-16 and is read as such, without the ANSI code page in between.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/native.h"

namespace vornacle::platform {

// The value as a path, unchanged (an empty value is still a value); none when it is not set.
[[nodiscard]] std::optional<std::filesystem::path> environment_path(const char* name);

// The value as UTF-8 text; none when it is not set or is not valid Unicode.
[[nodiscard]] std::optional<std::string> environment_text(const char* name);

// The character between the folders of a list variable such as PATH: ':' on POSIX, ';' on Windows.
extern const NativeChar FOLDER_LIST_SEPARATOR;
// Whether a folder of such a list may be wrapped in double quotes that are no part of its name, as on
// Windows; on POSIX a '"' is a character of the name like any other.
extern const bool FOLDER_LIST_QUOTES;

// The folders of a list variable such as PATH, in order, with the quotes taken out where the system
// uses them; none when it is not set. An empty entry would mean the current folder; it is passed
// over, so that nothing is ever picked up from wherever the program happens to run.
[[nodiscard]] std::vector<std::filesystem::path> environment_folders(const char* name);

}  // namespace vornacle::platform

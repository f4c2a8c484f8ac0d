#pragma once
// The program's standard output and standard error: whether standard error goes to a terminal (a
// console window on Windows), so that progress is shown only where a person reads it, and writing
// UTF-8 text to either stream unchanged.
//
// POSIX: isatty on descriptor 2; writes go through stdio and are flushed at once.
// Windows: GetConsoleMode tells a console from a pipe or a file; text for a console goes out as UTF-16
// through WriteConsoleW (so that "…" and "·" show as such whatever the console's code page), any other
// handle gets the UTF-8 bytes as they are through WriteFile, with no line-ending translation.
#include <string_view>

namespace vornacle::platform {

[[nodiscard]] bool standard_error_is_terminal();

// Writes the whole text and flushes. A stream that cannot be written (closed, a full disk) is ignored:
// there is nowhere left to report it.
void write_standard_output(std::string_view text);
void write_standard_error(std::string_view text);

}  // namespace vornacle::platform

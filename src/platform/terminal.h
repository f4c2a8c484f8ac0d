#pragma once
// The program's standard output and standard error: whether standard error goes to a terminal (a
// console window on Windows), so that progress is shown only where a person reads it, writing UTF-8
// text to either stream unchanged, and the progress line that is rewritten in place.
//
// POSIX: isatty on descriptor 2; writes go through stdio and are flushed at once.
// Windows: GetConsoleMode tells a console from a pipe or a file; text for a console goes out as UTF-16
// through WriteConsoleW (so that "…" and "·" show as such whatever the console's code page), any other
// handle gets the UTF-8 bytes as they are through WriteFile, with no line-ending translation.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/result.h"

namespace vornacle::platform {

[[nodiscard]] bool standard_error_is_terminal();

// Windows: a console program started from Explorer, a shortcut or the Task Scheduler gets a console
// window of its own, which stays as long as the program runs and whose closing ends it. When this
// process is the only one on its console, lets the console go; the standard streams that were the
// console's then lead to the null device. Started from cmd or PowerShell, the console is the shell's
// and stays. POSIX: nothing.
void leave_own_console();

// Writes the whole text and flushes. A failed write of standard output (a full disk, a closed
// stream) fails with the system's text for it: what the program printed is then incomplete, and the caller
// says so on standard error. A program started with no standard output at all (a Windows program
// started without a console) has nowhere to write, which is no failure.
[[nodiscard]] Status write_standard_output(std::string_view text);
// The same for standard error, whose failures cannot be reported anywhere and are ignored.
void write_standard_error(std::string_view text);

// The one-line progress display on standard error (a terminal), rewritten in place by each show().
// POSIX terminals get a carriage return and the erase-line sequence (ESC "[2K") before each text. A
// Windows console gets the same once its virtual-terminal processing is switched on, for the life of
// the object, after which the console's mode is put back; a console that refuses the switch has the
// line blanked and the cursor put back through the console API, and if even that fails the text is
// rewritten after a plain carriage return, padded with blanks over a longer earlier text.
class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Replaces the line's text with `text` (no line feed); the empty text wipes the line.
  void show(std::string_view text);

 private:
  enum class Style { Sequences, ConsoleApi, Plain };
  Style style_ = Style::Sequences;
  bool restore_mode_ = false;
  std::uint32_t saved_mode_ = 0;
  std::size_t shown_width_ = 0;  // what the last text took on the line, for the plain style
};

}  // namespace vornacle::platform

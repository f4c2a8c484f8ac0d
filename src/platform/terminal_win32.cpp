#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/system_error.h"
#include "platform/terminal.h"
#include "platform/text.h"

namespace vornacle::platform {

namespace {

bool is_console(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// Hands `count` units from `at` to `write(units, chunk, written)` at most `most` at a time, until all
// are written; a UTF-16 chunk never ends between the two halves of a surrogate pair. Gives false with
// the thread's last error set when the system refused a write, or took nothing.
template <class Unit, class Write>
bool write_in_chunks(const Unit* at, std::size_t count, std::size_t most, Write write) {
  std::size_t left = count;
  while (left > 0) {
    DWORD chunk = static_cast<DWORD>(left < most ? left : most);
    if constexpr (sizeof(Unit) == 2) {
      if (chunk < left && at[chunk - 1] >= 0xD800 && at[chunk - 1] <= 0xDBFF) --chunk;
    }
    DWORD written = 0;
    if (!write(at, chunk, written)) return false;
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    at += written;
    left -= written;
  }
  return true;
}

// Each writer gives false with the thread's last error set when the system refused a write.
bool write_console(HANDLE handle, std::string_view text) {
  const std::u16string utf16 = utf16_from_utf8(text);
  // Large writes to a console can fail outright; keep each call modest.
  return write_in_chunks(reinterpret_cast<const wchar_t*>(utf16.data()), utf16.size(), 8192,
                         [handle](const wchar_t* units, DWORD chunk, DWORD& written) {
                           return ::WriteConsoleW(handle, units, chunk, &written, nullptr) != 0;
                         });
}

bool write_file(HANDLE handle, std::string_view text) {
  return write_in_chunks(text.data(), text.size(), std::size_t{1} << 20,
                         [handle](const char* bytes, DWORD chunk, DWORD& written) {
                           return ::WriteFile(handle, bytes, chunk, &written, nullptr) != 0;
                         });
}

Status write_to(DWORD which, std::string_view text) {
  HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return {};
  const bool written = is_console(handle) ? write_console(handle, text) : write_file(handle, text);
  if (written) return {};
  return Failure{last_error_text()};
}

HANDLE error_handle() {
  return ::GetStdHandle(STD_ERROR_HANDLE);
}

// Blanks the cursor's row and puts the cursor at its start, through the console API.
bool blank_console_row(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(console, &info)) return false;
  const COORD start{0, info.dwCursorPosition.Y};
  DWORD blanked = 0;
  return ::FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(info.dwSize.X), start, &blanked) &&
         ::FillConsoleOutputAttribute(console, info.wAttributes, static_cast<DWORD>(info.dwSize.X), start,
                                      &blanked) &&
         ::SetConsoleCursorPosition(console, start);
}

}  // namespace

// GetConsoleMode succeeds only for a console handle: a pipe, a file or the null device fail it, and so
// does a missing handle, which is what a program started without a console gets.
bool standard_error_is_terminal() {
  return is_console(error_handle());
}

Status write_standard_output(std::string_view text) {
  return write_to(STD_OUTPUT_HANDLE, text);
}
void write_standard_error(std::string_view text) {
  static_cast<void>(write_to(STD_ERROR_HANDLE, text));
}

void leave_own_console() {
  DWORD processes[2] = {};
  if (::GetConsoleProcessList(processes, 2) != 1) return;
  struct Stream {
    DWORD which;
    std::FILE* file;
    const char* mode;
  };
  const Stream streams[] = {
      {STD_INPUT_HANDLE, stdin, "r"}, {STD_OUTPUT_HANDLE, stdout, "w"}, {STD_ERROR_HANDLE, stderr, "w"}};
  // The streams of the console move to the null device while their handles are still valid: a handle
  // of a console that has gone could later stand for whatever the system gives its number to next.
  // Streams redirected to a file or a pipe stay as they are.
  bool moved[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (!is_console(::GetStdHandle(streams[i].which))) continue;
    moved[i] = true;
    static_cast<void>(std::freopen("NUL", streams[i].mode, streams[i].file));
  }
  ::FreeConsole();
  for (int i = 0; i < 3; ++i) {
    if (!moved[i]) continue;
    const intptr_t handle = _get_osfhandle(_fileno(streams[i].file));
    ::SetStdHandle(streams[i].which, reinterpret_cast<HANDLE>(handle));
  }
}

// Consoles before Windows 10 and some console hosts refuse the mode; older ones print ESC "[2K" as
// it stands, so the escape is sent only once the console has taken the mode.
ProgressLine::ProgressLine() {
  const HANDLE console = error_handle();
  DWORD mode = 0;
  if (!::GetConsoleMode(console, &mode)) {
    style_ = Style::Plain;
  } else if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
    style_ = Style::Sequences;
  } else if (::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    style_ = Style::Sequences;
    restore_mode_ = true;
    saved_mode_ = mode;
  } else {
    style_ = Style::ConsoleApi;
  }
}

// The console belongs to the shell that started the program too, so its mode is left as it was.
ProgressLine::~ProgressLine() {
  if (restore_mode_) ::SetConsoleMode(error_handle(), static_cast<DWORD>(saved_mode_));
}

void ProgressLine::show(std::string_view text) {
  if (style_ == Style::ConsoleApi && !blank_console_row(error_handle())) style_ = Style::Plain;
  std::string line;
  switch (style_) {
    case Style::Sequences:
      line = "\r\x1b[2K";
      line += text;
      break;
    case Style::ConsoleApi:
      line = text;
      break;
    case Style::Plain: {
      // A console cell per UTF-16 unit is near enough for the letters a path holds.
      const std::size_t width = utf16_from_utf8(text).size();
      line = "\r";
      line += text;
      if (width < shown_width_) {
        line.append(shown_width_ - width, ' ');
        line += '\r';
        line += text;
      }
      shown_width_ = width;
      break;
    }
  }
  write_standard_error(line);
}

}  // namespace vornacle::platform

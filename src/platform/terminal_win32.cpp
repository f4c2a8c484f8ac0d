#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "platform/terminal.h"

namespace vornacle::platform {

namespace {

bool is_console(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

void write_console(HANDLE handle, std::string_view text) {
  const int length =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  const wchar_t* at = wide.data();
  std::size_t left = wide.size();
  while (left > 0) {
    // Large writes to a console can fail outright; keep each call modest.
    DWORD chunk = static_cast<DWORD>(left < 8192 ? left : 8192);
    // Never split a surrogate pair between two calls.
    if (chunk < left && at[chunk - 1] >= 0xD800 && at[chunk - 1] <= 0xDBFF) --chunk;
    DWORD written = 0;
    if (!::WriteConsoleW(handle, at, chunk, &written, nullptr) || written == 0) return;
    at += written;
    left -= written;
  }
}

void write_file(HANDLE handle, std::string_view text) {
  const char* at = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const DWORD chunk = static_cast<DWORD>(left < (1u << 20) ? left : (1u << 20));
    DWORD written = 0;
    if (!::WriteFile(handle, at, chunk, &written, nullptr) || written == 0) return;
    at += written;
    left -= written;
  }
}

void write_to(DWORD which, std::string_view text) {
  HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  if (is_console(handle)) {
    write_console(handle, text);
  } else {
    write_file(handle, text);
  }
}

}  // namespace

// GetConsoleMode succeeds only for a console handle: a pipe, a file or the null device fail it, and so
// does a missing handle, which is what a program started without a console gets.
bool standard_error_is_terminal() {
  return is_console(::GetStdHandle(STD_ERROR_HANDLE));
}

void write_standard_output(std::string_view text) {
  write_to(STD_OUTPUT_HANDLE, text);
}
void write_standard_error(std::string_view text) {
  write_to(STD_ERROR_HANDLE, text);
}

}  // namespace vornacle::platform

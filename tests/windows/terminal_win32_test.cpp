// The progress line on a console of the test's own, read back from the console's screen.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/terminal.h"

namespace vornacle::test {
namespace {

// The characters of the cursor's row, trailing blanks left out.
std::wstring cursor_row(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(console, &info)) return L"<no screen>";
  std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
  DWORD got = 0;
  ::ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()),
                                COORD{0, info.dwCursorPosition.Y}, &got);
  row.resize(got);
  row.erase(row.find_last_not_of(L' ') + 1);
  return row;
}

// Standard error on a console of its own for the life of the object.
class OwnConsole {
 public:
  OwnConsole() {
    ::FreeConsole();
    if (!::AllocConsole()) return;
    console_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    ::SetStdHandle(STD_ERROR_HANDLE, console_);
  }
  ~OwnConsole() {
    ::SetStdHandle(STD_ERROR_HANDLE, old_error_);
    if (console_ != INVALID_HANDLE_VALUE) ::CloseHandle(console_);
    ::FreeConsole();
  }
  OwnConsole(const OwnConsole&) = delete;
  OwnConsole& operator=(const OwnConsole&) = delete;

  [[nodiscard]] HANDLE handle() const { return console_; }

 private:
  HANDLE old_error_ = ::GetStdHandle(STD_ERROR_HANDLE);
  HANDLE console_ = INVALID_HANDLE_VALUE;
};

// Wine's console host keeps terminal sequences in its screen buffer and hands them to the Unix
// terminal instead of acting on them, so the screen cannot be read back there.
bool under_wine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(ProgressLine, RewritesTheConsoleRowInPlaceWithoutShowingEscapes) {
  if (under_wine()) GTEST_SKIP() << "Wine's console does not act on terminal sequences in its screen buffer";
  const OwnConsole console;
  DWORD mode = 0;
  if (console.handle() == INVALID_HANDLE_VALUE || !::GetConsoleMode(console.handle(), &mode)) {
    GTEST_SKIP() << "no console could be made here";
  }
  // As on a console that has not been switched to terminal sequences.
  const DWORD plain_mode = mode & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  ASSERT_TRUE(::SetConsoleMode(console.handle(), plain_mode));
  ASSERT_TRUE(platform::standard_error_is_terminal());
  {
    platform::ProgressLine line;
    line.show("Scanning\xe2\x80\xa6 12 folders  C:\\code\\app");
    EXPECT_EQ(cursor_row(console.handle()), L"Scanning\u2026 12 folders  C:\\code\\app");
    line.show("Scanning\xe2\x80\xa6 3 folders");
    EXPECT_EQ(cursor_row(console.handle()), L"Scanning\u2026 3 folders");
    line.show({});
    EXPECT_EQ(cursor_row(console.handle()), L"");
  }
  // The console is shared with the shell that started the program: its mode is put back.
  DWORD after = 0;
  ASSERT_TRUE(::GetConsoleMode(console.handle(), &after));
  EXPECT_EQ(after, plain_mode);
}

}  // namespace
}  // namespace vornacle::test

#ifndef NOMINMAX
#define NOMINMAX
#endif
// <windows.h> must come before the other system headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <string_view>

#include "platform/trash.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

namespace {

constexpr std::string_view FAILURE_PREFIX = "The Recycle Bin operation failed: ";

// SHFileOperationW answers with codes of its own (the DE_* values of its documentation), which
// overlap the Win32 codes and mean something else; those of a delete get their own words here.
struct ShellError {
  int code;
  std::string_view text;
};
constexpr ShellError SHELL_ERRORS[] = {
    {0x74, "the path is the root of a drive"},
    {0x75, "the operation was cancelled"},
    {0x78, "access to the path was denied"},
    {0x79, "the path is too long"},
    {0x7C, "the path is not valid"},
    {0x81, "a file name is too long"},
    {0x85, "a file is too large for the Recycle Bin"},
    {0x86, "the path is on a read-only CD"},
    {0x87, "the path is on a read-only DVD"},
    {0x88, "the path is on a writable CD"},
    {0xB7, "a path grew too long during the operation"},
    {0x402, "an unknown error occurred, usually an invalid path"},
    {0x10000, "an unspecified error occurred"},
};

std::string describe(int code) {
  for (const ShellError& error : SHELL_ERRORS) {
    if (error.code == code) {
      char number[16];
      std::snprintf(number, sizeof number, "0x%X", static_cast<unsigned>(code));
      return std::string(error.text) + " (shell error " + number + ")";
    }
  }
  return windows_error_text(static_cast<std::uint32_t>(code));
}

}  // namespace

std::optional<std::string> move_to_trash(const std::filesystem::path& path) {
  // The shell's file operations take neither the extended "\\?\" form nor relative paths, and read
  // a list of paths that ends with an empty one.
  std::wstring list = plain_path(path);
  while (!list.empty() && (list.back() == L'\\' || list.back() == L'/') && list.size() > 3) list.pop_back();
  list.push_back(L'\0');
  list.push_back(L'\0');

  SHFILEOPSTRUCTW operation{};
  operation.hwnd = nullptr;
  operation.wFunc = FO_DELETE;
  operation.pFrom = list.c_str();
  operation.pTo = nullptr;
  operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  const int result = SHFileOperationW(&operation);
  if (result == 0 && !operation.fAnyOperationsAborted) return std::nullopt;
  if (result == 0) return std::string(FAILURE_PREFIX) + "the operation was cancelled";
  return std::string(FAILURE_PREFIX) + describe(result);
}

}  // namespace vornacle::platform

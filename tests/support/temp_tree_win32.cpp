#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "support/temp_tree.h"
#include "support/temp_tree_native.h"

namespace vornacle::test {

namespace fs = std::filesystem;

namespace {

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                      nullptr);
  return out;
}

// Removes the contents of a folder: links (reparse points) are removed as entries, never entered,
// and read-only files lose the attribute that stops their deletion.
void remove_contents(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring full = folder + L"\\" + name;
    const DWORD attributes = entry.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      SetFileAttributesW(full.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    const bool is_folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool is_link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (is_folder) {
      if (!is_link) remove_contents(full);
      RemoveDirectoryW(full.c_str());
    } else {
      DeleteFileW(full.c_str());
    }
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

}  // namespace

namespace native {

fs::path temporary_parent() {
  return fs::temp_directory_path();
}

// Tests write their relative paths with "/"; the tree hands them out in the form Windows itself
// gives, so that a path's text compares equal to what the program prints.
fs::path path_of(std::string_view utf8) {
  return fs::path(wide(utf8)).make_preferred();
}

void remove_tree(const fs::path& root) {
  const std::wstring top = root.wstring();
  SetFileAttributesW(top.c_str(), FILE_ATTRIBUTE_NORMAL);
  remove_contents(top);
  RemoveDirectoryW(top.c_str());
}

void make_sparse(const fs::path& file, std::uint64_t size) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "could not open " << file.string();
    return;
  }
  DWORD returned = 0;
  // A volume without sparse files still gets a file of the right length.
  DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end)) {
    ADD_FAILURE() << "could not grow " << file.string();
  }
  CloseHandle(handle);
}

void make_link(const fs::path& target, const fs::path& at) {
  const fs::path resolved = target.is_absolute() ? target : at.parent_path() / target;
  std::error_code error;
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (fs::is_directory(resolved, error)) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  std::wstring target_text = target.wstring();
  for (wchar_t& unit : target_text) {
    if (unit == L'/') unit = L'\\';
  }
  if (!CreateSymbolicLinkW(at.c_str(), target_text.c_str(), flags)) {
    ADD_FAILURE() << "could not make the link " << at.string() << " (error " << GetLastError() << ")";
  } else if (GetFileAttributesW(at.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // GetFileAttributesW describes the link itself, so even a dangling link is found. Wine reports
    // success and makes nothing: the case cannot be tried here, so it is skipped, saying why. A skip
    // in a helper does not end the test, so the exception that Google Test takes for "already
    // reported" ends it here.
    const std::string reason = "this system reported the link " + at.string() +
                               " made, but made nothing (Wine makes no symbolic links)";
    [&reason] { GTEST_SKIP() << reason; }();
    throw ::testing::AssertionException(
        ::testing::TestPartResult(::testing::TestPartResult::kSkip, __FILE__, __LINE__, reason.c_str()));
  }
}

std::optional<std::string> get_env(const std::string& name) {
  if (const wchar_t* value = _wgetenv(wide(name).c_str())) return narrow(value);
  return std::nullopt;
}

// _wputenv_s keeps the C runtime's copy, which the program reads, and the process environment, which
// child processes inherit, in step. Windows has no empty variables: an empty value unsets.
void set_env(const std::string& name, const std::string& value) {
  _wputenv_s(wide(name).c_str(), wide(value).c_str());
}

void unset_env(const std::string& name) {
  _wputenv_s(wide(name).c_str(), L"");
}

}  // namespace native

void set_age(const fs::path& path, double seconds_ago) {
  FILETIME now_time;
  GetSystemTimePreciseAsFileTime(&now_time);
  ULARGE_INTEGER now;
  now.LowPart = now_time.dwLowDateTime;
  now.HighPart = now_time.dwHighDateTime;
  // FILETIME counts 100-nanosecond ticks.
  const auto ticks = static_cast<long long>(now.QuadPart) - std::llround(seconds_ago * 1e7);
  ULARGE_INTEGER when;
  when.QuadPart = static_cast<ULONGLONG>(ticks);
  FILETIME when_time{when.LowPart, when.HighPart};
  HANDLE handle =
      CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE || !SetFileTime(handle, nullptr, &when_time, &when_time)) {
    ADD_FAILURE() << "could not set the time of " << path.string();
  }
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

// An elevated administrator is the Windows counterpart of root: access checks let it through.
bool running_as_root() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                        elevation.TokenIsElevated;
  CloseHandle(token);
  return elevated;
}

bool running_under_wine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace vornacle::test

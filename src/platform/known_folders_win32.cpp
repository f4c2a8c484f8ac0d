#ifndef NOMINMAX
#define NOMINMAX
#endif
// <windows.h> must come before the other system headers.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
// clang-format on

#include <vector>

#include "platform/known_folders.h"

namespace vornacle::platform {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> shell_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  // KF_FLAG_DONT_VERIFY: a redirected folder that is offline still has its path.
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
  std::optional<fs::path> folder;
  if (SUCCEEDED(result) && path && *path) folder = fs::path(std::wstring(path));
  CoTaskMemFree(path);
  return folder;
}

using GetTempPath2Function = DWORD(WINAPI*)(DWORD, LPWSTR);

std::optional<fs::path> temp_folder() {
  // GetTempPath2W (newer systems) gives a per-user folder even to processes running as SYSTEM;
  // older systems only have GetTempPathW.
  GetTempPath2Function get_temp_path2 = nullptr;
  if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
    get_temp_path2 = reinterpret_cast<GetTempPath2Function>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetTempPath2W")));
  }
  std::vector<wchar_t> buffer(MAX_PATH + 2);
  const DWORD length = get_temp_path2 ? get_temp_path2(static_cast<DWORD>(buffer.size()), buffer.data())
                                      : GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length == 0 || length >= buffer.size()) return std::nullopt;
  return fs::path(std::wstring(buffer.data(), length));
}

}  // namespace

std::optional<fs::path> known_folder(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::Profile:
      return shell_folder(FOLDERID_Profile);
    case KnownFolder::LocalAppData:
      return shell_folder(FOLDERID_LocalAppData);
    case KnownFolder::RoamingAppData:
      return shell_folder(FOLDERID_RoamingAppData);
    case KnownFolder::Downloads:
      return shell_folder(FOLDERID_Downloads);
    case KnownFolder::Desktop:
      return shell_folder(FOLDERID_Desktop);
    case KnownFolder::Temp:
      return temp_folder();
  }
  return std::nullopt;
}

std::optional<fs::path> system_programs_folder() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  UINT length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
  if (length >= buffer.size()) {
    // Too small: the answer is the size needed, terminator included.
    buffer.resize(length);
    length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
  }
  if (length == 0 || length >= buffer.size()) return std::nullopt;
  return fs::path(std::wstring(buffer.data(), length));
}

}  // namespace vornacle::platform

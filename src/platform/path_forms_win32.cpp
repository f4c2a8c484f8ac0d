#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "platform/path_forms.h"
#include "platform/text.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  // No access rights are needed to ask for the final path, and sharing everything keeps the open
  // from getting in anybody's way. Backup semantics let a folder be opened; links are followed.
  HANDLE file =
      CreateFileW(extended_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<std::wstring> final = final_path(file);
  CloseHandle(file);
  if (!final) return std::nullopt;
  return std::filesystem::path(plain_path(*final));
}

int compare_names(NativeView a, NativeView b) {
  const int order =
      CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE);
  // CSTR_LESS_THAN, CSTR_EQUAL and CSTR_GREATER_THAN are 1, 2 and 3.
  if (order == 0) return a.compare(b);
  return order - CSTR_EQUAL;
}

std::optional<std::string_view> byte_text(const std::filesystem::path&) {
  return std::nullopt;
}

std::string program_argument_text(const std::filesystem::path& path) {
  return path_text(path);
}

}  // namespace vornacle::platform

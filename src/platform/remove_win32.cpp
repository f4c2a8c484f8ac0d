#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "platform/remove.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

namespace {

// Bit 29 of a reparse tag: symbolic links and junctions, which are removed as themselves.
constexpr DWORD NAME_SURROGATE_BIT = 0x20000000;

bool is_link(const WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (data.dwReserved0 & NAME_SURROGATE_BIT) != 0;
}

bool is_dot_or_dot_dot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

bool is_gone(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Calls `visit` for every entry of a folder but "." and ".."; false when it cannot be listed.
template <typename Visit>
bool for_each_entry(const std::wstring& folder, Visit visit) {
  const std::wstring pattern = folder + L"\\*";
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    if (!is_dot_or_dot_dot(data.cFileName)) visit(data);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return true;
}

// A link to a folder (a junction, a folder symbolic link) is a folder entry of its own and is removed
// with RemoveDirectoryW, which removes the link and never what it points to.
bool remove_entry(const std::wstring& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveDirectoryW(path.c_str()) != 0;
  return DeleteFileW(path.c_str()) != 0;
}

}  // namespace

std::optional<std::string> remove_file(const std::filesystem::path& path) {
  const std::wstring extended = extended_path(path);
  const DWORD attributes = GetFileAttributesW(extended.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return windows_error_text(GetLastError());
  if (remove_entry(extended, attributes)) return std::nullopt;
  DWORD error = GetLastError();
  // A read-only file refuses DeleteFileW; it is meant to go all the same.
  if (error == ERROR_ACCESS_DENIED && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      SetFileAttributesW(extended.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
    if (remove_entry(extended, attributes & ~FILE_ATTRIBUTE_READONLY)) return std::nullopt;
    error = GetLastError();
  }
  return windows_error_text(error);
}

std::optional<std::string> remove_tree(const std::filesystem::path& path) {
  const std::wstring root = extended_path(path);
  WIN32_FIND_DATAW self{};
  HANDLE find = FindFirstFileExW(root.c_str(), FindExInfoBasic, &self, FindExSearchNameMatch, nullptr, 0);
  const DWORD attributes = GetFileAttributesW(root.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    return windows_error_text(error);
  }
  const bool root_is_link = find != INVALID_HANDLE_VALUE && is_link(self);
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  if (root_is_link || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return remove_file(path);

  DWORD first_error = 0;
  const auto note = [&first_error](DWORD error) {
    if (first_error == 0 && !is_gone(error)) first_error = error;
  };
  // Each folder is taken twice: first to empty it (its subfolders go on the stack above it), then,
  // once they are done, to remove it.
  struct Step {
    std::wstring path;
    bool emptied = false;
  };
  std::vector<Step> stack{{root, false}};
  while (!stack.empty()) {
    Step step = std::move(stack.back());
    stack.pop_back();
    if (step.emptied) {
      if (!RemoveDirectoryW(step.path.c_str())) note(GetLastError());
      continue;
    }
    stack.push_back({step.path, true});
    const bool listed = for_each_entry(step.path, [&](const WIN32_FIND_DATAW& data) {
      const std::wstring child = step.path + L"\\" + data.cFileName;
      if (is_link(data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        if (!remove_entry(child, data.dwFileAttributes)) note(GetLastError());
      } else {
        stack.push_back({child, false});
      }
    });
    if (!listed) note(GetLastError());
  }
  if (first_error == 0) return std::nullopt;
  return windows_error_text(first_error);
}

void make_tree_removable(const std::filesystem::path& path) {
  const auto clear_read_only = [](const std::wstring& entry, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_READONLY)
      SetFileAttributesW(entry.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  };
  const std::wstring root = extended_path(path);
  const DWORD attributes = GetFileAttributesW(root.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
  clear_read_only(root, attributes);
  std::vector<std::wstring> stack{root};
  while (!stack.empty()) {
    const std::wstring folder = std::move(stack.back());
    stack.pop_back();
    (void)for_each_entry(folder, [&](const WIN32_FIND_DATAW& data) {
      if (is_link(data)) return;  // never followed
      const std::wstring child = folder + L"\\" + data.cFileName;
      clear_read_only(child, data.dwFileAttributes);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) stack.push_back(child);
    });
  }
}

}  // namespace vornacle::platform

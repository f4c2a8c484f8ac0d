#include <windows.h>

#include <string>

#include "platform/executable.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

namespace {

// The module's path as the loader knows it; the buffer grows until the whole path fits, up to the
// longest path the system allows.
std::optional<std::wstring> module_file_name() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (buffer.size() <= 32'768) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    // A full buffer means the path was cut (ERROR_INSUFFICIENT_BUFFER).
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> running_executable() {
  const auto module = module_file_name();
  if (!module) return std::nullopt;
  // Opening with no access rights is enough to ask for the final path, and sharing everything keeps
  // it from getting in the way of the renames of an update.
  HANDLE file = CreateFileW(module->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  auto path = final_path(file);
  CloseHandle(file);
  if (!path) return std::nullopt;
  // The usual "C:\..." form when the path is short enough to be used that way: the form people read
  // in messages, and the one std::filesystem takes apart correctly.
  if (path->size() < MAX_PATH) return std::filesystem::path(plain_path(*path));
  return std::filesystem::path(*path);
}

bool start_program(const std::filesystem::path& program) {
  // A Windows path cannot contain a quotation mark, so quoting the whole path is enough.
  std::wstring command_line = L"\"" + program.native() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // No handle is inherited; a console program started from a console program attaches to the same
  // console, so it writes where this one did.
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace vornacle::platform

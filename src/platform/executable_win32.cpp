#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "platform/executable.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

const std::string_view EXECUTABLE_SUFFIX = ".exe";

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

namespace {

// Starts `program` with no arguments and no inherited handle; `environment` is a UTF-16 block for the
// child or nullptr for this process's own.
bool start_with(const std::filesystem::path& program, DWORD flags, wchar_t* environment) {
  // A Windows path cannot contain a quotation mark, so quoting the whole path is enough.
  std::wstring command_line = L"\"" + program.native() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // A console program started from a console program attaches to the same console, so it writes
  // where this one did.
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, flags, environment,
                      nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::wstring replaced_process_name() {
  return std::wstring(REPLACED_PROCESS_VARIABLE.begin(), REPLACED_PROCESS_VARIABLE.end());
}

// This process's environment without the replaced-process variable, with it set to this process's id,
// as the double-NUL-ended block CreateProcessW takes.
std::wstring replacement_environment() {
  const std::wstring prefix = replaced_process_name() + L"=";
  std::wstring block;
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
      const std::wstring_view text(entry);
      if (text.size() >= prefix.size() && _wcsnicmp(entry, prefix.c_str(), prefix.size()) == 0) continue;
      block.append(text);
      block.push_back(L'\0');
    }
    FreeEnvironmentStringsW(strings);
  }
  block += prefix + std::to_wstring(GetCurrentProcessId());
  block.push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

std::optional<ULONGLONG> creation_time(HANDLE process) {
  FILETIME created{}, ended{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return std::nullopt;
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

bool start_program(const std::filesystem::path& program) {
  return start_with(program, 0, nullptr);
}

bool start_replacement(const std::filesystem::path& program) {
  std::wstring environment = replacement_environment();
  // Without a console of its own a console program would get a new one, shown for a moment before
  // it lets it go.
  DWORD attached = 0;
  const DWORD flags =
      CREATE_UNICODE_ENVIRONMENT | (GetConsoleProcessList(&attached, 1) == 0 ? DETACHED_PROCESS : 0);
  return start_with(program, flags, environment.data());
}

void wait_for_replaced_process(std::chrono::milliseconds limit) {
  const std::wstring name = replaced_process_name();
  wchar_t value[16] = {};
  const DWORD length = GetEnvironmentVariableW(name.c_str(), value, 16);
  if (length == 0 || length >= 16) return;
  SetEnvironmentVariableW(name.c_str(), nullptr);
  wchar_t* end = nullptr;
  const unsigned long id = wcstoul(value, &end, 10);
  if (end == value || *end != L'\0' || id == 0) return;
  HANDLE process =
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return;  // it has ended already
  // The old process started this one, so it is the older of the two; a younger one with its id is
  // somebody else's.
  const auto theirs = creation_time(process);
  const auto ours = creation_time(GetCurrentProcess());
  if (theirs && ours && *theirs <= *ours) {
    const auto milliseconds = std::min<long long>(limit.count(), 0x7FFFFFFE);
    WaitForSingleObject(process, static_cast<DWORD>(std::max<long long>(milliseconds, 0)));
  }
  CloseHandle(process);
}

}  // namespace vornacle::platform

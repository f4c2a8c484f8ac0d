#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <string>
#include <system_error>

#include "platform/file_io.h"

namespace vornacle::platform {
namespace {

// Closes a handle when it goes out of scope, unless it was closed before.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  [[nodiscard]] HANDLE get() const { return handle_; }
  [[nodiscard]] bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  [[nodiscard]] bool close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

bool write_all(HANDLE file, std::string_view contents) {
  while (!contents.empty()) {
    const DWORD chunk = contents.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(contents.size());
    DWORD written = 0;
    if (!::WriteFile(file, contents.data(), chunk, &written, nullptr)) return false;
    contents.remove_prefix(written);
  }
  return true;
}

// A name beside the target that no other writer uses at the same time: the process id and a counter
// keep threads and processes apart; CREATE_NEW catches what is left.
std::wstring temporary_name(const std::filesystem::path& folder, const std::filesystem::path& target) {
  static std::atomic<unsigned long long> counter{0};
  const std::wstring name = L"." + target.filename().native() + L"." +
                            std::to_wstring(::GetCurrentProcessId()) + L"-" +
                            std::to_wstring(counter.fetch_add(1)) + L".tmp";
  return (folder / name).native();
}

// Virus scanners and indexers open a freshly written file for a moment and make the replace fail with
// a sharing violation; a few short retries get past them.
bool replace_file(const std::wstring& temporary, const std::filesystem::path& target) {
  constexpr int ATTEMPTS = 5;
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(temporary.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD error = ::GetLastError();
    if (attempt == ATTEMPTS || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED))
      return false;
    ::Sleep(50);
  }
}

bool is_digits(NativeView text) {
  if (text.empty()) return false;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
  }
  return true;
}

}  // namespace

bool is_temporary_name(NativeView name, NativeView target_name) {
  // ".{target}.{process}-{count}.tmp", as temporary_name makes them.
  constexpr NativeView SUFFIX = L".tmp";
  if (name.size() < target_name.size() + 2 + SUFFIX.size() || name.front() != L'.' ||
      name.substr(1, target_name.size()) != target_name || name[1 + target_name.size()] != L'.' ||
      name.substr(name.size() - SUFFIX.size()) != SUFFIX) {
    return false;
  }
  const NativeView numbers =
      name.substr(2 + target_name.size(), name.size() - SUFFIX.size() - 2 - target_name.size());
  const std::size_t dash = numbers.find(L'-');
  return dash != NativeView::npos && is_digits(numbers.substr(0, dash)) &&
         is_digits(numbers.substr(dash + 1));
}

std::optional<std::string> read_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
  // Other readers and a writer that renames over the file may share it while it is read.
  Handle file(::CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return std::nullopt;
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
      static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
    return std::nullopt;
  }

  std::string contents;
  contents.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    if (contents.size() + got > max_bytes) return std::nullopt;
    contents.append(buffer, got);
  }
  return contents;
}

bool write_file_atomically(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path folder = path.parent_path().empty() ? L"." : path.parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  remove_stale_temporaries(path, STALE_TEMPORARY_AGE);

  std::wstring temporary;
  HANDLE created = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && created == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = temporary_name(folder, path);
    created = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
    if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  Handle file(created);
  if (!file.valid()) return false;

  const bool written = write_all(file.get(), contents) && ::FlushFileBuffers(file.get()) != 0;
  const bool closed = file.close();
  if (!written || !closed || !replace_file(temporary, path)) {
    ::DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace vornacle::platform

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/file_io.h"
#include "platform/windows_path.h"

namespace vornacle::platform {
namespace {

// Closes a handle when it goes out of scope, unless it was closed before.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = INVALID_HANDLE_VALUE; }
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

// Virus scanners and indexers open a freshly written file for a moment and make a rename or a removal
// fail with a sharing violation (or a denied access, for a program file still mapped); a few short
// retries get past them. `step` gives false with the thread's last error set.
template <class Step>
bool retry_while_held(int attempts, Step step) {
  for (int attempt = 1;; ++attempt) {
    if (step()) return true;
    const DWORD error = ::GetLastError();
    if (attempt == attempts || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)) {
      ::SetLastError(error);
      return false;
    }
    ::Sleep(50);
  }
}

bool replace_file(const std::wstring& temporary, const std::filesystem::path& target) {
  return retry_while_held(5, [&] {
    return ::MoveFileExW(temporary.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  });
}

// A program file of tens of megabytes takes a scanner longer than a settings file: up to a second.
constexpr int PROGRAM_FILE_ATTEMPTS = 20;

Status failure(bool done) {
  if (done) return {};
  return Failure{windows_error_text(::GetLastError())};
}

bool is_digits(NativeView text) {
  if (text.empty()) return false;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
  }
  return true;
}

// Opens a file on a disk for reading; an invalid handle for anything else (a pipe, a console, a
// device), which is never read. Other readers and a writer that renames over the file may share it
// while it is read.
Handle open_regular_file(const std::filesystem::path& path, std::uint64_t& size) {
  Handle file(::CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return file;
  LARGE_INTEGER length{};
  if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &length) ||
      length.QuadPart < 0) {
    return Handle(INVALID_HANDLE_VALUE);
  }
  size = static_cast<std::uint64_t>(length.QuadPart);
  return file;
}

// Reads from the handle's position until the end or until `limit` bytes have come; none when a read
// fails.
std::optional<std::string> read_up_to(HANDLE file, std::uint64_t expected, std::uint64_t limit) {
  std::string contents;
  contents.reserve(static_cast<std::size_t>(std::min(expected, limit)));
  char buffer[64 * 1024];
  while (contents.size() < limit) {
    const auto wanted = static_cast<DWORD>(std::min<std::uint64_t>(sizeof buffer, limit - contents.size()));
    DWORD got = 0;
    if (!::ReadFile(file, buffer, wanted, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    contents.append(buffer, got);
  }
  return contents;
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
  std::uint64_t size = 0;
  const Handle file = open_regular_file(path, size);
  if (!file.valid() || size > max_bytes) return std::nullopt;
  // One byte past the limit tells a file that grew too large while it was read.
  const std::uint64_t limit = max_bytes == UINT64_MAX ? max_bytes : max_bytes + 1;
  std::optional<std::string> contents = read_up_to(file.get(), size, limit);
  if (contents && contents->size() > max_bytes) return std::nullopt;
  return contents;
}

std::optional<std::string> read_file_end(const std::filesystem::path& path, std::uint64_t max_bytes) {
  std::uint64_t size = 0;
  const Handle file = open_regular_file(path, size);
  if (!file.valid()) return std::nullopt;
  const std::uint64_t start = size > max_bytes ? size - max_bytes : 0;
  LARGE_INTEGER offset{};
  offset.QuadPart = static_cast<LONGLONG>(start);
  if (!::SetFilePointerEx(file.get(), offset, nullptr, FILE_BEGIN)) return std::nullopt;
  return read_up_to(file.get(), size - start, max_bytes);
}

Status write_file_atomically(const std::filesystem::path& path, std::string_view contents) {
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
    if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
      return Failure{windows_error_text(::GetLastError())};
  }
  Handle file(created);
  if (!file.valid()) return Failure{windows_error_text(::GetLastError())};

  const bool written = write_all(file.get(), contents) && ::FlushFileBuffers(file.get()) != 0;
  const DWORD write_error = ::GetLastError();
  const bool closed = file.close();
  const DWORD close_error = ::GetLastError();
  const bool replaced = written && closed && replace_file(temporary, path);
  if (!replaced) {
    const DWORD failed = !written ? write_error : !closed ? close_error : ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    return Failure{windows_error_text(failed)};
  }
  return {};
}

Status write_file(const std::filesystem::path& path, std::string_view contents) {
  Handle file(::CreateFileW(extended_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return failure(false);
  if (!write_all(file.get(), contents)) {
    const DWORD error = ::GetLastError();
    (void)file.close();
    ::SetLastError(error);
    return failure(false);
  }
  return failure(file.close());
}

Status flush_file_to_disk(const std::filesystem::path& path) {
  // The system keeps one cache per file, so any handle with write access flushes what others wrote.
  Handle file(::CreateFileW(extended_path(path).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return failure(false);
  return failure(::FlushFileBuffers(file.get()) != 0);
}

Status rename_file_retrying(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::wstring source = extended_path(from);
  const std::wstring target = extended_path(to);
  return failure(retry_while_held(PROGRAM_FILE_ATTEMPTS, [&] {
    return ::MoveFileExW(source.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }));
}

Status remove_file_retrying(const std::filesystem::path& path) {
  const std::wstring file = extended_path(path);
  return failure(retry_while_held(PROGRAM_FILE_ATTEMPTS, [&] {
    if (::DeleteFileW(file.c_str())) return true;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    ::SetLastError(error);
    return false;
  }));
}

}  // namespace vornacle::platform

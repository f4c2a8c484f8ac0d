#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string_view>
#include <vector>

#include "platform/text.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

namespace {

bool starts_with(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

std::wstring full_path(const std::wstring& path) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  for (int attempt = 0; attempt < 4 && size != 0; ++attempt) {
    std::vector<wchar_t> buffer(size);
    const DWORD written = GetFullPathNameW(path.c_str(), size, buffer.data(), nullptr);
    if (written == 0) break;
    // Success gives the length without the null, too small a buffer the size needed with it:
    // "C:\a" asks for 5 and then writes 4.
    if (written < size) return std::wstring(buffer.data(), written);
    size = written;  // the current folder changed in between; try again with the new size
  }
  return path;
}

}  // namespace

std::wstring extended_path(const std::filesystem::path& path) {
  std::wstring text = path.native();
  if (starts_with(text, L"\\\\?\\") || starts_with(text, L"\\\\.\\") || starts_with(text, L"\\??\\")) {
    return text;
  }
  for (wchar_t& c : text) {
    if (c == L'/') c = L'\\';
  }
  if (text.empty()) return text;
  text = full_path(text);
  // The slash change can turn "//?/C:/a" into an extended path, and full_path can turn NUL into
  // "\\.\NUL"; neither may get a second prefix.
  if (starts_with(text, L"\\\\?\\") || starts_with(text, L"\\\\.\\")) return text;
  if (starts_with(text, L"\\\\")) return L"\\\\?\\UNC\\" + text.substr(2);
  return L"\\\\?\\" + text;
}

std::wstring plain_path(const std::filesystem::path& path) {
  const std::wstring text = extended_path(path);
  // The longer prefix is tested first, since "\\?\UNC\s\x" also matches the shorter one and would
  // become "UNC\s\x".
  if (starts_with(text, L"\\\\?\\UNC\\")) return L"\\\\" + text.substr(8);
  if (starts_with(text, L"\\\\?\\")) return text.substr(4);
  return text;
}

std::optional<std::wstring> final_path(void* handle) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    // Too small a buffer gives the size needed, the terminating null included.
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(length);
  }
  return std::nullopt;
}

std::string wide_text(const std::wstring& wide) {
  return to_text(wide);
}

namespace {

// The message for `code` from the system's table, or from `module`'s own table first when it is given,
// on one line; empty when neither holds one.
std::wstring message_line(HMODULE module, DWORD code) {
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  if (module != nullptr) flags |= FORMAT_MESSAGE_FROM_HMODULE;
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(flags, module, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message;
  if (length != 0 && buffer) message.assign(buffer, length);
  if (buffer) LocalFree(buffer);
  // The messages end with a line break and some hold inner ones; the outcome texts are one line.
  std::wstring line;
  for (wchar_t c : message) {
    if (c == L'\r' || c == L'\n') {
      if (!line.empty() && line.back() != L' ') line.push_back(L' ');
    } else {
      line.push_back(c);
    }
  }
  while (!line.empty() && line.back() == L' ') line.pop_back();
  return line;
}

}  // namespace

std::string windows_error_text(std::uint32_t code) {
  const std::wstring line = message_line(nullptr, code);
  std::string text = line.empty() ? "Unknown error" : wide_text(line);
  return text + " (os error " + std::to_string(code) + ")";
}

std::string module_error_text(const wchar_t* module_name, std::uint32_t code) {
  // A module of the process (the caller has it loaded), or else its file in the system folder opened
  // only for its resources.
  HMODULE module = GetModuleHandleW(module_name);
  HMODULE loaded = nullptr;
  if (module == nullptr) {
    loaded = LoadLibraryExW(module_name, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_SEARCH_SYSTEM32);
    module = loaded;
  }
  std::wstring line = message_line(module, code);
  if (loaded != nullptr) FreeLibrary(loaded);
  const std::string number = "error " + std::to_string(code);
  // The text goes inside a sentence of the caller's, so its own full stop goes.
  if (!line.empty() && line.back() == L'.') line.pop_back();
  if (line.empty()) return number;
  return wide_text(line) + " (" + number + ")";
}

}  // namespace vornacle::platform

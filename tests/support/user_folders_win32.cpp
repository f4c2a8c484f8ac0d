/*
 * Redirects the account's folders by rewriting registry values and environment variables. The
 * constructor saves each registry value before overwriting it, and the destructor writes the saved
 * ones back. Outside Wine the constructor only creates folders, so saved_ and environment_ stay
 * empty and there is nothing to restore.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/user_folders.h"

namespace vornacle::test {

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* SHELL_FOLDERS =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The shell's value names and where each points below the test's folder. Downloads has no name of
// its own in the key, only its known-folder id.
struct ShellFolder {
  const wchar_t* value;
  const wchar_t* below_root;
};
constexpr ShellFolder SHELL_FOLDER_ROWS[] = {
    {L"AppData", L"config"},
    {L"Local AppData", L"local"},
    {L"Desktop", L"home\\Desktop"},
    {L"{374DE290-123F-4565-9164-39C4925E467B}", L"home\\Downloads"},
};

}  // namespace

// One registry value as found: raw bytes with their type, so that it can be written back
// unchanged. existed stays false when the value was absent.
struct UserFolders::Saved {
  std::wstring value;
  bool existed = false;
  DWORD type = REG_EXPAND_SZ;
  std::vector<BYTE> data;
};

namespace {

// Serves both the redirection and the restoring; size is in bytes, not characters. A failure marks
// the test failed without throwing, so the destructor can call it too.
void write_value(const std::wstring& name, DWORD type, const BYTE* data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, SHELL_FOLDERS, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    ADD_FAILURE() << "could not open the user's shell folders";
    return;
  }
  if (RegSetValueExW(key, name.c_str(), 0, type, data, size) != ERROR_SUCCESS) {
    ADD_FAILURE() << "could not point a shell folder into the test's folder";
  }
  RegCloseKey(key);
}

std::unique_ptr<UserFolders::Saved> read_value(const std::wstring& name) {
  auto saved = std::make_unique<UserFolders::Saved>();
  saved->value = name;
  DWORD size = 0;
  // The first call asks only for the size. RRF_NOEXPAND keeps references such as %USERPROFILE% as
  // written; expanded text would be restored as a fixed path.
  if (RegGetValueW(HKEY_CURRENT_USER, SHELL_FOLDERS, name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &saved->type,
                   nullptr, &size) == ERROR_SUCCESS) {
    saved->data.resize(size);
    saved->existed = RegGetValueW(HKEY_CURRENT_USER, SHELL_FOLDERS, name.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                                  &saved->type, saved->data.data(), &size) == ERROR_SUCCESS;
    // The first size may be larger than needed; the second call reports the bytes really stored.
    saved->data.resize(size);
  }
  return saved;
}

}  // namespace

UserFolders::UserFolders(const fs::path& root) {
  for (const char* folder : {"home", "config", "local", "tmp", "bin"}) fs::create_directories(root / folder);
  if (unavailable()) return;
  for (const ShellFolder& row : SHELL_FOLDER_ROWS) {
    const fs::path folder = root / row.below_root;
    fs::create_directories(folder);
    saved_.push_back(read_value(row.value));
    const std::wstring text = folder.wstring();
    // Registry text is stored with its terminator, in bytes: a path of 10 characters takes (10 +
    // 1) * 2 = 22.
    write_value(row.value, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  // ScopedEnv takes UTF-8 text, which path::string() is not on Windows (it uses the ANSI code page).
  const auto set = [this](const char* name, const std::vector<fs::path>& paths) {
    std::string value;
    for (const fs::path& path : paths) {
      const std::u8string text = path.u8string();
      // The separator goes only between paths: two entries a and b give a;b.
      value += (value.empty() ? "" : ";") + std::string(text.begin(), text.end());
    }
    environment_.push_back(std::make_unique<ScopedEnv>(name, value));
  };
  // GetTempPathW takes TMP first, then TEMP.
  set("TMP", {root / "tmp"});
  set("TEMP", {root / "tmp"});
  std::wstring system(MAX_PATH, L'\0');
  // On success the call returns the length without the terminator, so the resize cuts the buffer
  // to the text itself.
  system.resize(GetSystemDirectoryW(system.data(), MAX_PATH));
  std::wstring windows(MAX_PATH, L'\0');
  windows.resize(GetWindowsDirectoryW(windows.data(), MAX_PATH));
  set("PATH", {root / "bin", system, windows});
}

// Only the registry is handled here; the variables come back afterwards, when environment_ is
// destroyed.
UserFolders::~UserFolders() {
  for (const std::unique_ptr<Saved>& saved : saved_) {
    if (saved->existed) {
      write_value(saved->value, saved->type, saved->data.data(), static_cast<DWORD>(saved->data.size()));
    } else {
      // A value that was absent is deleted, since an empty one would not be the earlier state.
      RegDeleteKeyValueW(HKEY_CURRENT_USER, SHELL_FOLDERS, saved->value.c_str());
    }
  }
}

std::optional<std::string> UserFolders::unavailable() {
  if (running_under_wine()) return std::nullopt;
  return "the known folders of a real Windows account are the user's own: a test does not move them "
         "(the tests that need a world of their own run in a Wine prefix)";
}

}  // namespace vornacle::test

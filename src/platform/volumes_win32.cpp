#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "platform/volumes.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

namespace fs = std::filesystem;

namespace {

// A card reader without a card, or a disconnected network drive, would otherwise make the system
// show a "no disk" dialog to whoever is looking. Restored when the object ends.
class QuietErrors {
 public:
  QuietErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_); }
  ~QuietErrors() { SetThreadErrorMode(old_, nullptr); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  DWORD old_ = 0;
};

// The entries of a list of NUL-terminated texts ending in an empty one.
std::vector<std::wstring> split_multi_string(const std::vector<wchar_t>& buffer) {
  std::vector<std::wstring> texts;
  std::size_t at = 0;
  while (at < buffer.size() && buffer[at] != L'\0') {
    std::wstring text(&buffer[at]);
    at += text.size() + 1;
    texts.push_back(std::move(text));
  }
  return texts;
}

// Every path a volume is mounted at: its drive letter root and any folders it is mounted in.
std::vector<std::wstring> mount_paths(const wchar_t* volume_name) {
  DWORD size = MAX_PATH + 1;
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::vector<wchar_t> buffer(size + 1, L'\0');
    DWORD needed = 0;
    if (GetVolumePathNamesForVolumeNameW(volume_name, buffer.data(), size, &needed)) {
      return split_multi_string(buffer);
    }
    if (GetLastError() != ERROR_MORE_DATA) break;
    size = needed;
  }
  return {};
}

Volume describe(const std::wstring& mount) {
  Volume volume;
  volume.mount = fs::path(mount);
  std::vector<wchar_t> name(MAX_PATH + 1, L'\0');
  if (GetVolumeInformationW(mount.c_str(), name.data(), static_cast<DWORD>(name.size()), nullptr, nullptr,
                            nullptr, nullptr, 0)) {
    volume.name = wide_text(std::wstring(name.data()));
  }
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  // The free bytes available to this user (quotas included), not the volume's raw free space.
  if (GetDiskFreeSpaceExW(mount.c_str(), &available, &total, nullptr)) {
    volume.total = total.QuadPart;
    volume.available = available.QuadPart;
  }
  volume.removable = GetDriveTypeW(mount.c_str()) == DRIVE_REMOVABLE;
  return volume;
}

}  // namespace

std::vector<Mount> list_mounts() {
  QuietErrors quiet;
  std::vector<Mount> mounts;
  wchar_t volume_name[MAX_PATH + 1] = {};
  HANDLE find = FindFirstVolumeW(volume_name, MAX_PATH + 1);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      for (const std::wstring& mount : mount_paths(volume_name)) {
        mounts.push_back(Mount{fs::path(mount), {}, false});
      }
    } while (FindNextVolumeW(find, volume_name, MAX_PATH + 1));
    FindVolumeClose(find);
  }
  if (!mounts.empty()) return mounts;
  // Without the volume list (a restricted session), the lettered drives still have their roots.
  DWORD size = GetLogicalDriveStringsW(0, nullptr);
  if (size == 0) return mounts;
  std::vector<wchar_t> buffer(size + 1, L'\0');
  if (GetLogicalDriveStringsW(size, buffer.data()) == 0) return mounts;
  for (const std::wstring& root : split_multi_string(buffer))
    mounts.push_back(Mount{fs::path(root), {}, false});
  return mounts;
}

std::optional<Volume> probe_volume(const Mount& mount) {
  QuietErrors quiet;
  return describe(mount.mount.native());
}

std::vector<ProbedRoot> probe_drive_roots() {
  QuietErrors quiet;
  std::vector<ProbedRoot> roots;
  for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
    const std::wstring root = std::wstring(1, letter) + L":\\";
    if (GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES) {
      roots.push_back(ProbedRoot{fs::path(root), letter == L'C'});
    }
  }
  return roots;
}

}  // namespace vornacle::platform

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cwchar>

#include "platform/folder_listing.h"
#include "platform/links.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

namespace {

// FILETIME counts from 1601-01-01; our ticks count from 1970-01-01, 11,644,473,600 seconds later.
constexpr FileTime EPOCH_DIFFERENCE = 116'444'736'000'000'000;

// Bit 29 of a reparse tag: the reparse point stands for another named entity (symbolic links,
// junctions). Other reparse points (cloud placeholders, deduplicated files) are the things themselves.
constexpr DWORD NAME_SURROGATE_BIT = 0x20000000;

FileTime ticks_of(const FILETIME& time) {
  const auto since_1601 =
      static_cast<FileTime>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return since_1601 - EPOCH_DIFFERENCE;
}

bool is_name_surrogate(DWORD attributes, DWORD tag) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && (tag & NAME_SURROGATE_BIT) != 0;
}

EntryKind kind_of(const WIN32_FIND_DATAW& data) {
  if (is_name_surrogate(data.dwFileAttributes, data.dwReserved0)) return EntryKind::Link;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
  return EntryKind::File;
}

bool is_dot_or_dot_dot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// Whether the path itself is a name-surrogate reparse point. A reparse point whose tag cannot be read
// at all counts as a link, so that nothing unknown is ever entered or followed.
bool path_is_link(const std::wstring& extended, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  HANDLE handle = CreateFileW(extended.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    const bool read = GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info) != 0;
    CloseHandle(handle);
    if (read) return is_name_surrogate(info.FileAttributes, info.ReparseTag);
  }
  // A search for the name itself reports the tag too, without opening the entry.
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileExW(extended.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return true;
  FindClose(find);
  return is_name_surrogate(data.dwFileAttributes, data.dwReserved0);
}

// The attributes of what the path names, links followed; none when that cannot be reached.
std::optional<DWORD> followed_attributes(const std::filesystem::path& path) {
  const std::wstring extended = extended_path(path);
  const DWORD attributes = GetFileAttributesW(extended.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return attributes;
  // GetFileAttributesW describes a link itself; opening it without FILE_FLAG_OPEN_REPARSE_POINT
  // reaches the target, and fails for a dangling link.
  HANDLE handle = CreateFileW(extended.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool read = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!read) return std::nullopt;
  return info.dwFileAttributes;
}

}  // namespace

struct FolderListing::Impl {
  HANDLE find = INVALID_HANDLE_VALUE;
  std::wstring folder;  // extended, for the rare look-up of an entry by name
  WIN32_FIND_DATAW data{};
  // FindFirstFileExW hands out the first entry itself; next() must not skip it.
  bool first_pending = false;
  bool have_entry = false;

  ~Impl() {
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
  }
};

FolderListing::FolderListing(const std::filesystem::path& folder, GivenLink given) : impl_(new Impl) {
  const std::wstring extended = extended_path(folder);
  if (extended.empty()) return;
  if (given == GivenLink::Followed) {
    // The search below goes through a symbolic link or junction to its target.
    const std::optional<DWORD> target = followed_attributes(folder);
    if (!target || (*target & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
  } else {
    const DWORD attributes = GetFileAttributesW(extended.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
    // A link given as the folder is not entered, as on every other system.
    if (path_is_link(extended, attributes)) return;
  }
  impl_->folder = extended;
  std::wstring pattern = extended;
  if (pattern.back() != L'\\') pattern.push_back(L'\\');
  pattern.push_back(L'*');
  impl_->find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &impl_->data, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  impl_->first_pending = impl_->find != INVALID_HANDLE_VALUE;
  open_ = impl_->first_pending;
}

FolderListing::FolderListing(const NativeString& folder, GivenLink given)
    : FolderListing(std::filesystem::path(folder), given) {}

FolderListing::~FolderListing() {
  delete impl_;
}

bool FolderListing::next() {
  if (!open_) return false;
  Impl& impl = *impl_;
  for (;;) {
    if (impl.first_pending) {
      impl.first_pending = false;
    } else if (!FindNextFileW(impl.find, &impl.data)) {
      // ERROR_NO_MORE_FILES at the end; any other error ends the listing as well.
      impl.have_entry = false;
      name_ = nullptr;
      name_length_ = 0;
      return false;
    }
    if (is_dot_or_dot_dot(impl.data.cFileName)) continue;
    impl.have_entry = true;
    name_ = impl.data.cFileName;
    name_length_ = std::wcslen(impl.data.cFileName);
    kind_ = kind_of(impl.data);
    return true;
  }
}

namespace {

std::uint64_t length_of(const WIN32_FIND_DATAW& data) {
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

std::optional<std::uint64_t> FolderListing::length() {
  if (!impl_ || !impl_->have_entry) return std::nullopt;
  return length_of(impl_->data);
}

std::optional<EntryFacts> FolderListing::facts() {
  if (!impl_ || !impl_->have_entry) return std::nullopt;
  return EntryFacts{length_of(impl_->data), ticks_of(impl_->data.ftLastWriteTime)};
}

bool FolderListing::is_mount_point() {
  // A volume mount point is a mount-point reparse point, as a junction is: only its target tells.
  constexpr DWORD TAG_MOUNT_POINT = 0xA0000003U;
  if (!name_ || kind_ != EntryKind::Link || impl_->data.dwReserved0 != TAG_MOUNT_POINT) return false;
  std::wstring path = impl_->folder;
  if (path.back() != L'\\') path.push_back(L'\\');
  path.append(name_, name_length_);
  return platform::is_mount_point(std::filesystem::path(path));
}

bool exists(const std::filesystem::path& path) {
  return followed_attributes(path).has_value();
}

bool is_folder(const std::filesystem::path& path) {
  const std::optional<DWORD> attributes = followed_attributes(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool is_file(const std::filesystem::path& path) {
  const std::optional<DWORD> attributes = followed_attributes(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool is_link(const std::filesystem::path& path) {
  const std::wstring extended = extended_path(path);
  const DWORD attributes = GetFileAttributesW(extended.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && path_is_link(extended, attributes);
}

bool is_real_folder(const std::filesystem::path& path) {
  const std::wstring extended = extended_path(path);
  const DWORD attributes = GetFileAttributesW(extended.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         !path_is_link(extended, attributes);
}

}  // namespace vornacle::platform

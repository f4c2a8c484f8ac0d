#include "platform/parent_chain_win32.h"

#include <cstring>
#include <type_traits>

#include "platform/windows_path.h"

namespace vornacle::platform {

namespace fs = std::filesystem;

namespace {

constexpr DWORD SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD AS_ITSELF = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
constexpr DWORD ABOVE_ACCESS = FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY | SYNCHRONIZE;

bool same_name(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                              TRUE) == CSTR_EQUAL;
}

// The entry the listing of `folder` gives for `name`; false when it has none.
bool find_listed(HANDLE folder, const std::wstring& name, ListedEntry& found) {
  std::vector<ListedEntry> entries;
  if (!list_entries(folder, true, entries)) return false;
  for (ListedEntry& entry : entries) {
    if (same_name(entry.name, name)) {
      found = std::move(entry);
      return true;
    }
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return false;
}

}  // namespace

Handle open_entry(const std::wstring& path, DWORD access) {
  return Handle(CreateFileW(path.c_str(), access, SHARING, nullptr, OPEN_EXISTING, AS_ITSELF, nullptr));
}

bool read_facts(HANDLE handle, Facts& facts) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) return false;
  facts.attributes = info.FileAttributes;
  facts.tag = (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? info.ReparseTag : 0;
  return true;
}

bool is_link(const Facts& facts) {
  return (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(facts.tag);
}

bool is_folder(const Facts& facts) {
  return (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !is_link(facts);
}

bool read_identity(HANDLE handle, Identity& identity) {
  FILE_ID_INFO info{};
  if (!GetFileInformationByHandleEx(handle, FileIdInfo, &info, sizeof info)) return false;
  identity.volume = info.VolumeSerialNumber;
  static_assert(sizeof info.FileId.Identifier == 16);
  std::memcpy(&identity.id_low, info.FileId.Identifier, 8);
  std::memcpy(&identity.id_high, info.FileId.Identifier + 8, 8);
  return true;
}

namespace {

// Whether a listing class is one that this system or file system does not offer.
bool lacks_class(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_FUNCTION ||
         error == ERROR_NOT_SUPPORTED || error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_INVALID_LEVEL;
}

// Reads one listing class through to its end. FILE_ID_EXTD_DIR_INFO carries the whole 128-bit id
// (ReFS has such ids; a Dev Drive is ReFS), FILE_ID_BOTH_DIR_INFO the 64-bit form.
template <class Record>
bool read_listing(HANDLE folder, FILE_INFO_BY_HANDLE_CLASS first, FILE_INFO_BY_HANDLE_CLASS rest, bool again,
                  std::vector<ListedEntry>& entries) {
  // The records are aligned to 8 bytes within the buffer.
  std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));
  while (GetFileInformationByHandleEx(folder, again ? first : rest, buffer.data(),
                                      static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t)))) {
    again = false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    for (std::size_t offset = 0;;) {
      const auto* record = reinterpret_cast<const Record*>(bytes + offset);
      std::wstring name(record->FileName, record->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") {
        ListedEntry entry{std::move(name), 0, 0, record->FileAttributes};
        if constexpr (std::is_same_v<Record, FILE_ID_EXTD_DIR_INFO>) {
          std::memcpy(&entry.id_low, record->FileId.Identifier, 8);
          std::memcpy(&entry.id_high, record->FileId.Identifier + 8, 8);
        } else {
          entry.id_low = static_cast<std::uint64_t>(record->FileId.QuadPart);
        }
        entries.push_back(std::move(entry));
      }
      if (record->NextEntryOffset == 0) break;
      offset += record->NextEntryOffset;
    }
  }
  return GetLastError() == ERROR_NO_MORE_FILES;
}

}  // namespace

bool list_entries(HANDLE folder, bool again, std::vector<ListedEntry>& entries) {
  const std::size_t before = entries.size();
  if (read_listing<FILE_ID_EXTD_DIR_INFO>(folder, FileIdExtdDirectoryRestartInfo, FileIdExtdDirectoryInfo,
                                          again, entries))
    return true;
  // Older systems, some file systems and Wine list only with 64-bit ids; a listing that did not start
  // is read again in that form.
  if (entries.size() != before || !lacks_class(GetLastError())) return false;
  return read_listing<FILE_ID_BOTH_DIR_INFO>(folder, FileIdBothDirectoryRestartInfo, FileIdBothDirectoryInfo,
                                             again, entries);
}

bool is_child(HANDLE child, const Identity& parent, const ListedEntry& listed, Identity& identity) {
  if (!read_identity(child, identity)) return false;
  if (identity.volume == parent.volume && identity.id_low == listed.id_low &&
      identity.id_high == listed.id_high)
    return true;
  SetLastError(LINK_ON_THE_WAY);
  return false;
}

bool listed_entry(const Place& place, ListedEntry& entry) {
  return find_listed(place.parent.get(), place.name, entry);
}

Place open_place(const fs::path& path) {
  Place place;
  place.path = extended_path(path);
  std::wstring& full = place.path;
  // The root: "\\?\C:\", "\\?\UNC\server\share\" or "\\?\Volume{…}\".
  std::size_t start = std::wstring::npos;
  if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    const std::size_t server_end = full.find(L'\\', 8);
    if (server_end != std::wstring::npos) {
      const std::size_t share_end = full.find(L'\\', server_end + 1);
      if (share_end != std::wstring::npos) start = share_end + 1;
    }
  } else if (full.size() > 4) {
    const std::size_t root_end = full.find(L'\\', 4);
    if (root_end != std::wstring::npos) start = root_end + 1;
  }
  while (full.size() > start && full.back() == L'\\') full.pop_back();
  if (start == std::wstring::npos || full.size() <= start) {
    place.error = ERROR_INVALID_PARAMETER;  // a drive or share root itself is never removed
    return place;
  }
  // Each folder from the root down: a folder, no link, and (below the root) the child of the one
  // checked before it. Every failing call is reported with its own error.
  const auto check = [&place](const std::wstring& folder, const std::wstring* name) {
    ListedEntry listed;
    if (name != nullptr && !find_listed(place.parent.get(), *name, listed)) {
      place.error = GetLastError();
      return false;
    }
    Handle handle = open_entry(folder, ABOVE_ACCESS);
    Facts facts;
    Identity identity;
    if (!handle || !read_facts(handle.get(), facts)) {
      place.error = GetLastError();
    } else if (is_link(facts)) {
      place.error = LINK_ON_THE_WAY;
    } else if (!is_folder(facts)) {
      place.error = ERROR_PATH_NOT_FOUND;
    } else if (name != nullptr ? !is_child(handle.get(), place.parent_identity, listed, identity)
                               : !read_identity(handle.get(), identity)) {
      place.error = GetLastError();
    } else {
      place.parent = std::move(handle);
      place.parent_identity = identity;
    }
    return place.error == 0;
  };
  if (!check(full.substr(0, start), nullptr)) return place;
  std::size_t position = start;  // where the next component begins
  for (std::size_t separator = full.find(L'\\', position); separator != std::wstring::npos;
       separator = full.find(L'\\', position)) {
    const std::wstring name = full.substr(position, separator - position);
    if (!check(full.substr(0, separator), &name)) return place;
    position = separator + 1;
  }
  place.name = full.substr(position);
  return place;
}

}  // namespace vornacle::platform

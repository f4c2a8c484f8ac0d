// <windows.h> must come before the other system headers.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>
// clang-format on

#include <string>

#include "support/trash_contents.h"

namespace vornacle::test {

namespace {

// The column of the Recycle Bin folder's details that holds an item's original folder (the first is
// its name, the third the time it was deleted).
constexpr UINT ORIGINAL_LOCATION_COLUMN = 1;

// The shell may return a STRRET in several forms; StrRetToStrW turns it into one allocated string,
// copied and freed here. Failure gives empty text.
std::wstring text_of(STRRET& value, PCUITEMID_CHILD item) {
  PWSTR text = nullptr;
  if (FAILED(StrRetToStrW(&value, item, &text)) || text == nullptr) return {};
  std::wstring copy = text;
  CoTaskMemFree(text);
  return copy;
}

// TRUE asks for a comparison that ignores case, by code unit and not by the user's language.
bool same_text(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                              TRUE) == CSTR_EQUAL;
}

}  // namespace

// Pointers start null, so the cleanup at the end works whichever step of the setup stopped; in
// that case the answer is false.
bool trash_holds(const std::filesystem::path& original) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool found = false;
  IShellFolder* desktop = nullptr;
  PIDLIST_ABSOLUTE bin = nullptr;
  IShellFolder2* folder = nullptr;
  IEnumIDList* items = nullptr;
  // EnumObjects is compared with S_OK because S_FALSE also passes SUCCEEDED but can come without
  // an enumerator.
  if (SUCCEEDED(SHGetDesktopFolder(&desktop)) &&
      SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &bin)) &&
      SUCCEEDED(desktop->BindToObject(bin, nullptr, IID_IShellFolder2, reinterpret_cast<void**>(&folder))) &&
      folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items) == S_OK) {
    const std::wstring name = original.filename().wstring();
    const std::wstring parent = original.parent_path().wstring();
    PITEMID_CHILD item = nullptr;
    while (!found && items->Next(1, &item, nullptr) == S_OK) {
      STRRET shown{};
      SHELLDETAILS location{};
      // Name and original folder must both match: an x deleted from C:\b does not count as C:\a\x.
      // The details are asked for only when the name fits.
      found = SUCCEEDED(folder->GetDisplayNameOf(item, SHGDN_INFOLDER, &shown)) &&
              same_text(text_of(shown, item), name) &&
              SUCCEEDED(folder->GetDetailsOf(item, ORIGINAL_LOCATION_COLUMN, &location)) &&
              same_text(text_of(location.str, item), parent);
      CoTaskMemFree(item);
    }
  }
  if (items != nullptr) items->Release();
  if (folder != nullptr) folder->Release();
  if (bin != nullptr) CoTaskMemFree(bin);
  if (desktop != nullptr) desktop->Release();
  // A successful CoInitializeEx, S_FALSE included, needs its matching call, made after the
  // interfaces are released. When it failed, there is nothing to balance.
  if (SUCCEEDED(com)) CoUninitialize();
  return found;
}

}  // namespace vornacle::test

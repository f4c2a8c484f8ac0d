#ifndef NOMINMAX
#define NOMINMAX
#endif
// <windows.h> must come before the other system headers.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shobjidl.h>
// clang-format on

#include "platform/trash_win32.h"

#include <atomic>
#include <cstdio>
#include <string_view>

#include "platform/parent_chain_win32.h"
#include "platform/remove.h"
#include "platform/trash.h"
#include "platform/windows_path.h"

namespace vornacle::platform {

namespace {

constexpr std::string_view FAILURE_PREFIX = "The Recycle Bin operation failed: ";
constexpr std::string_view NOT_RECYCLABLE =
    "this item can't go to the Recycle Bin (its drive has none, or it is too large for it), so it was "
    "left in place; use permanent delete";
constexpr std::string_view CANCELLED = "the operation was cancelled";

Failure failure(std::string_view reason) {
  return Failure{std::string(FAILURE_PREFIX) + std::string(reason)};
}

// The system's words for an HRESULT: a wrapped Win32 code by its own message, others by theirs when
// the system has one, else by number.
std::string describe_result(HRESULT result) {
  if (HRESULT_FACILITY(result) == FACILITY_WIN32) {
    return windows_error_text(static_cast<std::uint32_t>(HRESULT_CODE(result)));
  }
  const std::string text = windows_error_text(static_cast<std::uint32_t>(result));
  if (!text.starts_with("Unknown error")) return text;
  char number[32];
  std::snprintf(number, sizeof number, "error 0x%08lX", static_cast<unsigned long>(result));
  return number;
}

// SHFileOperationW answers with codes of its own (the DE_* values of its documentation), which
// overlap the Win32 codes and mean something else; those of a delete get their own words here.
struct ShellError {
  int code;
  std::string_view text;
};
constexpr ShellError SHELL_ERRORS[] = {
    {0x74, "the path is the root of a drive"},
    {0x75, "the operation was cancelled"},
    {0x78, "access to the path was denied"},
    {0x79, "the path is too long"},
    {0x7C, "the path is not valid"},
    {0x81, "a file name is too long"},
    {0x85, "a file is too large for the Recycle Bin"},
    {0x86, "the path is on a read-only CD"},
    {0x87, "the path is on a read-only DVD"},
    {0x88, "the path is on a writable CD"},
    {0xB7, "a path grew too long during the operation"},
    {0x402, "an unknown error occurred, usually an invalid path"},
    {0x10000, "an unspecified error occurred"},
};

std::string describe_shell_error(int code) {
  for (const ShellError& error : SHELL_ERRORS) {
    if (error.code == code) {
      char number[16];
      std::snprintf(number, sizeof number, "0x%X", static_cast<unsigned>(code));
      return std::string(error.text) + " (shell error " + number + ")";
    }
  }
  return windows_error_text(static_cast<std::uint32_t>(code));
}

// One reference to a COM object, released at the end of its scope.
template <class Interface>
class Reference {
 public:
  Reference() = default;
  explicit Reference(Interface* object) : object_(object) {}
  ~Reference() {
    if (object_ != nullptr) object_->Release();
  }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;
  Interface* operator->() const { return object_; }
  [[nodiscard]] Interface* get() const { return object_; }
  // For the calls that hand out a new reference.
  void** out() { return reinterpret_cast<void**>(&object_); }

 private:
  Interface* object_ = nullptr;
};

// COM for the calling thread, for as long as the object lives. A thread that already has COM in
// another apartment keeps it; the file operation works in either.
class ComForThisThread {
 public:
  ComForThisThread() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    initialised_ = SUCCEEDED(result);
  }
  ~ComForThisThread() {
    if (initialised_) CoUninitialize();
  }
  ComForThisThread(const ComForThisThread&) = delete;
  ComForThisThread& operator=(const ComForThisThread&) = delete;

 private:
  bool initialised_ = false;
};

// A COM object ends through its own Release, never through a pointer to its interface, which is why
// the interface has no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RecycleOnlySink final : public IFileOperationProgressSink {
 public:
  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IFileOperationProgressSink)) {
      *object = static_cast<IFileOperationProgressSink*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // The one decision: an item that the shell would not recycle is not deleted at all.
  HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) override {
    if ((flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) != 0) return S_OK;
    refused_ = true;
    return E_ABORT;
  }
  // The item's own error, which says more than the operation's.
  HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem*, HRESULT result, IShellItem*) override {
    if (FAILED(result)) delete_error_ = result;
    return S_OK;
  }

  // The rest of the operation is of no interest.
  HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                         IShellItem*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                         IShellItem*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT,
                                        IShellItem*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }

  [[nodiscard]] bool refused() const { return refused_; }
  [[nodiscard]] HRESULT delete_error() const { return delete_error_; }

 private:
  ~RecycleOnlySink() = default;

  std::atomic<ULONG> references_{1};
  bool refused_ = false;
  HRESULT delete_error_ = S_OK;
};
#pragma GCC diagnostic pop

// What became of an attempt through IFileOperation: done, failed with a text, or not possible
// because this system's shell lacks the operation (Wine's is a stub that answers E_NOTIMPL).
struct Attempt {
  bool unavailable = false;
  Status outcome;
};

bool lacks_operation(HRESULT result) {
  return result == E_NOTIMPL || result == REGDB_E_CLASSNOTREG;
}

Attempt failed_attempt(HRESULT result) {
  if (lacks_operation(result)) return Attempt{true, {}};
  return Attempt{false, failure(describe_result(result))};
}

Attempt recycle_with_file_operation(const std::wstring& path) {
  Reference<IFileOperation> operation;
  HRESULT result =
      CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_IFileOperation, operation.out());
  if (FAILED(result)) return failed_attempt(result);
  // FOF_ALLOWUNDO asks for the Recycle Bin on every version, FOFX_RECYCLEONDELETE on the newer ones;
  // no dialog of any kind may appear, and the first failure ends the operation.
  result = operation->SetOperationFlags(FOF_ALLOWUNDO | FOFX_RECYCLEONDELETE | FOF_NOCONFIRMATION |
                                        FOF_SILENT | FOF_NOERRORUI | FOFX_EARLYFAILURE);
  if (FAILED(result)) return failed_attempt(result);

  Reference<IShellItem> item;
  result = SHCreateItemFromParsingName(path.c_str(), nullptr, IID_IShellItem, item.out());
  if (FAILED(result)) return Attempt{false, failure(describe_result(result))};

  // Without the sink nothing would stop the shell from deleting for good, so the operation never
  // runs without it.
  Reference<IFileOperationProgressSink> sink(make_recycle_only_sink());
  DWORD cookie = 0;
  result = operation->Advise(sink.get(), &cookie);
  if (FAILED(result)) return failed_attempt(result);
  result = operation->DeleteItem(item.get(), nullptr);
  if (SUCCEEDED(result)) result = operation->PerformOperations();
  BOOL aborted = FALSE;
  const bool asked = SUCCEEDED(operation->GetAnyOperationsAborted(&aborted));
  operation->Unadvise(cookie);

  const auto& decisions = *static_cast<RecycleOnlySink*>(sink.get());
  if (decisions.refused()) return Attempt{false, failure(NOT_RECYCLABLE)};
  if (FAILED(decisions.delete_error()))
    return Attempt{false, failure(describe_result(decisions.delete_error()))};
  if (FAILED(result)) return failed_attempt(result);
  if (asked && aborted) return Attempt{false, failure(CANCELLED)};
  return Attempt{};
}

// For a shell without IFileOperation. SHFileOperationW deletes for good whatever it cannot recycle,
// without a word when told not to confirm, so it is used only when the shell knows a Recycle Bin for
// the item's drive, and with the warning that stops a deletion for good instead of doing it.
Status recycle_with_shell_operation(const std::wstring& path) {
  // For a path that is not there the older operation opens a dialog, Wine's even when told to show
  // none, and waits for someone to close it: on a desktop nobody watches the clear would never end.
  // Such a path fails here instead, in the system's words (the attributes are the link's own, so a
  // dangling link still goes to the bin).
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return failure(windows_error_text(static_cast<std::uint32_t>(GetLastError())));
  }
  SHQUERYRBINFO bin{};
  bin.cbSize = sizeof bin;
  if (FAILED(SHQueryRecycleBinW(path.c_str(), &bin))) return failure(NOT_RECYCLABLE);

  // A list of paths that ends with an empty one.
  std::wstring list = path;
  list.push_back(L'\0');
  list.push_back(L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.hwnd = nullptr;
  operation.wFunc = FO_DELETE;
  operation.pFrom = list.c_str();
  operation.pTo = nullptr;
  operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT | FOF_WANTNUKEWARNING;
  const int result = SHFileOperationW(&operation);
  if (result != 0) return failure(describe_shell_error(result));
  // With no one asked to confirm, the one thing that aborts the operation is the warning before a
  // deletion for good.
  if (operation.fAnyOperationsAborted) return failure(NOT_RECYCLABLE);
  return {};
}

}  // namespace

IFileOperationProgressSink* make_recycle_only_sink() {
  return new RecycleOnlySink();
}

std::optional<std::string> sink_refusal(IFileOperationProgressSink* sink) {
  if (static_cast<RecycleOnlySink*>(sink)->refused()) return std::string(NOT_RECYCLABLE);
  return std::nullopt;
}

Status move_to_trash(const std::filesystem::path& path) {
  // The shell is given the path as text and follows any link on the way. So just before it is
  // called, every folder above the item is checked by handle (none may be a link, each the child of
  // the one before), and an item that a volume is mounted in stays where it is: the shell would
  // carry the volume's contents along.
  {
    const Place place = open_place(path);
    if (place.error != 0) return failure(windows_error_text(place.error));
    if (const std::optional<std::filesystem::path> mount = find_mount_point_in(place))
      return failure(mount_point_text(*mount));
  }

  // The shell's file operations take neither the extended "\\?\" form nor relative paths.
  std::wstring plain = plain_path(path);
  while (!plain.empty() && (plain.back() == L'\\' || plain.back() == L'/') && plain.size() > 3)
    plain.pop_back();

  const ComForThisThread com;
  Attempt attempt = recycle_with_file_operation(plain);
  if (!attempt.unavailable) return std::move(attempt.outcome);
  return recycle_with_shell_operation(plain);
}

}  // namespace vornacle::platform

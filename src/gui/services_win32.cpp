// Desktop services on Windows: the AppsUseLightTheme registry value for the appearance, the shell's
// folder dialog (several folders), Explorer with the item selected, the shell's handler for a web or
// mail address, the tray icon's balloon for notifications, and the display adapters. The clipboard is Qt's,
// which is the system's own here.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h leaves the shell's API out under WIN32_LEAN_AND_MEAN.
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
// The display adapters, for the surface choice.
#include <dxgi.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "gui/app.h"
#include "gui/services.h"
#include "gui/tray.h"

namespace vornacle::gui {

namespace {

// HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize\AppsUseLightTheme: 0 is dark.
Appearance registry_appearance() {
  DWORD value = 1;
  DWORD size = sizeof value;
  const LSTATUS rc =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  return rc == ERROR_SUCCESS && value == 0 ? Appearance::Dark : Appearance::Light;
}

// Windows broadcasts WM_SETTINGCHANGE with "ImmersiveColorSet" when the app theme changes.
class AppearanceWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit AppearanceWatch(App& app) : app_(app) {
    app_.set_appearance(registry_appearance());
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~AppearanceWatch() override {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "windows_generic_MSG" || message == nullptr) return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
        lstrcmpW(reinterpret_cast<LPCWSTR>(msg->lParam), L"ImmersiveColorSet") == 0) {
      app_.set_appearance(registry_appearance());
    }
    return false;
  }

 private:
  App& app_;
};

template <class T>
struct ComPtr {
  T* p = nullptr;
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p != nullptr) p->Release();
  }
  T** out() { return &p; }
  T* operator->() const { return p; }
};

std::wstring wide(const std::filesystem::path& p) {
  return p.wstring();
}

std::vector<std::filesystem::path> show_folder_dialog(HWND owner, const std::filesystem::path& start) {
  std::vector<std::filesystem::path> out;
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  {
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.out())))) {
      if (SUCCEEDED(init)) CoUninitialize();
      return out;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_ALLOWMULTISELECT | FOS_FORCEFILESYSTEM |
                       FOS_PATHMUSTEXIST);
    dialog->SetOkButtonLabel(L"Choose");
    if (!start.empty()) {
      ComPtr<IShellItem> folder;
      if (SUCCEEDED(SHCreateItemFromParsingName(wide(start).c_str(), nullptr, IID_PPV_ARGS(folder.out())))) {
        dialog->SetFolder(folder.p);
      }
    }
    if (SUCCEEDED(dialog->Show(owner))) {
      ComPtr<IShellItemArray> results;
      if (SUCCEEDED(dialog->GetResults(results.out()))) {
        DWORD count = 0;
        results->GetCount(&count);
        for (DWORD i = 0; i < count; ++i) {
          ComPtr<IShellItem> item;
          if (FAILED(results->GetItemAt(i, item.out()))) continue;
          PWSTR name = nullptr;
          if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) && name != nullptr) {
            out.emplace_back(std::wstring(name));
            CoTaskMemFree(name);
          }
        }
      }
    }
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return out;
}

}  // namespace

std::unique_ptr<QObject> watch_appearance(App& app) {
  return std::make_unique<AppearanceWatch>(app);
}

void pick_folders(Window* window, const std::filesystem::path& start,
                  std::function<void(std::vector<std::filesystem::path>)> chosen) {
  QWidget* parent = dialog_parent(window);
  const HWND owner = parent != nullptr ? reinterpret_cast<HWND>(parent->winId()) : nullptr;
  // The shell's dialog runs its own modal loop; starting it from a posted step lets this call return at
  // once, as on the other platforms.
  App::post([owner, start, chosen = std::move(chosen)] { chosen(show_folder_dialog(owner, start)); });
}

void reveal_path(const std::filesystem::path& path) {
  const std::wstring target = wide(path);
  PIDLIST_ABSOLUTE pidl = nullptr;
  if (SUCCEEDED(SHParseDisplayName(target.c_str(), nullptr, &pidl, 0, nullptr)) && pidl != nullptr) {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const HRESULT shown = SHOpenFolderAndSelectItems(pidl, 0, nullptr, 0);
    CoTaskMemFree(pidl);
    if (SUCCEEDED(init)) CoUninitialize();
    if (SUCCEEDED(shown)) return;
  }
  // Explorer's own switch selects the item; the path is quoted as one argument.
  const std::wstring args = L"/select,\"" + target + L"\"";
  const auto rc = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", L"explorer.exe", args.c_str(), nullptr, SW_SHOWNORMAL));
  if (rc <= 32)
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdWString(path.parent_path().wstring())));
}

bool open_url(const std::string& url) {
  // Only web and mail addresses: the shell would run a program or open a document given as a path.
  const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  if (!parsed.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http") &&
                            scheme != QLatin1String("mailto"))) {
    return false;
  }
  const std::wstring address = parsed.toString(QUrl::FullyEncoded).toStdWString();
  const auto rc = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return rc > 32;
}

bool has_graphics_adapter() {
  // Loaded here rather than linked: the program asks once, at start.
  const HMODULE dxgi = LoadLibraryW(L"dxgi.dll");
  if (dxgi == nullptr) return true;
  using CreateFactory = HRESULT(WINAPI*)(REFIID, void**);
  const auto create =
      reinterpret_cast<CreateFactory>(reinterpret_cast<void*>(GetProcAddress(dxgi, "CreateDXGIFactory1")));
  IDXGIFactory1* factory = nullptr;
  if (create == nullptr || FAILED(create(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory)))) {
    FreeLibrary(dxgi);
    return true;
  }
  // The Microsoft Basic Render Driver draws on the processor; it is the adapter with these numbers.
  constexpr UINT BASIC_RENDER_VENDOR = 0x1414;
  constexpr UINT BASIC_RENDER_DEVICE = 0x8c;
  bool found = false;
  IDXGIAdapter1* adapter = nullptr;
  for (UINT i = 0; !found && factory->EnumAdapters1(i, &adapter) != DXGI_ERROR_NOT_FOUND; ++i) {
    DXGI_ADAPTER_DESC1 description{};
    if (SUCCEEDED(adapter->GetDesc1(&description))) {
      const bool basic =
          description.VendorId == BASIC_RENDER_VENDOR && description.DeviceId == BASIC_RENDER_DEVICE;
      found = !basic && (description.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) == 0;
    }
    adapter->Release();
  }
  factory->Release();
  FreeLibrary(dxgi);
  return found;
}

bool notify(const std::string& title, const std::string& body, const std::string& app_name) {
  (void)app_name;  // the balloon shows the icon's own application
  if (!TrayIcon::available()) return false;
  App::post([title, body] {
    if (TrayIcon* icon = TrayIcon::current()) icon->show_message(title, body);
  });
  return true;
}

bool tray_host_silent(std::chrono::milliseconds /*limit*/) {
  return false;
}

}  // namespace vornacle::gui

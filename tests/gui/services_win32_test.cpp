// The Windows desktop services: the appearance from the AppsUseLightTheme value and its live change,
// the shell's folder dialog, the notification-area icon, and which addresses are handed to the shell.
#include <windows.h>
// windows.h leaves the shell's API out under WIN32_LEAN_AND_MEAN.
#include <gtest/gtest.h>
#include <shellapi.h>

#include <QGuiApplication>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "gui/app.h"
#include "gui/image.h"
#include "gui/services.h"
#include "gui/tray.h"
#include "support/event_loop.h"
#include "support/temp_tree.h"

namespace vornacle::gui {
namespace {

using test_support::spin_until;

using namespace std::chrono_literals;

constexpr const wchar_t* PERSONALIZE = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Sets AppsUseLightTheme for the life of the object and puts the old value (or none) back after.
class ThemeSetting {
 public:
  ThemeSetting() {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, PERSONALIZE, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value,
                     &size) == ERROR_SUCCESS) {
      had_value_ = true;
      old_value_ = value;
    }
  }
  ~ThemeSetting() {
    if (had_value_) {
      set(old_value_ != 0);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, PERSONALIZE, L"AppsUseLightTheme");
    }
  }
  ThemeSetting(const ThemeSetting&) = delete;
  ThemeSetting& operator=(const ThemeSetting&) = delete;

  static bool set(bool light) {
    const DWORD value = light ? 1 : 0;
    return RegSetKeyValueW(HKEY_CURRENT_USER, PERSONALIZE, L"AppsUseLightTheme", REG_DWORD, &value,
                           sizeof value) == ERROR_SUCCESS;
  }

 private:
  bool had_value_ = false;
  DWORD old_value_ = 0;
};

// What Windows does when the app theme changes: WM_SETTINGCHANGE with "ImmersiveColorSet" to every
// top-level window, here to one of this program's.
void announce_theme_change(QWidget& window) {
  static const wchar_t* const area = L"ImmersiveColorSet";
  SendMessageW(reinterpret_cast<HWND>(window.winId()), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area));
}

class ServicesOnWindows : public testing::Test {
 protected:
  int argc = 1;
  char name[8] = "tests";
  char* argv[2] = {name, nullptr};
};

TEST_F(ServicesOnWindows, TheAppearanceFollowsAppsUseLightThemeLive) {
  if (QGuiApplication::platformName() != QLatin1String("windows")) {
    GTEST_SKIP() << "the change is told to native windows, which the Windows platform makes";
  }
  ThemeSetting restore;
  ASSERT_TRUE(ThemeSetting::set(false));
  App app(argc, argv);
  EXPECT_EQ(app.appearance(), Appearance::Dark);
  std::vector<Appearance> seen;
  app.on_appearance_changed([&](Appearance appearance) { seen.push_back(appearance); });

  QWidget window;
  window.resize(200, 100);
  window.show();
  ASSERT_TRUE(ThemeSetting::set(true));
  announce_theme_change(window);
  ASSERT_TRUE(spin_until([&] { return app.appearance() == Appearance::Light; }));
  ASSERT_TRUE(ThemeSetting::set(false));
  announce_theme_change(window);
  ASSERT_TRUE(spin_until([&] { return app.appearance() == Appearance::Dark; }));
  EXPECT_EQ(seen, (std::vector<Appearance>{Appearance::Light, Appearance::Dark}));
}

// The first top-level window of this process for which `wanted` holds, or none.
template <class F>
HWND find_window(F wanted) {
  struct Search {
    F& wanted;
    HWND found = nullptr;
  } search{wanted};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto& into = *reinterpret_cast<Search*>(parameter);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != GetCurrentProcessId() || !into.wanted(window)) return TRUE;
        into.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The shell's folder dialog, once it shows.
HWND find_dialog() {
  return find_window([](HWND window) {
    wchar_t type[16] = {};
    GetClassNameW(window, type, 16);
    return IsWindowVisible(window) && lstrcmpW(type, L"#32770") == 0;
  });
}

// The hidden window through which the notification area reports clicks on this program's icon.
HWND find_tray_message_window() {
  return find_window([](HWND window) {
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    return lstrcmpW(title, L"QTrayIconMessageWindow") == 0;
  });
}

TEST_F(ServicesOnWindows, TheFolderDialogReturnsAtOnceAndCancellingChoosesNothing) {
  if (QGuiApplication::platformName() != QLatin1String("windows")) {
    GTEST_SKIP() << "the shell's folder dialog needs a desktop (the Windows platform on a display)";
  }
  App app(argc, argv);
  test::TempTree tree;
  tree.folder("alpha");
  std::optional<std::vector<std::filesystem::path>> chosen;
  pick_folders(nullptr, tree.root(), [&](std::vector<std::filesystem::path> f) { chosen = std::move(f); });
  EXPECT_FALSE(chosen) << "the picker returns before the dialog is answered";
  // The dialog runs its own modal loop on this thread; another thread closes it like the Cancel button.
  std::atomic<bool> cancelled{false};
  std::thread closer([&] {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (HWND dialog = find_dialog()) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        cancelled = true;
        return;
      }
      std::this_thread::sleep_for(50ms);
    }
  });
  const bool answered = spin_until([&] { return chosen.has_value(); }, 30s);
  closer.join();
  EXPECT_TRUE(cancelled) << "no folder dialog appeared";
  ASSERT_TRUE(answered);
  EXPECT_TRUE(chosen->empty());
}

TEST_F(ServicesOnWindows, TheTrayIconSitsInTheNotificationAreaAndReportsClicks) {
  if (QGuiApplication::platformName() != QLatin1String("windows")) {
    GTEST_SKIP() << "the notification area needs the Windows platform";
  }
  App app(argc, argv);
  ASSERT_TRUE(TrayIcon::available());
  const auto pixels = decode_png_rgba(embedded_asset("tray.png"));
  ASSERT_TRUE(pixels);
  auto menu = std::make_unique<TrayMenu>();
  menu->add_item("Open Vornacle");
  auto icon = TrayIcon::create(*pixels, "Vornacle", std::move(menu));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(TrayIcon::current(), icon.get());
  icon->set_tooltip("Vornacle · C: 91% full");

  // What the shell sends the icon's window (the version 4 protocol): the event in the low word of
  // lParam, the icon's number in the high word.
  const HWND window = find_tray_message_window();
  ASSERT_NE(window, nullptr);
  constexpr UINT callback = WM_APP + 101;
  for (const UINT event : {UINT{NIN_SELECT}, UINT{WM_LBUTTONDBLCLK}, UINT{WM_MBUTTONUP}}) {
    SendMessageW(window, callback, 0, MAKELPARAM(event, 0));
  }
  const auto events = icon->take_events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, TrayIconEvent::Kind::Click);
  EXPECT_EQ(events[0].button, MouseButton::Left);
  EXPECT_EQ(events[1].kind, TrayIconEvent::Kind::DoubleClick);
  EXPECT_EQ(events[2].button, MouseButton::Middle);

  // The notification is the icon's balloon.
  EXPECT_TRUE(notify("Drive C: is almost full", "4.2 GB free of 256 GB.", "Vornacle"));
  icon.reset();
  EXPECT_EQ(TrayIcon::current(), nullptr);
}

TEST(TrayOnWindows, TheBalloonAppearsOnTheDesktop) {
  GTEST_SKIP() << "Wine's notification area takes the balloon but shows no toast a test can read; "
                  "neither has it a tray host whose menu a test can open";
}

TEST(OpenUrlOnWindows, OnlyWebAndMailAddressesReachTheShell) {
  // A path or another scheme would have the shell start a program or open a document.
  for (const char* refused : {"C:\\Windows\\notepad.exe", "file:///C:/Windows/notepad.exe", "notepad.exe",
                              "javascript:alert(1)", "ms-settings:display", ""}) {
    EXPECT_FALSE(open_url(refused)) << refused;
  }
}

}  // namespace
}  // namespace vornacle::gui

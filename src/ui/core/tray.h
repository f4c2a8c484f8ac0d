#pragma once
// The tray icon with its menu, the tray loop that polls it every 250 ms, and the low-space warnings:
// 5 s after the loop starts and then every 900 s it reads the drives, writes the fullest internal
// drive into the menu's status line and the tooltip, and, while the menu's warn item is checked, sends
// a desktop notification for each internal drive under a tenth free, at most once a day per drive.
//
// The loop reaches the clock, the drive list, the notifications and the application through a
// `TrayWorld`, so that tests can run it on a clock and a drive list of their own.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "auto/settings.h"
#include "gui/app.h"
#include "gui/tray.h"
#include "scanner/drives.h"

namespace vornacle::ui {

// One thing asked for through the tray.
struct TrayCommand {
  enum class Kind : std::uint8_t { Open, ScanAllDrives, DiskAlerts, Quit };
  Kind kind = Kind::Open;
  bool checked = false;  // DiskAlerts: the warn item's check mark when the event was taken
  friend bool operator==(const TrayCommand&, const TrayCommand&) = default;
};

using TrayClock = std::chrono::steady_clock;

// When each drive (by mount path) was last warned about; lives as long as the loop, never pruned.
using DriveAlerts = std::unordered_map<std::string, TrayClock::time_point>;

inline constexpr std::chrono::milliseconds TRAY_POLL{250};
inline constexpr std::chrono::seconds FIRST_DRIVE_CHECK{5};
inline constexpr std::chrono::seconds DRIVE_CHECK_PERIOD{900};
inline constexpr std::chrono::seconds WARNING_PERIOD{86400};

// The drive's free share as a whole percentage, the fraction dropped.
[[nodiscard]] std::uint64_t free_percent(const scanner::Drive& drive);
// Less than a tenth of the drive is free.
[[nodiscard]] bool is_low_on_space(const scanner::Drive& drive);
// "C: · 41.00 GB free (8%)".
[[nodiscard]] std::string tray_status_text(const scanner::Drive& drive);
// The notification for a drive low on space.
struct LowDriveNotice {
  std::string title;  // "C: is almost full"
  std::string body;   // "Only 4.20 GB free (3%). Open Vornacle to clear build folders and caches."
};
[[nodiscard]] LowDriveNotice low_drive_notice(const scanner::Drive& drive);
// The body of one notification thread: sends it and drops the outcome.
void notify_low_drive(std::string title, std::string body);
// Sends the notification from a detached thread of its own, so a slow service never stalls the loop.
void start_low_drive_notification(const LowDriveNotice& notice);
// The warn item was toggled: the saved settings, read afresh, take its state (the main window's copy is
// not touched).
void save_disk_alerts_setting(bool on);

// What the loop uses of the world around it.
struct TrayWorld {
  std::function<TrayClock::time_point()> now = [] { return TrayClock::now(); };
  // Reads the drive list off the UI thread and hands it back on the UI thread.
  std::function<void(std::function<void(std::vector<scanner::Drive>)>)> fetch_drives;
  // Starts a notification (on a thread of its own).
  std::function<void(const LowDriveNotice&)> notify;
  // The icon's events since the last call, and its tooltip.
  std::function<std::vector<gui::TrayIconEvent>()> take_icon_events = [] {
    return std::vector<gui::TrayIconEvent>();
  };
  std::function<void(const std::string&)> set_tooltip = [](const std::string&) {};
  // The application: open the main window (scanning every drive when asked), quit.
  std::function<void(bool scan)> open_main_window;
  std::function<void()> quit;
  // Writes the warn item's state into the saved settings.
  std::function<void(bool)> save_disk_alerts;
};

// The menu's items, in menu order.
struct TrayItems {
  gui::TrayItemId open = 0;
  gui::TrayItemId scan = 0;
  gui::TrayItemId status = 0;
  gui::TrayItemId warn = 0;
  gui::TrayItemId quit = 0;
};

// "Open Vornacle", "Scan all drives", separator, the status line, the warn check item, separator,
// "Quit Vornacle".
[[nodiscard]] TrayItems build_tray_menu(gui::TrayMenu& menu, bool disk_alerts);

// The loop's state and one pass of it. Runs on the UI thread.
class TrayLoop {
 public:
  // `menu` is the tray icon's menu (it outlives the loop). The first drive check is due 5 s from now.
  TrayLoop(gui::TrayMenu& menu, TrayItems items, TrayWorld world);
  ~TrayLoop();
  TrayLoop(const TrayLoop&) = delete;
  TrayLoop& operator=(const TrayLoop&) = delete;

  // One pass after the 250 ms wait: the menu's events, then the icon's, handled in that order; then
  // the drive check when it is due. False once Quit was handled: the loop has ended.
  bool pass();
  // The commands of the pending events (menu first, then icon), without handling them.
  [[nodiscard]] std::vector<TrayCommand> take_commands();
  // Applies the drive list of a check: status line, tooltip and warnings.
  void check_drives(const std::vector<scanner::Drive>& drives);

  [[nodiscard]] bool ended() const { return ended_; }
  [[nodiscard]] bool fetching() const { return fetching_; }
  [[nodiscard]] const DriveAlerts& alerts() const { return alerts_; }
  [[nodiscard]] TrayClock::time_point next_check() const { return next_check_; }

 private:
  gui::TrayMenu& menu_;
  TrayItems items_;
  TrayWorld world_;
  DriveAlerts alerts_;
  TrayClock::time_point next_check_;
  bool fetching_ = false;
  bool ended_ = false;
  // The loop may be released while a drive list is on its way.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the tray icon and its menu from `settings` and starts the tray loop on the application's
// timers. False when the tray is off in the settings or cannot be made here (no tray host, no icon);
// then nothing is shown and closing the window ends the program.
[[nodiscard]] bool build_tray(gui::App& app, const autoclean::Settings& settings);
// The same at window start, without holding the first frame: when the tray is on, the tray host is
// asked off the UI thread (gui::tray_host_silent) and the tray is built on the UI thread once it has
// answered. `built` learns on the UI thread whether a tray exists (at once when the tray is off).
void start_tray(gui::App& app, const autoclean::Settings& settings, std::function<void(bool)> built);

}  // namespace vornacle::ui

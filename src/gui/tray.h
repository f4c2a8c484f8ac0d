#pragma once
// The tray icon and its menu. Menu and icon events are queued and read by polling, so that one UI task
// can own the icon and react to it at its own pace.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/element.h"
#include "gui/image.h"

class QMenu;
class QAction;
class QSystemTrayIcon;

namespace vornacle::gui {

using TrayItemId = std::uint32_t;

struct TrayMenuEvent {
  TrayItemId id = 0;
};

struct TrayIconEvent {
  enum class Kind : std::uint8_t { Click, DoubleClick };
  enum class State : std::uint8_t { Down, Up };
  Kind kind = Kind::Click;
  MouseButton button = MouseButton::Left;
  State state = State::Up;
};

// The menu of a tray icon: items, check items and separators in the order added.
class TrayMenu {
 public:
  TrayMenu();
  ~TrayMenu();
  TrayMenu(const TrayMenu&) = delete;
  TrayMenu& operator=(const TrayMenu&) = delete;

  TrayItemId add_item(const std::string& text, bool enabled = true);
  // A check item: the menu flips its mark when it is chosen.
  TrayItemId add_check_item(const std::string& text, bool checked, bool enabled = true);
  void add_separator();
  void set_enabled(TrayItemId id, bool enabled);
  void set_text(TrayItemId id, const std::string& text);
  [[nodiscard]] std::string text(TrayItemId id) const;
  [[nodiscard]] bool enabled(TrayItemId id) const;
  [[nodiscard]] bool checked(TrayItemId id) const;
  // Chooses an item as a click in the menu would (for tests and keyboard use).
  void trigger(TrayItemId id);
  // The menu events since the last call, in arrival order.
  [[nodiscard]] std::vector<TrayMenuEvent> take_events();
  [[nodiscard]] std::size_t size() const { return actions_.size(); }
  [[nodiscard]] QMenu* menu() const { return menu_.get(); }

 private:
  QAction* action(TrayItemId id) const;
  std::unique_ptr<QMenu> menu_;
  std::vector<QAction*> actions_;  // by id - 1; separators included
  std::shared_ptr<std::vector<TrayMenuEvent>> events_;
};

// How long the tray host may take to answer whether it is there.
inline constexpr std::chrono::milliseconds TRAY_HOST_LIMIT{2000};

// Whether the desktop's tray host is registered but does not answer within `limit`. Qt asks the host
// with blocking calls and the bus's default wait (25 s), so a host that owns its name and never answers
// would hold whichever thread asked; this asks with a limit of its own first. Linux: the
// status-notifier watcher on the session bus. Windows: never (its notification area is no service to
// wait for). Any thread may ask.
[[nodiscard]] bool tray_host_silent(std::chrono::milliseconds limit);

// A tray icon with a tooltip and a menu; removed when dropped.
class TrayIcon {
 public:
  // Whether the desktop has a tray host that can show an icon; false for a host that does not answer
  // within TRAY_HOST_LIMIT.
  [[nodiscard]] static bool available();
  // The icon from RGBA pixels; nothing when there is no tray host or the pixels are not an image.
  [[nodiscard]] static std::unique_ptr<TrayIcon> create(const RgbaPixels& pixels, const std::string& tooltip,
                                                        std::unique_ptr<TrayMenu> menu);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  void set_tooltip(const std::string& tooltip);
  [[nodiscard]] TrayMenu& menu() { return *menu_; }
  // The icon events since the last call, in arrival order.
  [[nodiscard]] std::vector<TrayIconEvent> take_events();
  // A balloon message from the icon (the notification on Windows).
  void show_message(const std::string& title, const std::string& body);
  // The icon that exists now, if any (for balloon notifications).
  [[nodiscard]] static TrayIcon* current();

 private:
  TrayIcon() = default;
  std::unique_ptr<QSystemTrayIcon> icon_;
  std::unique_ptr<TrayMenu> menu_;
  std::shared_ptr<std::vector<TrayIconEvent>> events_;
};

}  // namespace vornacle::gui

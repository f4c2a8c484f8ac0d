#include "ui/core/tray.h"

#include <thread>
#include <utility>

#include "gui/image.h"
#include "gui/services.h"
#include "platform/text.h"
#include "scanner/format.h"
#include "ui/core/app.h"

namespace vornacle::ui {

namespace {

constexpr const char* APP_NAME = "Vornacle";

// The key of a drive in the warning map: its mount path, compared as a path.
std::string alert_key(const std::filesystem::path& mount) {
  // Normalising gives spellings such as "/mnt/./data" and "/mnt/data" one key, so they share one
  // warning time.
  return mount.lexically_normal().generic_string();
}

// The mount point as the tray's texts show it: a mount path is any name the system allows, so what would
// break a line or turn it around is written out as the command line writes it.
std::string shown_mount(const scanner::Drive& drive) {
  return platform::visible_text(scanner::format_mount_point(drive.mount));
}

}  // namespace

std::uint64_t free_percent(const scanner::Drive& drive) {
  // A drive of size 0 gives 0 instead of dividing by zero. Multiplying comes first because integer
  // division would otherwise lose the share: 41 free of 500 gives 4100 / 500 = 8.
  return drive.total == 0 ? 0 : drive.available * 100 / drive.total;
}

// The comparison is strict: 10 free of 100 is not low, 9 is. A drive of size 0 is not low either,
// since 0 < 0 is false.
bool is_low_on_space(const scanner::Drive& drive) {
  // A drive of 64 GiB or more under 5 GiB free is also under a tenth free, so the tenth decides alone.
  return drive.available * 10 < drive.total;
}

std::string tray_status_text(const scanner::Drive& drive) {
  return shown_mount(drive) + " \u00b7 " + format_size(drive.available) + " free (" +
         std::to_string(free_percent(drive)) + "%)";
}

LowDriveNotice low_drive_notice(const scanner::Drive& drive) {
  std::string title = shown_mount(drive) + " is almost full";
  return {std::move(title), "Only " + format_size(drive.available) + " free (" +
                                std::to_string(free_percent(drive)) +
                                "%). Open Vornacle to clear build folders and caches."};
}

void notify_low_drive(std::string title, std::string body) {
  (void)gui::notify(title, body, APP_NAME);
}

void start_low_drive_notification(const LowDriveNotice& notice) {
  // std::thread copies both strings before its constructor returns, so `notice` may go away while
  // the detached thread still runs.
  std::thread(notify_low_drive, notice.title, notice.body).detach();
}

void save_disk_alerts_setting(bool on) {
  static_cast<void>(
      autoclean::change_settings([on](autoclean::Settings& stored) { stored.disk_alerts = on; }));
}

TrayItems build_tray_menu(gui::TrayMenu& menu, bool disk_alerts) {
  TrayItems items;
  items.open = menu.add_item("Open Vornacle");
  items.scan = menu.add_item("Scan all drives");
  menu.add_separator();
  items.status = menu.add_item("Checking free space\u2026", false);
  items.warn = menu.add_check_item("Warn when a drive is almost full", disk_alerts);
  menu.add_separator();
  items.quit = menu.add_item("Quit Vornacle");
  return items;
}

// The first due time reads the clock through `world_`, as the parameter has been moved from by
// then; this needs `world_` declared before `next_check_`.
TrayLoop::TrayLoop(gui::TrayMenu& menu, TrayItems items, TrayWorld world)
    : menu_(menu), items_(items), world_(std::move(world)), next_check_(world_.now() + FIRST_DRIVE_CHECK) {}

// A pending drive callback shares this flag and tests it before touching the loop, so a list that
// arrives late is dropped.
TrayLoop::~TrayLoop() {
  *alive_ = false;
}

std::vector<TrayCommand> TrayLoop::take_commands() {
  std::vector<TrayCommand> commands;
  for (const gui::TrayMenuEvent& event : menu_.take_events()) {
    if (event.id == items_.open) {
      commands.push_back({TrayCommand::Kind::Open});
    } else if (event.id == items_.scan) {
      commands.push_back({TrayCommand::Kind::ScanAllDrives});
    } else if (event.id == items_.warn) {
      // The menu has flipped the check mark already; its state now is what the user chose.
      commands.push_back({TrayCommand::Kind::DiskAlerts, menu_.checked(items_.warn)});
    } else if (event.id == items_.quit) {
      commands.push_back({TrayCommand::Kind::Quit});
    }
  }
  for (const gui::TrayIconEvent& event : world_.take_icon_events()) {
    // Acting on the left button's release alone makes a press and release open the window once.
    if (event.kind == gui::TrayIconEvent::Kind::Click && event.button == gui::MouseButton::Left &&
        event.state == gui::TrayIconEvent::State::Up) {
      commands.push_back({TrayCommand::Kind::Open});
    }
  }
  return commands;
}

bool TrayLoop::pass() {
  if (ended_) return false;
  // While the drive list is being read the events stay queued.
  if (fetching_) return true;
  for (const TrayCommand& command : take_commands()) {
    switch (command.kind) {
      case TrayCommand::Kind::Open:
        world_.open_main_window(false);
        break;
      case TrayCommand::Kind::ScanAllDrives:
        world_.open_main_window(true);
        break;
      case TrayCommand::Kind::DiskAlerts:
        world_.save_disk_alerts(command.checked);
        break;
      case TrayCommand::Kind::Quit:
        // The commands after it in this pass are not handled.
        ended_ = true;
        world_.quit();
        return false;
    }
  }
  const TrayClock::time_point now = world_.now();
  if (now >= next_check_) {
    // Checks are 900 s apart from start to start, however long a read takes.
    next_check_ = now + DRIVE_CHECK_PERIOD;
    // Set before the call, because a fetch_drives that answers at once clears it inside the call;
    // setting it afterwards would leave the loop waiting for good.
    fetching_ = true;
    world_.fetch_drives([this, alive = alive_](std::vector<scanner::Drive> drives) {
      if (!*alive) return;
      fetching_ = false;
      check_drives(drives);
    });
  }
  return true;
}

void TrayLoop::check_drives(const std::vector<scanner::Drive>& drives) {
  std::vector<const scanner::Drive*> candidates;
  for (const scanner::Drive& drive : drives) {
    // A drive of size 0 would count as 0% free and always win as the fullest.
    if (!drive.external && drive.total > 0) candidates.push_back(&drive);
  }
  // With no candidate the status line and tooltip keep their earlier text.
  if (candidates.empty()) return;
  const scanner::Drive* fullest = candidates.front();
  for (const scanner::Drive* drive : candidates) {
    // Whole percentages are compared, so drives at 8.9% and 8.1% tie at 8, and the one listed
    // first stays.
    if (free_percent(*drive) < free_percent(*fullest)) fullest = drive;
  }
  const std::string status = tray_status_text(*fullest);
  menu_.set_text(items_.status, status);
  world_.set_tooltip(std::string(APP_NAME) + " \u00b7 " + status);

  if (!menu_.checked(items_.warn)) return;
  const TrayClock::time_point now = world_.now();
  for (const scanner::Drive* drive : candidates) {
    if (!is_low_on_space(*drive)) continue;
    const std::string key = alert_key(drive->mount);
    // The age is cut to whole seconds: 86399.9 s counts as 86399 and is still skipped, 86400 s
    // warns again.
    if (const auto last = alerts_.find(key);
        last != alerts_.end() &&
        std::chrono::duration_cast<std::chrono::seconds>(now - last->second) < WARNING_PERIOD) {
      continue;
    }
    // The time is recorded when the notification is started, so one that fails to appear still
    // uses up the drive's warning for the period.
    alerts_[key] = now;
    world_.notify(low_drive_notice(*drive));
  }
}

namespace {

// The running tray, kept by the application. The loop goes before the icon whose menu it reads, and
// the timer before the loop.
struct RunningTray {
  std::shared_ptr<gui::TrayIcon> icon;
  std::shared_ptr<TrayLoop> loop;
  std::shared_ptr<gui::Timer> timer;
};

TrayWorld real_world(gui::App& app, gui::TrayIcon& icon) {
  TrayWorld world;
  world.fetch_drives = [](std::function<void(std::vector<scanner::Drive>)> done) {
    gui::App::background<std::vector<scanner::Drive>>([] { return scanner::list_drives(); }, std::move(done));
  };
  world.notify = start_low_drive_notification;
  world.take_icon_events = [&icon] { return icon.take_events(); };
  world.set_tooltip = [&icon](const std::string& tooltip) { icon.set_tooltip(tooltip); };
  world.open_main_window = [&app](bool scan) { open_main_window(app, {}, scan); };
  world.quit = [&app] { quit_after_clears(app); };
  world.save_disk_alerts = save_disk_alerts_setting;
  return world;
}

}  // namespace

bool build_tray(gui::App& app, const autoclean::Settings& settings) {
  if (!settings.tray) return false;
  auto menu = std::make_unique<gui::TrayMenu>();
  const TrayItems items = build_tray_menu(*menu, settings.disk_alerts);
  const std::optional<gui::RgbaPixels> pixels = gui::decode_png_rgba(gui::embedded_asset("tray.png"));
  if (!pixels) return false;
  // The icon takes over the menu here, so the loop below must reach it through icon->menu(); the
  // ids in `items` were gathered beforehand.
  std::shared_ptr<gui::TrayIcon> icon = gui::TrayIcon::create(*pixels, APP_NAME, std::move(menu));
  if (!icon) return false;
  RunningTray tray;
  tray.icon = icon;
  tray.loop = std::make_shared<TrayLoop>(icon->menu(), items, real_world(app, *icon));
  // The tick looks the tray up in the application instead of capturing it, so the timer does not
  // keep its own owner alive.
  tray.timer = std::make_shared<gui::Timer>(app.start_timer(TRAY_POLL, true, [&app] {
    RunningTray* running = app.global<RunningTray>();
    if (running == nullptr || !running->loop || running->loop->pass()) return;
    // Quit was chosen: the icon goes with the loop, after this tick has returned.
    gui::App::post([&app] {
      // Looked up again because this runs later. If another tick comes first, it posts this again,
      // and resetting empty pointers does nothing.
      if (RunningTray* r = app.global<RunningTray>()) {
        r->timer.reset();
        r->loop.reset();
        r->icon.reset();
      }
    });
  }));
  app.set_global(std::move(tray));
  return true;
}

void start_tray(gui::App& app, const autoclean::Settings& settings, std::function<void(bool)> built) {
  if (!settings.tray) {
    built(false);
    return;
  }
  gui::App::background<bool>([] { return !gui::tray_host_silent(gui::TRAY_HOST_LIMIT); },
                             [&app, settings, built = std::move(built)](bool answered) {
                               built(answered && build_tray(app, settings));
                             });
}

}  // namespace vornacle::ui

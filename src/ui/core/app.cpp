/*
 * Starts the window application and sends its quit action and window closing through one exit
 * path. `run` sets up quitting, opens the window and then starts the tray, whose outcome lands in
 * a shared flag that the close handler reads at each close. Later requests to open try the stored
 * handle first and make a new window only when that leads to no live view.
 */
#include "ui/core/app.h"

#include <memory>
#include <string>
#include <utility>

#include "gui/text.h"
#include "platform/terminal.h"
#include "ui/core/jobs.h"
#include "ui/core/tray.h"

namespace vornacle::ui {

namespace {

constexpr gui::Size MAIN_WINDOW_SIZE{1200, 800};
constexpr gui::Size MAIN_WINDOW_MINIMUM{960, 580};

}  // namespace

void run(std::vector<std::filesystem::path> start_folders, gui::App& app) {
  // A font failure is reported but does not stop the start.
  if (const std::string failed = gui::load_embedded_fonts(); !failed.empty()) {
    platform::write_standard_error("could not load bundled fonts: " + failed + "\n");
  }
  app.on_action(std::string(QUIT_ACTION), [](gui::DispatchPhase phase, gui::App& a) {
    if (phase == gui::DispatchPhase::Bubble) quit_after_clears(a);
  });
  (void)app.bind_key("ctrl-q", std::string(QUIT_ACTION));
  app.set_menus({gui::Menu{"Vornacle", {gui::MenuItem{"Quit Vornacle", std::string(QUIT_ACTION)}}}});
  open_main_window(app, std::move(start_folders), false);
  // Without a tray icon (switched off, no tray on this desktop, or not there yet while the tray host is
  // asked) closing the window ends the program.
  auto tray = std::make_shared<bool>(false);
  // Callback and close handler each own the flag, so it outlives this function and a late answer
  // still counts.
  start_tray(app, autoclean::load_settings(), [tray](bool made) { *tray = made; });
  // The framework's own quit would end the program despite a tray icon and without waiting for
  // running clears.
  app.set_quit_on_last_window_closed(false);
  app.on_window_closed([tray](gui::App& a) { on_window_closed(*tray, a); });
}

void open_main_window(gui::App& app, std::vector<std::filesystem::path> folders, bool scan) {
  if (const MainWindow* stored = app.global<MainWindow>(); stored != nullptr && stored->handle) {
    bool found = false;
    const auto failed = stored->handle->update([&](gui::Window& window) {
      const std::shared_ptr<Vornacle> view = window.root_view<Vornacle>();
      if (!view) return;
      found = true;
      focus_existing_window(*view, scan, window);
    });
    // A failed update and a window without a `Vornacle` root view both fall through to a new
    // window.
    if (!failed && found) {
      (void)stored->handle->activate();
      app.activate();
      return;
    }
  }
  const gui::WindowOptions options{MAIN_WINDOW_SIZE, true, MAIN_WINDOW_MINIMUM, "Vornacle"};
  gui::OpenResult opened = app.open_window(options, [&](gui::Window& window) -> gui::Window::RenderFn {
    std::shared_ptr<Vornacle> view = Vornacle::create(std::move(folders), scan, window);
    // Keys work before the first click.
    view->focus_handle.focus(window);
    window.set_root_view(std::move(view));
    return render_view;
  });
  if (!opened.handle) {
    platform::write_standard_error("couldn't open the window: " + opened.error + "\n");
    return;
  }
  // Stored only after success; a failed open leaves the previous handle in place.
  app.set_global(MainWindow{opened.handle});
  app.activate();
}

void on_reopen(gui::App& app) {
  open_main_window(app, {}, false);
}

void on_window_closed(bool tray, gui::App& app) {
  if (!tray) quit_after_clears(app);
}

void quit_after_clears(gui::App& app) {
  clear_jobs().quit_when_done([&app] {
    // The last clear ends on its own thread; the quit belongs to the UI thread.
    gui::App::post([&app] { app.quit(0); });
  });
}

void focus_existing_window(Vornacle& view, bool scan, gui::Window& window) {
  // A running scan is left alone, and the settings then stay open too.
  if (scan && !view.scanning) {
    view.settings_open = false;
    view.scan_all_drives(window);
  }
}

}  // namespace vornacle::ui

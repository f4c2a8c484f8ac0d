#pragma once
// The window application's start: fonts, the Quit action with its key and menu, the one main window,
// and the rule that decides whether closing the window ends the program.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "gui/app.h"
#include "ui/core/vornacle.h"

namespace vornacle::ui {

// The application's only action, bound to ctrl-q and the menu item "Quit Vornacle".
inline constexpr std::string_view QUIT_ACTION = "vornacle::Quit";

// The handle of the main window, kept by the application once a main window has opened. It may name a
// window that has closed since.
struct MainWindow {
  std::optional<gui::WindowHandle> handle;
};

// The start routine, on the UI thread before any window exists: fonts, Quit, menu, the main window
// (scanning the start folders when there are any), and the close rule.
void run(std::vector<std::filesystem::path> start_folders, gui::App& app);
// Opens the main window, or brings the open one to the front (scanning every drive when `scan` is set
// and no scan runs). `folders` are used only for a new window.
void open_main_window(gui::App& app, std::vector<std::filesystem::path> folders, bool scan);
// The application was brought to the front without a window.
void on_reopen(gui::App& app);
// A window closed: without a tray icon the program ends with it.
void on_window_closed(bool tray, gui::App& app);
// Every way out of the program (ctrl-q and the menu, the tray's "Quit Vornacle", closing the window
// without a tray): quits at once, or, while a clear runs, once it has finished the item at hand and
// recorded what it cleared (ClearJobs).
void quit_after_clears(gui::App& app);
// The step run on the open window's view when it is asked for again.
void focus_existing_window(Vornacle& view, bool scan, gui::Window& window);

}  // namespace vornacle::ui

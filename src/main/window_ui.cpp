// The window start: the window application, its re-open handler and its start routine.
#include <string>

#include "gui/app.h"
#include "main/window_start.h"
#include "platform/environment.h"
#include "platform/terminal.h"
#include "ui/core/app.h"

namespace vornacle::main {

namespace {

// Without a display Qt cannot start and ends the process; say why instead. Windows always has one.
bool has_display() {
#ifdef _WIN32
  return true;
#else
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const auto value = platform::environment_text(name);
    if (value && !value->empty()) return true;
  }
  return false;
#endif
}

}  // namespace

int start_window(std::vector<std::filesystem::path> start_folders) {
  if (!has_display()) {
    platform::write_standard_error(
        "couldn't open the window: no display (DISPLAY is not set); run `vornacle --help` for the command "
        "line\n");
    return 1;
  }
  // Qt reads its own options from the arguments; the program's were handled by the entry already.
  static std::string program = "vornacle";
  static char* arguments[] = {program.data(), nullptr};
  int count = 1;
  gui::App app(count, arguments);
  app.set_name("Vornacle");
  app.on_reopen([](gui::App& a) { ui::on_reopen(a); });
  ui::run(std::move(start_folders), app);
  return app.run();
}

}  // namespace vornacle::main

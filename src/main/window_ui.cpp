// The window start: the window application, its re-open handler and its start routine.
#include <string>

#include "gui/app.h"
#include "main/window_start.h"
#include "ui/core/app.h"

namespace vornacle::main {

int start_window(std::vector<std::filesystem::path> start_folders) {
  // Qt reads its own options from the arguments; the program's were handled by the entry already.
  static std::string program = "vornacle";
  static char* arguments[] = {program.data(), nullptr};
  int count = 1;
  gui::App app(count, arguments);
  app.on_reopen([](gui::App& a) { ui::on_reopen(a); });
  ui::run(std::move(start_folders), app);
  return app.run();
}

}  // namespace vornacle::main

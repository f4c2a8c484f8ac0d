// The window start of a build made without the window (VORNACLE_WINDOW off).
#include "main/window_start.h"
#include "platform/terminal.h"

namespace vornacle::main {

int start_window(std::vector<std::filesystem::path> /*start_folders*/) {
  platform::write_standard_error("vornacle: this build has no window; run `vornacle --help`\n");
  return 2;
}

}  // namespace vornacle::main

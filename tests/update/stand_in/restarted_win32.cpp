// A program for the update tests to swap and restart. Each start first removes the file of the
// version it replaced, as the window does (waiting for that version's process to end when it was
// started as its replacement), then leaves "started-{size}" beside the program, {size} being the size
// of its own file (which tells two versions apart). A version started plainly then waits (at most 20 s)
// for the test to leave "swapped" beside it, takes that file away and restarts the program from its
// path as the window's restart does; it stays a moment after that, as a window takes a moment to
// close, so that its file is still in use when the new version starts. Each leaves "ended-{size}" as
// it ends.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/environment.h"
#include "platform/executable.h"
#include "update/install.h"

int main() {
  namespace fs = std::filesystem;
  using namespace vornacle;
  const bool replacement =
      platform::environment_text(std::string(platform::REPLACED_PROCESS_VARIABLE).c_str()).has_value();
  update::remove_old_executable();
  const auto self = update::current_exe();
  if (!self) return 1;
  std::error_code error;
  const auto size = fs::file_size(*self, error);
  if (error) return 1;
  const std::string suffix = "-" + std::to_string(size);
  const fs::path folder = self->parent_path();
  std::ofstream(folder / ("started" + suffix)) << "started\n";
  if (!replacement) {
    for (int waited = 0; waited < 400 && !fs::exists(folder / "swapped"); ++waited) Sleep(50);
    if (fs::remove(folder / "swapped", error) && platform::start_replacement(*self)) Sleep(1500);
  }
  std::ofstream(folder / ("ended" + suffix)) << "ended\n";
  return 0;
}

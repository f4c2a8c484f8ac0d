#include "main/entry.h"

#include <chrono>
#include <utility>

#include "auto/run.h"
#include "auto/settings.h"
#include "auto/task.h"
#include "cli/options.h"
#include "cli/run.h"
#include "main/window_start.h"
#include "platform/folder_listing.h"
#include "platform/terminal.h"
#include "platform/text.h"
#include "scanner/format.h"

namespace vornacle::main {

namespace {

// Whole seconds since 1970 by the system clock; none when the clock reads earlier.
std::optional<std::uint64_t> unix_now() {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  if (seconds.count() < 0) return std::nullopt;
  return static_cast<std::uint64_t>(seconds.count());
}

// The unattended run of the daily task. Always ends with 0: failures are counted in the printed line.
int unattended_run(const std::vector<std::string>& arguments) {
  bool forced = false;
  for (const auto& argument : arguments) {
    if (argument == "--force") forced = true;
  }
  const autoclean::Settings settings = autoclean::load_settings();
  if (!settings.enabled && !forced) return 0;
  if (!forced && !auto_clean_due(autoclean::load_history(), unix_now())) return 0;
  const autoclean::Run run = autoclean::run_auto_clean(settings, true);
  // The daily task's output goes nowhere anyone reads, and the run has been recorded: a failed write
  // changes nothing of it.
  static_cast<void>(platform::write_standard_output(auto_clean_line(run)));
  return 0;
}

}  // namespace

WayOfRunning choose_way(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return WayOfRunning::Window;
  if (arguments[1] == autoclean::AUTO_CLEAN_ARGUMENT) return WayOfRunning::AutoClean;
  if (cli::is_command_line_word(arguments[1])) return WayOfRunning::CommandLine;
  return WayOfRunning::Window;
}

bool auto_clean_due(const std::vector<autoclean::Run>& history, std::optional<std::uint64_t> now) {
  for (const auto& run : history) {
    if (!run.scheduled) continue;
    // The history is newest first, so the first scheduled entry is the newest one.
    if (!now) return false;
    const std::uint64_t age = run.at > *now ? 0 : *now - run.at;
    return age >= AUTO_CLEAN_SPACING_SECONDS;
  }
  return true;
}

std::string auto_clean_line(const autoclean::Run& run) {
  // Only a run whose scan could not look at some folder carries a note; otherwise the line ends right
  // after "failed".
  return "auto-clean: " + std::to_string(run.items) + " items, " + format_size(run.bytes) + " cleared, " +
         std::to_string(run.failed) + " failed" + (run.note ? " (" + *run.note + ")" : std::string()) + "\n";
}

std::vector<std::filesystem::path> start_folders(const std::vector<std::string>& arguments) {
  std::vector<std::filesystem::path> folders;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    std::filesystem::path path = platform::path_from_text(arguments[i]);
    if (platform::is_folder(path)) folders.push_back(std::move(path));
  }
  return folders;
}

int main(const std::vector<std::string>& arguments) {
  const WayOfRunning way = choose_way(arguments);
  // The window and the daily run print nothing anyone reads, and a console of their own only stands in
  // the way (closing it would end them, mid-clear too). The command line keeps its console.
  if (way != WayOfRunning::CommandLine) platform::leave_own_console();
  switch (way) {
    case WayOfRunning::CommandLine:
      return cli::run(arguments);
    case WayOfRunning::AutoClean:
      return unattended_run(arguments);
    case WayOfRunning::Window:
      break;
  }
  return start_window(start_folders(arguments));
}

}  // namespace vornacle::main

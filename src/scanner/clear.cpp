#include "scanner/clear.h"

#include <string_view>

#include "platform/folder_listing.h"
#include "platform/remove.h"
#include "platform/text.h"
#include "platform/trash.h"
#include "scanner/command.h"

namespace vornacle::scanner {

namespace fs = std::filesystem;

namespace {

// Docker's prune commands can take minutes on a large image store; beyond this the child is killed.
constexpr std::uint64_t COMMAND_LIMIT_SECONDS = 600;

// The first line of a failed command's output that holds more than white space, trimmed.
std::string failure_text(std::string_view output) {
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    const std::string_view line = platform::trim_ascii_white_space(output.substr(0, end));
    if (!line.empty()) return std::string(line);
    if (end == std::string_view::npos) break;
    output.remove_prefix(end + 1);
  }
  return "command failed";
}

ClearOutcome run_clear_command(const ScanItem& item, const ClearAction::Command& command) {
  if (command.argv.empty())
    return platform::Failure{"couldn't run " + command_text(item).value_or(std::string())};
  const std::vector<std::string> arguments(command.argv.begin() + 1, command.argv.end());
  const std::optional<CommandResult> result =
      run_command(platform::path_from_text(command.argv.front()), arguments, COMMAND_LIMIT_SECONDS);
  if (!result) return platform::Failure{"couldn't run " + command_text(item).value_or(std::string())};
  if (result->success) return {};
  return platform::Failure{failure_text(result->output)};
}

ClearOutcome remove_permanently(const fs::path& path) {
  // The tree removal decides on the path itself: a path that has become a link or a file since the
  // scan is removed as such.
  ClearOutcome first = platform::remove_tree(path);
  if (first.ok()) return first;
  if (!platform::is_real_folder(path)) return first;
  // Read-only files (Windows) or closed folders (POSIX) stop a removal; clear them and try once more.
  platform::make_tree_removable(path);
  return platform::remove_tree(path);
}

}  // namespace

RemovedPath remove_path(const fs::path& path, bool permanent) {
  RemovedPath removed{path, {}};
  removed.outcome = permanent ? remove_permanently(path) : platform::move_to_trash(path);
  // A path that is already gone, taken by another clear of the same folders or by hand since the
  // scan, is what the clear was asked for: it counts as cleared, not as a failure.
  if (!removed.outcome.ok() && platform::is_gone(path)) removed.outcome = {};
  return removed;
}

std::vector<ClearOutcome> clear_items(const std::vector<ScanItem>& items, bool permanent,
                                      const std::stop_token& stop) {
  std::vector<ClearOutcome> outcomes;
  outcomes.reserve(items.size());
  for (const ScanItem& item : items) {
    if (stop.stop_requested()) break;
    if (const ClearAction::Command* command = item.action.command()) {
      outcomes.push_back(run_clear_command(item, *command));
      continue;
    }
    RemovedPath removed = remove_path(item.path, permanent);
    if (!removed.outcome.ok()) {
      // The companions stay with an item that is still there.
      outcomes.push_back(std::move(removed.outcome));
      continue;
    }
    if (const ClearAction::Paths* paths = item.action.paths()) {
      for (const fs::path& companion : paths->companions) {
        // What happens to a companion is not the item's outcome: the item itself is gone.
        if (platform::exists(companion)) (void)remove_path(companion, permanent);
      }
    }
    outcomes.push_back({});
  }
  return outcomes;
}

std::optional<std::string> command_text(const ScanItem& item) {
  const ClearAction::Command* command = item.action.command();
  if (!command) return std::nullopt;
  std::string text;
  if (!command->argv.empty()) {
    // The stem alone, so that "C:\Program Files\Docker\...\docker.exe" reads as "docker".
    text = platform::path_text(platform::path_from_text(command->argv.front()).filename().stem());
    for (std::size_t i = 1; i < command->argv.size(); ++i) {
      text += ' ';
      text += command->argv[i];
    }
  }
  return text;
}

}  // namespace vornacle::scanner

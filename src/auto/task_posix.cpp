#include <cerrno>
#include <optional>

#include "auto/task.h"
#include "platform/system_error.h"
#include "scanner/command.h"

namespace vornacle::autoclean {

// There is no Task Scheduler here: the user's crontab carries the daily run.

namespace {

std::optional<std::filesystem::path> crontab_program() {
  return scanner::find_tool("crontab");
}

}  // namespace

TaskOutcome install_task(const std::filesystem::path& executable) {
  const std::optional<std::filesystem::path> crontab = crontab_program();
  if (!crontab) return platform::Failure{platform::system_error_text(ENOENT)};
  return install_task_with_crontab(*crontab, executable);
}

bool task_exists() {
  const std::optional<std::filesystem::path> crontab = crontab_program();
  return crontab && task_exists_with_crontab(*crontab);
}

TaskOutcome remove_task() {
  // Without crontab there is no table, and so no task to remove.
  const std::optional<std::filesystem::path> crontab = crontab_program();
  if (!crontab) return {};
  return remove_task_with_crontab(*crontab);
}

}  // namespace vornacle::autoclean

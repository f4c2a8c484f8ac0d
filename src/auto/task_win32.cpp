#include <cerrno>
#include <optional>

#include "auto/task.h"
#include "platform/folder_listing.h"
#include "platform/known_folders.h"
#include "platform/system_error.h"
#include "scanner/command.h"

namespace vornacle::autoclean {

namespace {

// schtasks lives in the system folder, which is on every PATH; the lookup only turns a bare name into
// the path that the child process needs.
std::optional<std::filesystem::path> schtasks_program() {
  return scanner::find_tool("schtasks");
}

// ERROR_FILE_NOT_FOUND, whose system text is what a start of a missing program reports.
constexpr int FILE_NOT_FOUND = 2;

}  // namespace

TaskOutcome install_task(const std::filesystem::path& executable) {
  const std::optional<std::filesystem::path> temporary = platform::known_folder(platform::KnownFolder::Temp);
  if (!temporary) return platform::last_error_text();
  const std::optional<std::filesystem::path> schtasks = schtasks_program();
  if (!schtasks) return platform::system_error_text(FILE_NOT_FOUND);
  return install_task_with_schtasks(*schtasks, executable, *temporary);
}

bool task_exists() {
  const std::optional<std::filesystem::path> schtasks = schtasks_program();
  return schtasks && task_exists_with_schtasks(*schtasks);
}

TaskOutcome remove_task() {
  // The query cannot find a task without schtasks, and a task that is not there is removed already.
  const std::optional<std::filesystem::path> schtasks = schtasks_program();
  if (!schtasks) return std::nullopt;
  return remove_task_with_schtasks(*schtasks);
}

}  // namespace vornacle::autoclean

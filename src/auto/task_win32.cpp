#include <cerrno>
#include <optional>

#include "auto/task.h"
#include "platform/folder_listing.h"
#include "platform/known_folders.h"
#include "platform/system_error.h"

namespace vornacle::autoclean {

namespace {

// schtasks is run from the system folder only: a schtasks.exe that comes earlier on PATH (or in the
// folder the program runs from) is never the one started.
std::optional<std::filesystem::path> schtasks_program() {
  const std::optional<std::filesystem::path> system = platform::system_programs_folder();
  if (!system) return std::nullopt;
  std::filesystem::path program = *system / L"schtasks.exe";
  if (!platform::is_file(program)) return std::nullopt;
  return program;
}

// ERROR_FILE_NOT_FOUND, whose system text is what a start of a missing program reports.
constexpr int FILE_NOT_FOUND = 2;

}  // namespace

TaskOutcome install_task(const std::filesystem::path& executable) {
  const std::optional<std::filesystem::path> temporary = platform::known_folder(platform::KnownFolder::Temp);
  if (!temporary) return platform::Failure{platform::last_error_text()};
  const std::optional<std::filesystem::path> schtasks = schtasks_program();
  if (!schtasks) return platform::Failure{platform::system_error_text(FILE_NOT_FOUND)};
  return install_task_with_schtasks(*schtasks, executable, *temporary);
}

bool task_exists() {
  const std::optional<std::filesystem::path> schtasks = schtasks_program();
  return schtasks && task_exists_with_schtasks(*schtasks);
}

TaskOutcome remove_task() {
  // The query cannot find a task without schtasks, and a task that is not there is removed already.
  const std::optional<std::filesystem::path> schtasks = schtasks_program();
  if (!schtasks) return {};
  return remove_task_with_schtasks(*schtasks);
}

}  // namespace vornacle::autoclean

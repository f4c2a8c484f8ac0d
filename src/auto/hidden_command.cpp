#include "auto/hidden_command.h"

#include <cerrno>
#include <chrono>
#include <string_view>
#include <utility>

#include "platform/folder_listing.h"
#include "platform/system_error.h"
#include "platform/text.h"
#include "scanner/command.h"

namespace vornacle::autoclean {

namespace fs = std::filesystem;

namespace {

std::string start_failure_text(const fs::path& program) {
  // A missing program is the common case (no cron installed, say); the platform's start leaves
  // nothing better to go on, so it is told from the file itself. ENOENT and Windows'
  // ERROR_FILE_NOT_FOUND are both 2.
  if (!platform::exists(program)) return platform::system_error_text(ENOENT);
  return platform::last_error_text();
}

}  // namespace

CommandRun run_to_end(const HiddenCommand& command) {
  const auto start = std::chrono::steady_clock::now();
  std::optional<scanner::CommandResult> result =
      scanner::run_command(command.program, command.arguments, command.limit_seconds, command.input);
  if (!result) {
    // The runner gives nothing both for a start that failed, at once, and for a command it stopped
    // at the limit; the time taken tells the two apart.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    if (static_cast<std::uint64_t>(seconds) >= command.limit_seconds) {
      return platform::path_text(command.program.stem()) + " did not finish within " +
             std::to_string(command.limit_seconds) + " seconds and was stopped";
    }
    return start_failure_text(command.program);
  }
  return FinishedCommand{platform::path_text(command.program.stem()), result->exit_code,
                         std::move(result->standard_output), std::move(result->standard_error)};
}

TaskOutcome outcome_of(CommandRun result) {
  if (std::string* failure = std::get_if<std::string>(&result)) return platform::Failure{std::move(*failure)};
  const FinishedCommand& finished = std::get<FinishedCommand>(result);
  if (finished.exit_code == 0) return {};
  const std::string error = platform::lossy_utf8(finished.error);
  if (const std::string_view said = platform::trim_ascii_white_space(error); !said.empty())
    return platform::Failure{std::string(said)};
  const std::string output = platform::lossy_utf8(finished.output);
  if (const std::string_view said = platform::trim_ascii_white_space(output); !said.empty())
    return platform::Failure{std::string(said)};
  // A failure that printed nothing still needs a reason the notice can show.
  return platform::Failure{finished.program + " ended with exit code " + std::to_string(finished.exit_code)};
}

TaskOutcome run_hidden(const HiddenCommand& command) {
  return outcome_of(run_to_end(command));
}

}  // namespace vornacle::autoclean

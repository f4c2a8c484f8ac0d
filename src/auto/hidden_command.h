#pragma once
// Running schtasks or crontab without a console window, to its end or its time limit, and what its
// ending means: success, or a failure text to show.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/result.h"

namespace vornacle::autoclean {

// Done, or a failure text to show; never empty.
using TaskOutcome = platform::Status;

// How long schtasks or crontab may take before it is stopped: either answers within a second or two
// unless something is wrong with it.
inline constexpr std::uint64_t COMMAND_LIMIT_SECONDS = 60;

// A program with its arguments, when it reads one the text for its standard input, and its time limit.
struct HiddenCommand {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::optional<std::string> input;
  std::uint64_t limit_seconds = COMMAND_LIMIT_SECONDS;
};

// Runs a command without a console window and waits for it at most its time limit. Success for exit
// code 0; otherwise its standard error, trimmed, or when that is empty its standard output, trimmed
// (bytes that are not UTF-8 replaced), or when it printed nothing "{name} ended with exit code {code}";
// the system's error text when it could not start; "{name} did not finish within {limit} seconds and
// was stopped" when it ran out of time.
[[nodiscard]] TaskOutcome run_hidden(const HiddenCommand& command);

// What run_hidden works from, for the callers that look at more than the outcome: an exit code, or
// what a table read printed.
struct FinishedCommand {
  std::string program;  // the program's name, for a failure that printed nothing
  int exit_code = 0;
  std::string output;  // raw bytes
  std::string error;   // raw bytes
};

// A finished command, or the text saying why it did not start or did not finish.
using CommandRun = std::variant<FinishedCommand, std::string>;

[[nodiscard]] CommandRun run_to_end(const HiddenCommand& command);
// run_hidden's outcome of a run.
[[nodiscard]] TaskOutcome outcome_of(CommandRun run);

}  // namespace vornacle::autoclean

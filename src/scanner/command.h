#pragma once
// Outside programs: finding a tool and running it with a time limit.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

namespace vornacle::scanner {

// "{}.exe" on Windows, the bare name elsewhere; looked for in PATH, then ~/.cargo/bin and
// ~/.docker/bin, then the fixed Docker and Git folders of Windows. The first that exists and is a file
// (links followed) wins; a folder with the tool's name is passed over. An empty PATH entry is passed
// over rather than taken as the current folder. Nothing is cached.
[[nodiscard]] std::optional<std::filesystem::path> find_tool(const std::string& name);

struct CommandResult {
  bool success = false;  // exit code 0
  int exit_code = 0;
  std::string output;           // standard output followed by standard error, each empty when not UTF-8
  std::string standard_output;  // the bytes as the program wrote them, valid UTF-8 or not
  std::string standard_error;
};

// Runs `program` (a path) with `arguments` without a console window, both outputs captured, and kills
// it once `limit_seconds` whole seconds have passed. Nothing when the program could not be started,
// was killed at the limit, or could not be queried, and also when it ended but something it started
// still holds its outputs open at the limit. Standard input is the null device, or a pipe that is fed
// `input` and then closed.
[[nodiscard]] std::optional<CommandResult> run_command(const std::filesystem::path& program,
                                                       const std::vector<std::string>& arguments,
                                                       std::uint64_t limit_seconds,
                                                       std::optional<std::string> input = std::nullopt);

// Reads one pipe to its end and closes it, the bytes as they came (valid UTF-8 or not). An interrupted
// read is repeated; a failed read ends the reading with what came so far.
[[nodiscard]] std::string read_pipe_bytes(platform::PipeReader pipe);

}  // namespace vornacle::scanner

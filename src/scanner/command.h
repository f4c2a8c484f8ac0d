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
// ~/.docker/bin, then the fixed Docker and Git folders of Windows.
[[nodiscard]] std::optional<std::filesystem::path> find_tool(const std::string& name);

struct CommandResult {
  bool success = false;  // exit code 0
  std::string output;    // standard output followed by standard error
};

// Nothing when the program could not be started, was killed at the limit, or could not be queried.
[[nodiscard]] std::optional<CommandResult> run_command(const std::filesystem::path& program,
                                                       const std::vector<std::string>& arguments,
                                                       std::uint64_t limit_seconds);

// Reads one pipe to its end; the empty text when the bytes are not valid UTF-8 as a whole.
[[nodiscard]] std::string read_pipe_text(platform::PipeReader pipe);

}  // namespace vornacle::scanner

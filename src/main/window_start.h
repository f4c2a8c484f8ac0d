#pragma once
// The hand-over to the window application. A build without the window answers with a message.
#include <filesystem>
#include <vector>

namespace vornacle::main {

// Runs the window application until it quits, the main window scanning the start folders at once
// when there are any. Returns the process's exit code.
[[nodiscard]] int start_window(std::vector<std::filesystem::path> start_folders);

}  // namespace vornacle::main

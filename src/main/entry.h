#pragma once
// The program's one entry: the first argument chooses the command line, the unattended auto-clean run
// or the window.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auto/history.h"

namespace vornacle::main {

enum class WayOfRunning { CommandLine, AutoClean, Window };

// From argument 1 alone, compared byte for byte.
[[nodiscard]] WayOfRunning choose_way(const std::vector<std::string>& arguments);

// The newest scheduled run must be at least this old before the unattended run goes again, so that a
// task started twice in a day (a missed start caught up, a clock change) clears once.
inline constexpr std::uint64_t AUTO_CLEAN_SPACING_SECONDS = 72'000;

// Whether an unforced unattended run goes on. `now` is whole Unix seconds, none for a clock that reads
// before 1970. Only scheduled runs count: "Run now" never holds the daily run back.
[[nodiscard]] bool auto_clean_due(const std::vector<autoclean::Run>& history,
                                  std::optional<std::uint64_t> now);

// "auto-clean: {} items, {} cleared, {} failed" and a line feed.
[[nodiscard]] std::string auto_clean_line(const autoclean::Run& run);

// Every argument from argument 1 on that names a folder (links followed), exactly as typed.
[[nodiscard]] std::vector<std::filesystem::path> start_folders(const std::vector<std::string>& arguments);

// The whole program: all arguments, argument 0 included, as UTF-8 text. Returns the exit code.
[[nodiscard]] int main(const std::vector<std::string>& arguments);

}  // namespace vornacle::main

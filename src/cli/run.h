#pragma once
// The command line: `vornacle scan` and `vornacle clean` with their options, help and version.
#include <functional>
#include <string>
#include <vector>

#include "scanner/drives.h"

namespace vornacle::cli {

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_SOME_FAILED = 1;  // also when the output could not be written
inline constexpr int EXIT_BAD_USAGE = 2;

// All of the program's arguments, argument 0 (its own name) included, as UTF-8 text. Returns the
// process's exit code: 0 done, 1 some items failed to clear, a folder could not be scanned or standard
// output could not be written, 2 bad usage or a folder that is none.
[[nodiscard]] int run(const std::vector<std::string>& arguments);

// The drives that a scan without folders walks.
using DriveList = std::function<std::vector<scanner::Drive>()>;

// The same, with the drives taken from `list_drives` instead of the system (tests hand it a list of
// temporary folders).
[[nodiscard]] int run(const std::vector<std::string>& arguments, const DriveList& list_drives);

}  // namespace vornacle::cli

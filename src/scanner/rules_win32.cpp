/*
 * Backs the folder walk's skip list for children of a drive's root with a constant table.
 */
#include <array>

#include "scanner/rules.h"

namespace vornacle::scanner {

namespace {

// Keep the count equal to the names: 12 here would add an empty one.
constexpr std::array<std::string_view, 11> SYSTEM_FOLDERS_IN_DRIVE_ROOT = {
    "Windows",     "Program Files", "Program Files (x86)", "ProgramData",  "Recovery",    "PerfLogs",
    "$WinREAgent", "MSOCache",      "$SysReset",           "$Windows.~BT", "$Windows.~WS"};

}  // namespace

const std::span<const std::string_view> SKIPPED_IN_DRIVE_ROOT = SYSTEM_FOLDERS_IN_DRIVE_ROOT;

}  // namespace vornacle::scanner

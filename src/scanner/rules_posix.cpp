/*
 * Backs the folder walk's skip list for children of "/" with a constant table.
 */
#include <array>

#include "scanner/rules.h"

namespace vornacle::scanner {

namespace {

constexpr std::array<std::string_view, 16> SYSTEM_FOLDERS_IN_ROOT = {
    "proc", "sys",   "dev",   "run",    "boot", "usr", "bin",  "sbin",
    "lib",  "lib32", "lib64", "libx32", "etc",  "var", "snap", "lost+found"};

}  // namespace

// The header's extern gives this const external linkage.
const std::span<const std::string_view> SKIPPED_IN_DRIVE_ROOT = SYSTEM_FOLDERS_IN_ROOT;

}  // namespace vornacle::scanner

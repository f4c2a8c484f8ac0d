#pragma once
// The running program's own file, starting a program plainly, and the restart after an update, where
// the new version waits for the old process to end before it removes the old file.
//
// Linux: /proc/self/exe made canonical; posix_spawn.
// Windows: GetModuleFileNameW, made canonical with GetFinalPathNameByHandleW, in the usual "C:\..." form
// (the extended-length "\\?\C:\..." only when the path is too long for that); CreateProcessW.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vornacle::platform {

// What the file name of a program ends in: nothing on POSIX, ".exe" on Windows.
extern const std::string_view EXECUTABLE_SUFFIX;

// Absolute, with links resolved. None when the system cannot tell the path or it cannot be made
// canonical (the file was deleted or moved away under the running process).
[[nodiscard]] std::optional<std::filesystem::path> running_executable();

// Starts `program` with no arguments, sharing this process's console and standard handles, without
// waiting for it; its handles are released at once. False when it could not be started.
[[nodiscard]] bool start_program(const std::filesystem::path& program);

// The variable through which a restarted program learns the id of the process it replaces. The
// command line stays as it is (a restart passes no arguments).
inline constexpr std::string_view REPLACED_PROCESS_VARIABLE = "VORNACLE_REPLACED_PROCESS";

// Starts `program` as start_program does, as the replacement of this process, which is about to end:
// the program finds this process's id in REPLACED_PROCESS_VARIABLE. A process without a console (a
// window started from Explorer) starts it without one too, so that no console window flashes up.
[[nodiscard]] bool start_replacement(const std::filesystem::path& program);

// In a program started by start_replacement: waits at most `limit` for the replaced process to end,
// so that its program file is no longer in use. Returns at once when this process replaces none, or
// when the id now names a process younger than this one (the old one ended and its id was given
// again). The variable is removed, so that programs started later do not inherit it. POSIX returns
// at once: a file there can be removed while it runs.
void wait_for_replaced_process(std::chrono::milliseconds limit);

}  // namespace vornacle::platform

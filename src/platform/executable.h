#pragma once
// The running program's own file, and starting a program plainly (the restart after an update).
//
// Linux: /proc/self/exe made canonical; posix_spawn.
// Windows: GetModuleFileNameW, made canonical with GetFinalPathNameByHandleW, in the usual "C:\..." form
// (the extended-length "\\?\C:\..." only when the path is too long for that); CreateProcessW.
#include <filesystem>
#include <optional>

namespace vornacle::platform {

// Absolute, with links resolved. None when the system cannot tell the path or it cannot be made
// canonical (the file was deleted or moved away under the running process).
[[nodiscard]] std::optional<std::filesystem::path> running_executable();

// Starts `program` with no arguments, sharing this process's console and standard handles, without
// waiting for it; its handles are released at once. False when it could not be started.
[[nodiscard]] bool start_program(const std::filesystem::path& program);

}  // namespace vornacle::platform

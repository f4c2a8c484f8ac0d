#pragma once
// The daily scheduled task that starts the unattended auto-clean.
//
// Windows: a Task Scheduler task registered from an XML definition with schtasks. Other systems have
// no Task Scheduler; there the same contract is kept by one marked line in the user's crontab.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auto/hidden_command.h"
#include "platform/result.h"

namespace vornacle::autoclean {

inline constexpr std::string_view TASK_NAME = "Vornacle Auto-clean";
// The time of day of the daily run, local time, "HH:MM".
inline constexpr std::string_view RUN_TIME = "12:00";
inline constexpr std::string_view AUTO_CLEAN_ARGUMENT = "--auto-clean";
// Written to the temporary folder just before registering, deleted right after.
inline constexpr std::string_view TASK_FILE_NAME = "vornacle-task.xml";

// Registers the daily run of `executable` with "--auto-clean", replacing an earlier registration.
[[nodiscard]] TaskOutcome install_task(const std::filesystem::path& executable);
// Whether the daily run is registered; false whenever that cannot be told.
[[nodiscard]] bool task_exists();
// Removes the daily run; succeeds at once when there is none.
[[nodiscard]] TaskOutcome remove_task();

// --- The Task Scheduler form (used on Windows; testable everywhere) ---

// The task definition as UTF-8 text: 24 lines, each ending in a line feed. `executable` is the
// program's path as text; its "&", "<" and ">" are escaped here.
[[nodiscard]] std::string task_definition(std::string_view executable);
// UTF-16 little-endian behind the byte-order mark FF FE. Invalid UTF-8 becomes U+FFFD.
[[nodiscard]] std::string utf16le_with_bom(std::string_view utf8);

// The executable's path as the task's command: the extended form that the system reports for the
// running program ("\\?\C:\...", "\\?\UNC\server\share\...") written plainly ("C:\...",
// "\\server\share\..."), which the Task Scheduler and the shell take everywhere. Other paths stay.
[[nodiscard]] std::string task_command_path(std::string_view path);

enum class SchtasksAction { Register, Query, Remove };
// The schtasks arguments of each action; `definition_file` is used by Register only.
[[nodiscard]] std::vector<std::string> schtasks_arguments(SchtasksAction action,
                                                          const std::filesystem::path& definition_file = {});

// The three operations through the schtasks program at `schtasks`, with the definition file written
// into `temporary_folder` and the command written with task_command_path.
[[nodiscard]] TaskOutcome install_task_with_schtasks(const std::filesystem::path& schtasks,
                                                     const std::filesystem::path& executable,
                                                     const std::filesystem::path& temporary_folder);
[[nodiscard]] bool task_exists_with_schtasks(const std::filesystem::path& schtasks);
[[nodiscard]] TaskOutcome remove_task_with_schtasks(const std::filesystem::path& schtasks);

// --- The crontab form (used elsewhere) ---

// "0 12 * * * '<executable>' --auto-clean # Vornacle Auto-clean", the path quoted so that none of its
// characters can change the command. None for a path that holds a line break, which no crontab line
// can carry.
[[nodiscard]] std::optional<std::string> crontab_task_line(const std::filesystem::path& executable);
// Whether a crontab text holds the task's line (a line that is not a comment and ends with the
// task's marker).
[[nodiscard]] bool crontab_has_task(std::string_view crontab);
// The crontab without the task's lines and, when `line` is given, with it appended. Every other line
// stays as it was; only a missing line break at the very end is added, since cron needs it.
[[nodiscard]] std::string crontab_with_task(std::string_view crontab, std::optional<std::string_view> line);

// The three operations through the crontab program at `crontab`.
[[nodiscard]] TaskOutcome install_task_with_crontab(const std::filesystem::path& crontab,
                                                    const std::filesystem::path& executable);
[[nodiscard]] bool task_exists_with_crontab(const std::filesystem::path& crontab);
[[nodiscard]] TaskOutcome remove_task_with_crontab(const std::filesystem::path& crontab);

}  // namespace vornacle::autoclean

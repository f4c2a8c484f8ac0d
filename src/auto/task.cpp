#include "auto/task.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/folder_listing.h"
#include "platform/system_error.h"
#include "platform/text.h"
#include "scanner/command.h"

namespace vornacle::autoclean {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view WHITE_SPACE = " \t\r\n\f\v";

// ---- Text ----

std::string_view trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(WHITE_SPACE);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(WHITE_SPACE) - start + 1);
}

std::string escape_xml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped.push_back(c);
    }
  }
  return escaped;
}

// ---- Running a command to its end ----

struct Finished {
  std::string program;  // the program's name, for a failure that printed nothing
  int exit_code = 0;
  std::string output;    // raw bytes
  std::string error;     // raw bytes
};

// A finished command, or the text saying why it did not start or did not finish.
using RunResult = std::variant<Finished, std::string>;

std::string start_failure_text(const fs::path& program) {
  // A missing program is the common case (no cron installed, say); the platform's start leaves
  // nothing better to go on, so it is told from the file itself. ENOENT and Windows'
  // ERROR_FILE_NOT_FOUND are both 2.
  if (!platform::exists(program)) return platform::system_error_text(ENOENT);
  return platform::last_error_text();
}

RunResult run_to_end(const HiddenCommand& command) {
  const auto start = std::chrono::steady_clock::now();
  std::optional<scanner::CommandResult> result =
      scanner::run_command(command.program, command.arguments, command.limit_seconds, command.input);
  if (!result) {
    // The runner gives nothing both for a start that failed, at once, and for a command it stopped
    // at the limit; the time taken tells the two apart.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    if (static_cast<std::uint64_t>(seconds) >= command.limit_seconds) {
      return platform::path_text(command.program.stem()) + " did not finish within " +
             std::to_string(command.limit_seconds) + " seconds and was stopped";
    }
    return start_failure_text(command.program);
  }
  return Finished{platform::path_text(command.program.stem()), result->exit_code,
                  std::move(result->standard_output), std::move(result->standard_error)};
}

TaskOutcome outcome_of(RunResult result) {
  if (std::string* failure = std::get_if<std::string>(&result)) return platform::Failure{std::move(*failure)};
  const Finished& finished = std::get<Finished>(result);
  if (finished.exit_code == 0) return {};
  const std::string error = platform::lossy_utf8(finished.error);
  if (!trim(error).empty()) return platform::Failure{std::string(trim(error))};
  const std::string output = platform::lossy_utf8(finished.output);
  if (!trim(output).empty()) return platform::Failure{std::string(trim(output))};
  // A failure that printed nothing still needs a reason the notice can show.
  return platform::Failure{finished.program + " ended with exit code " + std::to_string(finished.exit_code)};
}

// ---- The definition file ----

TaskOutcome write_file(const fs::path& path, std::string_view bytes) {
#ifdef _WIN32
  std::FILE* file = _wfopen(path.c_str(), L"wb");
#else
  std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
  if (file == nullptr) return platform::Failure{std::generic_category().message(errno)};
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int write_error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written) return platform::Failure{std::generic_category().message(write_error)};
  if (!closed) return platform::Failure{std::generic_category().message(errno)};
  return {};
}

// ---- The crontab ----

const std::string& crontab_marker() {
  static const std::string marker = " # " + std::string(TASK_NAME);
  return marker;
}

// The lines of a crontab, each without its line feed (a carriage return stays part of the line).
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool is_task_line(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] == '#') return false;
  return line.ends_with(crontab_marker());
}

// The user's crontab as `crontab -l` gave it.
struct CurrentCrontab {
  std::string table;    // its exact bytes; empty when the user has none
  TaskOutcome failure;  // set when the table could not be read; `table` is then empty
};

CurrentCrontab read_crontab(const fs::path& crontab) {
  RunResult result = run_to_end(HiddenCommand{crontab, {"-l"}, std::nullopt, COMMAND_LIMIT_SECONDS});
  if (std::string* failure = std::get_if<std::string>(&result))
    return {{}, platform::Failure{std::move(*failure)}};
  Finished& finished = std::get<Finished>(result);
  if (finished.exit_code == 0) return {std::move(finished.output), {}};
  // "no crontab for <user>", with a failing exit code, is how crontab says the table is empty.
  if (finished.error.find("no crontab for") != std::string::npos ||
      finished.output.find("no crontab for") != std::string::npos) {
    return {};
  }
  return {{}, outcome_of(std::move(finished))};
}

TaskOutcome write_crontab(const fs::path& crontab, std::string text) {
  return outcome_of(run_to_end(HiddenCommand{crontab, {"-"}, std::move(text), COMMAND_LIMIT_SECONDS}));
}

}  // namespace

TaskOutcome run_hidden(const HiddenCommand& command) {
  return outcome_of(run_to_end(command));
}

std::string task_definition(std::string_view executable) {
  std::string xml;
  xml += "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n";
  xml += "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n";
  xml +=
      "  <RegistrationInfo><Description>Vornacle: clears unused build output and dependency "
      "folders.</Description></RegistrationInfo>\n";
  xml += "  <Triggers>\n";
  xml += "    <CalendarTrigger>\n";
  xml += "      <StartBoundary>2026-01-01T" + std::string(RUN_TIME) + ":00</StartBoundary>\n";
  xml += "      <Enabled>true</Enabled>\n";
  xml += "      <ScheduleByDay><DaysInterval>1</DaysInterval></ScheduleByDay>\n";
  xml += "    </CalendarTrigger>\n";
  xml += "  </Triggers>\n";
  xml +=
      "  <Principals><Principal id=\"Author\"><LogonType>InteractiveToken</LogonType>"
      "<RunLevel>LeastPrivilege</RunLevel></Principal></Principals>\n";
  xml += "  <Settings>\n";
  xml += "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n";
  xml += "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n";
  xml += "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n";
  xml += "    <StartWhenAvailable>true</StartWhenAvailable>\n";
  xml += "    <RunOnlyIfNetworkAvailable>false</RunOnlyIfNetworkAvailable>\n";
  xml +=
      "    <IdleSettings><StopOnIdleEnd>false</StopOnIdleEnd><RestartOnIdle>false</RestartOnIdle>"
      "</IdleSettings>\n";
  xml += "    <Enabled>true</Enabled>\n";
  xml += "    <ExecutionTimeLimit>PT2H</ExecutionTimeLimit>\n";
  xml += "    <Priority>7</Priority>\n";
  xml += "  </Settings>\n";
  xml += "  <Actions Context=\"Author\"><Exec><Command>" + escape_xml(executable) + "</Command><Arguments>" +
         std::string(AUTO_CLEAN_ARGUMENT) + "</Arguments></Exec></Actions>\n";
  xml += "</Task>\n";
  return xml;
}

std::string utf16le_with_bom(std::string_view utf8) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : platform::utf16_from_utf8(utf8)) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
  }
  return bytes;
}

std::string task_command_path(std::string_view path) {
  constexpr std::string_view extended_prefix = "\\\\?\\";
  if (!path.starts_with(extended_prefix)) return std::string(path);
  const std::string_view rest = path.substr(extended_prefix.size());
  if (rest.size() >= 4 && platform::lower_ascii(rest.substr(0, 4)) == "unc\\") {
    return "\\\\" + std::string(rest.substr(4));
  }
  return std::string(rest);
}

std::vector<std::string> schtasks_arguments(SchtasksAction action, const fs::path& definition_file) {
  const std::string name(TASK_NAME);
  switch (action) {
    case SchtasksAction::Register:
      return {"/Create", "/TN", name, "/F", "/XML", platform::path_text(definition_file)};
    case SchtasksAction::Query:
      return {"/Query", "/TN", name};
    case SchtasksAction::Remove:
      return {"/Delete", "/TN", name, "/F"};
  }
  return {};
}

TaskOutcome install_task_with_schtasks(const fs::path& schtasks, const fs::path& executable,
                                       const fs::path& temporary_folder) {
  if (executable.empty()) return platform::Failure{"Couldn't tell where this program is"};
  const std::string definition =
      utf16le_with_bom(task_definition(task_command_path(platform::path_text(executable))));
  const fs::path file = temporary_folder / platform::path_from_text(TASK_FILE_NAME);
  if (TaskOutcome written = write_file(file, definition); !written.ok()) return written;
  TaskOutcome outcome = run_hidden(
      HiddenCommand{schtasks, schtasks_arguments(SchtasksAction::Register, file), {}, COMMAND_LIMIT_SECONDS});
  std::error_code ignored;
  fs::remove(file, ignored);
  return outcome;
}

bool task_exists_with_schtasks(const fs::path& schtasks) {
  const RunResult result = run_to_end(
      HiddenCommand{schtasks, schtasks_arguments(SchtasksAction::Query), {}, COMMAND_LIMIT_SECONDS});
  const Finished* finished = std::get_if<Finished>(&result);
  return finished != nullptr && finished->exit_code == 0;
}

TaskOutcome remove_task_with_schtasks(const fs::path& schtasks) {
  if (!task_exists_with_schtasks(schtasks)) return {};
  return run_hidden(
      HiddenCommand{schtasks, schtasks_arguments(SchtasksAction::Remove), {}, COMMAND_LIMIT_SECONDS});
}

std::optional<std::string> crontab_task_line(const fs::path& executable) {
#ifdef _WIN32
  const std::string path = platform::path_text(executable);
#else
  // The bytes as they are: the line must name this very file, even when its name is not UTF-8.
  const std::string& path = executable.native();
#endif
  if (path.empty() || path.find_first_of("\n\r") != std::string::npos) return std::nullopt;

  // Inside single quotes the shell takes every character literally except the quote itself, which
  // is closed, escaped and reopened. cron turns an unescaped "%" into a line break before the shell
  // sees the line, and drops the backslash of an escaped one.
  std::string quoted = "'";
  for (const char c : path) {
    if (c == '\'') {
      quoted += "'\\''";
    } else if (c == '%') {
      quoted += "\\%";
    } else {
      quoted.push_back(c);
    }
  }
  quoted += "'";

  const std::string_view time = RUN_TIME;
  const std::size_t colon = time.find(':');
  const auto field = [](std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
  };
  return field(time.substr(colon + 1)) + " " + field(time.substr(0, colon)) + " * * * " + quoted + " " +
         std::string(AUTO_CLEAN_ARGUMENT) + crontab_marker();
}

bool crontab_has_task(std::string_view crontab) {
  for (const std::string_view line : split_lines(crontab)) {
    if (is_task_line(line)) return true;
  }
  return false;
}

std::string crontab_with_task(std::string_view crontab, std::optional<std::string_view> line) {
  std::string result;
  for (const std::string_view kept : split_lines(crontab)) {
    if (is_task_line(kept)) continue;
    result += kept;
    result += '\n';
  }
  if (line) {
    result += *line;
    result += '\n';
  }
  return result;
}

TaskOutcome install_task_with_crontab(const fs::path& crontab, const fs::path& executable) {
  const std::optional<std::string> line = crontab_task_line(executable);
  if (!line)
    return platform::Failure{"Couldn't schedule this program: its path is empty or holds a line break"};
  CurrentCrontab current = read_crontab(crontab);
  if (!current.failure.ok()) return current.failure;
  return write_crontab(crontab, crontab_with_task(current.table, *line));
}

bool task_exists_with_crontab(const fs::path& crontab) {
  const CurrentCrontab current = read_crontab(crontab);
  return current.failure.ok() && crontab_has_task(current.table);
}

TaskOutcome remove_task_with_crontab(const fs::path& crontab) {
  // As with the Task Scheduler, a table that cannot be read holds no task to remove.
  const CurrentCrontab current = read_crontab(crontab);
  if (!current.failure.ok() || !crontab_has_task(current.table)) return {};
  return write_crontab(crontab, crontab_with_task(current.table, std::nullopt));
}

}  // namespace vornacle::autoclean

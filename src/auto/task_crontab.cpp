#include <string_view>
#include <utility>
#include <variant>

#include "auto/task.h"
#include "platform/path_forms.h"

namespace vornacle::autoclean {

// The crontab form of the daily run: one marked line in the user's crontab.

namespace fs = std::filesystem;

namespace {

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
  CommandRun result = run_to_end(HiddenCommand{crontab, {"-l"}, std::nullopt, COMMAND_LIMIT_SECONDS});
  if (std::string* failure = std::get_if<std::string>(&result))
    return {{}, platform::Failure{std::move(*failure)}};
  FinishedCommand& finished = std::get<FinishedCommand>(result);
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

std::optional<std::string> crontab_task_line(const fs::path& executable) {
  // The line must name this very file, even when its name is not UTF-8.
  const std::string path = platform::program_argument_text(executable);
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

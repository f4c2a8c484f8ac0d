#include <string_view>
#include <system_error>
#include <variant>

#include "auto/task.h"
#include "platform/file_io.h"
#include "platform/text.h"

namespace vornacle::autoclean {

// The Task Scheduler form of the daily run: an XML definition registered with schtasks.

namespace fs = std::filesystem;

namespace {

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

}  // namespace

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
  if (TaskOutcome written = platform::write_file(file, definition); !written.ok()) return written;
  TaskOutcome outcome = run_hidden(
      HiddenCommand{schtasks, schtasks_arguments(SchtasksAction::Register, file), {}, COMMAND_LIMIT_SECONDS});
  std::error_code ignored;
  fs::remove(file, ignored);
  return outcome;
}

bool task_exists_with_schtasks(const fs::path& schtasks) {
  const CommandRun result = run_to_end(
      HiddenCommand{schtasks, schtasks_arguments(SchtasksAction::Query), {}, COMMAND_LIMIT_SECONDS});
  const FinishedCommand* finished = std::get_if<FinishedCommand>(&result);
  return finished != nullptr && finished->exit_code == 0;
}

TaskOutcome remove_task_with_schtasks(const fs::path& schtasks) {
  if (!task_exists_with_schtasks(schtasks)) return {};
  return run_hidden(
      HiddenCommand{schtasks, schtasks_arguments(SchtasksAction::Remove), {}, COMMAND_LIMIT_SECONDS});
}

}  // namespace vornacle::autoclean

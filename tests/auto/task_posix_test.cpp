/*
 * Checks how the daily clean-up run is registered with the system, through the Windows Task
 * Scheduler and through crontab. The text builders are tested on their own; after that, shell
 * scripts take the place of schtasks and crontab, log their arguments under a temporary HOME and
 * decide the exit code. The Task Scheduler functions get their program as a path, so they run on
 * POSIX as well, while the crontab ones find theirs through PATH. Where the log is compared, an
 * extra query or write counts as a failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "auto/task.h"
#include "support/temp_tree.h"

namespace vornacle::autoclean {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// HOME and PATH inside a TempTree, with stand-in programs written as shell scripts into its bin folder.
class StandIns : public ::testing::Test {
 protected:
  StandIns() : home_("HOME", tree.folder("home").string()), path_("PATH", tree.folder("bin").string()) {}

  // A second call under the same name replaces the script, which tests use to change a program's
  // behaviour midway. Without the execute bits it could not be started.
  fs::path script(const std::string& name, const std::string& body) const {
    const fs::path path = tree.file("bin/" + name, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
  }

  // Has to stay declared before home_ and path_: members are built in that order, and both take
  // their folders from this one. Destruction runs the other way, so the tree goes last.
  test::TempTree tree;

 private:
  test::ScopedEnv home_;
  test::ScopedEnv path_;
};

// --- The task definition ---

TEST(TaskDefinition, IsTheTwentyFourLinesWithTheEscapedPath) {
  // Some lines are split over several literals; the breaks that count are the \n. In element text
  // only the &, < and > of the path are escaped, so its quotes and apostrophe stay as they are.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
      "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
      "  <RegistrationInfo><Description>Vornacle: clears unused build output and dependency "
      "folders.</Description></RegistrationInfo>\n"
      "  <Triggers>\n"
      "    <CalendarTrigger>\n"
      "      <StartBoundary>2026-01-01T12:00:00</StartBoundary>\n"
      "      <Enabled>true</Enabled>\n"
      "      <ScheduleByDay><DaysInterval>1</DaysInterval></ScheduleByDay>\n"
      "    </CalendarTrigger>\n"
      "  </Triggers>\n"
      "  <Principals><Principal id=\"Author\"><LogonType>InteractiveToken</LogonType><RunLevel>LeastPrivilege"
      "</RunLevel></Principal></Principals>\n"
      "  <Settings>\n"
      "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n"
      "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
      "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
      "    <StartWhenAvailable>true</StartWhenAvailable>\n"
      "    <RunOnlyIfNetworkAvailable>false</RunOnlyIfNetworkAvailable>\n"
      "    "
      "<IdleSettings><StopOnIdleEnd>false</StopOnIdleEnd><RestartOnIdle>false</RestartOnIdle></"
      "IdleSettings>\n"
      "    <Enabled>true</Enabled>\n"
      "    <ExecutionTimeLimit>PT2H</ExecutionTimeLimit>\n"
      "    <Priority>7</Priority>\n"
      "  </Settings>\n"
      "  <Actions Context=\"Author\"><Exec><Command>C:\\Tools &amp; Co\\&lt;v&gt;\\it's \"x\".exe</Command>"
      "<Arguments>--auto-clean</Arguments></Exec></Actions>\n"
      "</Task>\n";
  // The header says UTF-16 although this text is still UTF-8; utf16le_with_bom makes it true
  // before the file is written.
  const std::string definition = task_definition("C:\\Tools & Co\\<v>\\it's \"x\".exe");
  EXPECT_EQ(definition, expected);
  EXPECT_EQ(std::count(definition.begin(), definition.end(), '\n'), 24);
}

TEST(TaskDefinition, EncodesAsUtf16LittleEndianBehindTheByteOrderMark) {
  struct Case {
    std::string utf8;
    std::string bytes;
  };
  // Lengths are given because the zero bytes would otherwise end the strings. The mark stands in a
  // literal of its own, as "\xFEA" would be read as one hex escape. For U+1F600, taking off 10000
  // hex leaves F600; its upper ten bits, 3D, give D83D and its lower ten, 200, give DE00, each
  // written low byte first: 3D D8 00 DE.
  const Case cases[] = {
      {"", "\xFF\xFE"},
      {"A\n", std::string("\xFF\xFE"
                          "A\0\n\0",
                          6)},
      {"\xC3\xA9", std::string("\xFF\xFE\xE9\0", 4)},                    // U+00E9: two bytes
      {"\xE2\x82\xAC", std::string("\xFF\xFE\xAC\x20", 4)},              // U+20AC: two bytes
      {"\xF0\x9F\x98\x80", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)},  // U+1F600: a surrogate pair
      {"\xFF", std::string("\xFF\xFE\xFD\xFF", 4)},                      // not UTF-8: U+FFFD
  };
  for (const Case& c : cases) EXPECT_EQ(utf16le_with_bom(c.utf8), c.bytes) << c.utf8;
}

TEST(SchtasksArguments, NameTheTaskInEveryCommand) {
  // Without /F schtasks would ask before replacing or deleting a task, with nobody there to
  // answer. The name is one argument despite its space.
  EXPECT_THAT(schtasks_arguments(SchtasksAction::Register, "/tmp/vornacle-task.xml"),
              ElementsAre("/Create", "/TN", "Vornacle Auto-clean", "/F", "/XML", "/tmp/vornacle-task.xml"));
  EXPECT_THAT(schtasks_arguments(SchtasksAction::Query), ElementsAre("/Query", "/TN", "Vornacle Auto-clean"));
  EXPECT_THAT(schtasks_arguments(SchtasksAction::Remove),
              ElementsAre("/Delete", "/TN", "Vornacle Auto-clean", "/F"));
}

// --- Running commands ---

TEST_F(StandIns, RunHiddenReportsWhatAFailingCommandPrinted) {
  struct Case {
    const char* body;
    TaskOutcome outcome;
  };
  // The reason is taken from the error output first, then from the standard output, both trimmed,
  // and last from the exit code; "out" in the second row is therefore left out. Bytes that aren't
  // UTF-8 turn into U+FFFD. On exit code 0 the output doesn't matter.
  const Case cases[] = {
      {"echo ignored\nexit 0\n", {}},
      {"echo out\necho '  ERROR: Access is denied.  ' >&2\nexit 1\n",
       platform::Failure{"ERROR: Access is denied."}},
      {"printf ' only output \\n'\nexit 3\n", platform::Failure{"only output"}},
      // Nothing printed: the exit code is the reason.
      {"exit 1\n", platform::Failure{"tool ended with exit code 1"}},
      {"printf ' \\n' >&2\nexit 4\n", platform::Failure{"tool ended with exit code 4"}},
      {"printf 'bad \\377 byte' >&2\nexit 1\n", platform::Failure{"bad \xEF\xBF\xBD byte"}},
  };
  for (const Case& c : cases) {
    const fs::path program = script("tool", c.body);
    EXPECT_EQ(run_hidden(HiddenCommand{program, {}, std::nullopt}), c.outcome) << c.body;
  }
}

TEST_F(StandIns, RunHiddenPassesArgumentsAndInput) {
  const fs::path program =
      script("tool", "printf '%s|' \"$@\" > \"$HOME/args\"\n/bin/cat > \"$HOME/input\"\n");
  // The bar after each argument makes the borders visible: "a b||c|" means that the space split
  // nothing and the empty argument arrived.
  EXPECT_EQ(run_hidden(HiddenCommand{program, {"a b", "", "c"}, "line 1\nline 2\n"}), platform::Status{});
  EXPECT_EQ(test::read_text(tree.path("home/args")), "a b||c|");
  EXPECT_EQ(test::read_text(tree.path("home/input")), "line 1\nline 2\n");
}

TEST_F(StandIns, RunHiddenStopsACommandAtItsTimeLimit) {
  // A command that hangs (and a child of it holding the outputs) is stopped, not waited for.
  const fs::path program = script("hanging", "/bin/sleep 30 &\n/bin/sleep 30\n");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run_hidden(HiddenCommand{program, {}, std::nullopt, 1}),
            platform::Failure{"hanging did not finish within 1 seconds and was stopped"});
  // The limit is 1 second and the sleeps last 30, so 10 leaves room for a slow machine yet still
  // catches waiting for the background sleep, which would hold the outputs open after the shell is
  // gone.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(StandIns, RunHiddenGivesTheSystemTextForAMissingProgram) {
  const TaskOutcome outcome = run_hidden(HiddenCommand{tree.path("bin/missing"), {}, std::nullopt});
  ASSERT_FALSE(outcome.ok());
  EXPECT_THAT(outcome.error(), HasSubstr("No such file or directory"));
}

// --- The Task Scheduler form, with a stand-in schtasks ---

class Schtasks : public StandIns {
 protected:
  // Records every call's arguments, one call per line, and keeps a copy of a definition file.
  fs::path stand_in(const std::string& then) const {
    // In a /Create call the sixth argument is the path after /XML, counting the task name as one.
    // The copy is needed because the definition file is gone by the time the test can look. The
    // given ending runs last and sets the exit code.
    return script("schtasks",
                  "echo \"$*\" >> \"$HOME/calls\"\n"
                  "if [ \"$1\" = /Create ]; then /bin/cp \"$6\" \"$HOME/copy.xml\"; fi\n" +
                      then);
  }
  std::string calls() const { return test::read_text(tree.path("home/calls")); }
};

TEST_F(Schtasks, RegistersFromADefinitionFileThatIsDeletedAfter) {
  const fs::path schtasks = stand_in("exit 0\n");
  const fs::path temporary = tree.folder("temp");
  EXPECT_EQ(install_task_with_schtasks(schtasks, "C:\\Apps\\R&D\\vornacle.exe", temporary),
            platform::Status{});
  EXPECT_EQ(calls(),
            "/Create /TN Vornacle Auto-clean /F /XML " + (temporary / "vornacle-task.xml").string() + "\n");
  const std::string copy = test::read_text(tree.path("home/copy.xml"));
  EXPECT_EQ(copy, utf16le_with_bom(task_definition("C:\\Apps\\R&D\\vornacle.exe")));
  EXPECT_EQ(copy.substr(0, 2), "\xFF\xFE");
  EXPECT_FALSE(fs::exists(temporary / "vornacle-task.xml"));
}

TEST(TaskCommandPath, TheExtendedFormIsWrittenPlainly) {
  const struct {
    const char* reported;
    const char* command;
  } rows[] = {
      {"\\\\?\\C:\\Apps\\vornacle.exe", "C:\\Apps\\vornacle.exe"},
      {"\\\\?\\UNC\\server\\share\\vornacle.exe", "\\\\server\\share\\vornacle.exe"},
      {"\\\\?\\unc\\server\\share\\vornacle.exe", "\\\\server\\share\\vornacle.exe"},
      {"C:\\Apps\\vornacle.exe", "C:\\Apps\\vornacle.exe"},
      {"\\\\server\\share\\vornacle.exe", "\\\\server\\share\\vornacle.exe"},
      {"\\\\.\\C:\\vornacle.exe", "\\\\.\\C:\\vornacle.exe"},  // a device path is no extended one
  };
  for (const auto& row : rows) EXPECT_EQ(task_command_path(row.reported), row.command) << row.reported;
}

TEST_F(Schtasks, TheTaskRunsThePlainPathOfTheRunningProgram) {
  // The running program's path comes in the extended form; the task's command must not carry it.
  const fs::path schtasks = stand_in("exit 0\n");
  const fs::path temporary = tree.folder("temp");
  EXPECT_EQ(install_task_with_schtasks(schtasks, "\\\\?\\C:\\Apps\\R&D\\vornacle.exe", temporary),
            platform::Status{});
  EXPECT_EQ(test::read_text(tree.path("home/copy.xml")),
            utf16le_with_bom(task_definition("C:\\Apps\\R&D\\vornacle.exe")));
}

TEST_F(Schtasks, ARefusedRegistrationGivesTheMessageAndLeavesNoFile) {
  const fs::path schtasks = stand_in("echo 'ERROR: Access is denied.' >&2\nexit 1\n");
  const fs::path temporary = tree.folder("temp");
  EXPECT_EQ(install_task_with_schtasks(schtasks, "C:\\vornacle.exe", temporary),
            platform::Failure{"ERROR: Access is denied."});
  EXPECT_FALSE(fs::exists(temporary / "vornacle-task.xml"));
}

TEST_F(Schtasks, AnUnwritableTemporaryFolderRegistersNothing) {
  const fs::path schtasks = stand_in("exit 0\n");
  const TaskOutcome outcome = install_task_with_schtasks(schtasks, "C:\\vornacle.exe", tree.path("missing"));
  ASSERT_FALSE(outcome.ok());
  EXPECT_THAT(outcome.error(), HasSubstr("No such file or directory"));
  // Writing the definition fails first, so schtasks is never started.
  EXPECT_EQ(calls(), "");
}

TEST_F(Schtasks, QueriesAndRemovesOnlyWhatExists) {
  fs::path schtasks = stand_in("exit 1\n");
  EXPECT_FALSE(task_exists_with_schtasks(schtasks));
  EXPECT_EQ(remove_task_with_schtasks(schtasks), platform::Status{});
  // A failing query means there is no task, so removal stops there and still succeeds: one query
  // from each function and no /Delete.
  EXPECT_EQ(calls(), "/Query /TN Vornacle Auto-clean\n/Query /TN Vornacle Auto-clean\n");

  fs::remove(tree.path("home/calls"));
  schtasks = stand_in("exit 0\n");
  EXPECT_TRUE(task_exists_with_schtasks(schtasks));
  EXPECT_EQ(remove_task_with_schtasks(schtasks), platform::Status{});
  EXPECT_EQ(
      calls(),
      "/Query /TN Vornacle Auto-clean\n/Query /TN Vornacle Auto-clean\n/Delete /TN Vornacle Auto-clean /F\n");

  EXPECT_FALSE(task_exists_with_schtasks(tree.path("bin/missing")));
}

// --- The crontab form ---

TEST(CrontabTaskLine, QuotesThePathSoNothingInItCounts) {
  EXPECT_EQ(crontab_task_line("/opt/vornacle/vornacle"),
            "0 12 * * * '/opt/vornacle/vornacle' --auto-clean # Vornacle Auto-clean");
  // Inside single quotes the shell leaves everything alone but the quote itself, so o'neil becomes
  // o'\''neil: close, escaped quote, reopen. Cron acts on % before the shell sees any quotes,
  // turning it into a line break, hence \%.
  EXPECT_EQ(crontab_task_line("/home/o'neil/100% $(x) `y`;&|\\/vornacle"),
            "0 12 * * * '/home/o'\\''neil/100\\% $(x) `y`;&|\\/vornacle' --auto-clean # Vornacle Auto-clean");
  EXPECT_EQ(crontab_task_line("/tmp/a\nb"), std::nullopt);
  EXPECT_EQ(crontab_task_line("/tmp/a\rb"), std::nullopt);
  EXPECT_EQ(crontab_task_line(""), std::nullopt);
}

TEST_F(StandIns, TheCrontabCommandRunsExactlyThatProgram) {
  // A program whose folder name holds every character that means something to cron or the shell.
  const std::string folder = "it's 100% \"odd\" $(touch bad) `touch bad` ; & | \\ * ?";
  const fs::path program =
      tree.file(folder + "/vornacle", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$HOME/ran\"\n");
  ::chmod(program.c_str(), 0755);
  const std::optional<std::string> line = crontab_task_line(program);
  ASSERT_TRUE(line.has_value());

  // What cron hands to the shell: the fields after the schedule, with "\%" turned back into "%".
  std::string command = line->substr(std::string("0 12 * * * ").size());
  // Erasing the backslash leaves at on the %, so the search goes on one past it: 100\% becomes
  // 100%. The backslash in the folder name is followed by a space and stays.
  for (std::size_t at = command.find("\\%"); at != std::string::npos; at = command.find("\\%", at + 1)) {
    command.erase(at, 1);
  }
  ASSERT_EQ(run_hidden(HiddenCommand{"/bin/sh", {"-c", command}, std::nullopt}), platform::Status{});
  EXPECT_EQ(test::read_text(tree.path("home/ran")), "--auto-clean|");
  EXPECT_FALSE(fs::exists(tree.path("home/bad")));
}

TEST(CrontabWithTask, KeepsEveryOtherLineAsItWas) {
  const std::string task = "0 12 * * * '/new' --auto-clean # Vornacle Auto-clean";
  struct Case {
    std::string before;
    std::string with_task;
    std::string without_task;
    bool has_task;
  };
  // Foreign lines keep their order, blank lines and \r\n endings. Only a last line without a break
  // gains one, so that the task does not run into it: "a", the old entry and "b" become "a\nb\n"
  // and the task. That break is added on removal as well.
  const Case cases[] = {
      {"", task + "\n", "", false},
      {"MAILTO=me\n# m h dom mon dow command\n*/5 * * * * backup\r\n\n",
       "MAILTO=me\n# m h dom mon dow command\n*/5 * * * * backup\r\n\n" + task + "\n",
       "MAILTO=me\n# m h dom mon dow command\n*/5 * * * * backup\r\n\n", false},
      // An earlier registration is replaced where the new one goes, at the end.
      {"0 12 * * * '/old' --auto-clean # Vornacle Auto-clean\n@reboot x\n", "@reboot x\n" + task + "\n",
       "@reboot x\n", true},
      {"a\n0 12 * * * '/old' --auto-clean # Vornacle Auto-clean\r\nb", "a\nb\n" + task + "\n", "a\nb\n",
       true},
      // A line the user commented out is the user's, not ours.
      {"#0 12 * * * '/old' --auto-clean # Vornacle Auto-clean\n",
       "#0 12 * * * '/old' --auto-clean # Vornacle Auto-clean\n" + task + "\n",
       "#0 12 * * * '/old' --auto-clean # Vornacle Auto-clean\n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crontab_with_task(c.before, task), c.with_task) << c.before;
    EXPECT_EQ(crontab_with_task(c.before, std::nullopt), c.without_task) << c.before;
    EXPECT_EQ(crontab_has_task(c.before), c.has_task) << c.before;
    // What one function writes the other must recognise, or a later query would miss the task.
    EXPECT_TRUE(crontab_has_task(crontab_with_task(c.before, task)));
  }
}

// Answers these calls in the manner of the real command: -l prints the table, or fails with a
// message when there is none, and - stores standard input. The first installation has to take that
// failure as an empty table. Any other call exits with 2.
class Crontab : public StandIns {
 protected:
  // A stand-in that keeps the table in $HOME/table and records each call's arguments.
  Crontab()
      : crontab(script("crontab",
                       "echo \"$*\" >> \"$HOME/calls\"\n"
                       "case \"$1\" in\n"
                       "  -l) if [ -f \"$HOME/table\" ]; then /bin/cat \"$HOME/table\"; "
                       "else echo \"no crontab for $USER\" >&2; exit 1; fi ;;\n"
                       "  -) /bin/cat > \"$HOME/table\" ;;\n"
                       "  *) exit 2 ;;\n"
                       "esac\n")) {}

  std::string table() const { return test::read_text(tree.path("home/table")); }
  std::string calls() const { return test::read_text(tree.path("home/calls")); }

  fs::path crontab;
};

TEST_F(Crontab, RegistersQueriesReplacesAndRemoves) {
  EXPECT_FALSE(task_exists());
  EXPECT_EQ(install_task("/opt/v1/vornacle"), platform::Status{});
  EXPECT_EQ(table(), "0 12 * * * '/opt/v1/vornacle' --auto-clean # Vornacle Auto-clean\n");
  EXPECT_TRUE(task_exists());

  tree.file("home/table", "MAILTO=me\n" + table() + "@daily other\n");
  EXPECT_EQ(install_task("/opt/v2/vornacle"), platform::Status{});
  EXPECT_EQ(table(),
            "MAILTO=me\n@daily other\n0 12 * * * '/opt/v2/vornacle' --auto-clean # Vornacle Auto-clean\n");

  EXPECT_EQ(remove_task(), platform::Status{});
  EXPECT_EQ(table(), "MAILTO=me\n@daily other\n");
  EXPECT_FALSE(task_exists());
  // Installing and removing each read with -l and write with -, while a query only reads. The nine
  // calls come from query, install, query, install, remove and query.
  EXPECT_EQ(calls(), "-l\n-l\n-\n-l\n-l\n-\n-l\n-\n-l\n");
}

TEST_F(Crontab, RemovingNothingWritesNothing) {
  EXPECT_EQ(remove_task(), platform::Status{});
  tree.file("home/table", "@daily other\n");
  EXPECT_EQ(remove_task(), platform::Status{});
  // Two reads and no write: with no entry of ours, the user's table isn't stored again, even
  // unchanged.
  EXPECT_EQ(calls(), "-l\n-l\n");
  EXPECT_EQ(table(), "@daily other\n");
}

TEST_F(Crontab, FailuresComeBackAsWhatCrontabPrinted) {
  // Now every call fails, reading included. Installing passes the message on, but a table that
  // can't be read counts as holding no task, so removal has nothing to do.
  script("crontab", "echo 'You (me) are not allowed to use this program (crontab)' >&2\nexit 1\n");
  EXPECT_EQ(install_task("/opt/vornacle"),
            platform::Failure{"You (me) are not allowed to use this program (crontab)"});
  EXPECT_FALSE(task_exists());
  EXPECT_EQ(remove_task(), platform::Status{});

  // Here reading gives an empty table and only the write is refused.
  script("crontab",
         "if [ \"$1\" = - ]; then echo 'crontab: errors in crontab file' >&2; exit 1; fi\nexit 0\n");
  EXPECT_EQ(install_task("/opt/vornacle"), platform::Failure{"crontab: errors in crontab file"});

  EXPECT_EQ(install_task("/opt/new\nline"),
            platform::Failure{"Couldn't schedule this program: its path is empty or holds a line break"});
}

// Uses the plain base, so the folder on PATH holds no crontab. Installing must report that, while
// query and removal treat it as no task.
TEST_F(StandIns, WithoutCrontabNothingIsRegistered) {
  const TaskOutcome outcome = install_task("/opt/vornacle");
  ASSERT_FALSE(outcome.ok());
  EXPECT_THAT(outcome.error(), HasSubstr("No such file or directory"));
  EXPECT_FALSE(task_exists());
  EXPECT_EQ(remove_task(), platform::Status{});
}

}  // namespace
}  // namespace vornacle::autoclean

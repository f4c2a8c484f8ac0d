#include <gtest/gtest.h>

#include <chrono>

#include "scanner/command.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempTree;

const fs::path SHELL = "/bin/sh";

std::optional<CommandResult> shell(const std::string& script, std::uint64_t limit = 10) {
  return run_command(SHELL, {"-c", script}, limit);
}

fs::path script(const TempTree& tree, std::string_view relative, std::string_view body) {
  fs::path path = tree.file(relative, "#!/bin/sh\n" + std::string(body) + "\n");
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

TEST(RunCommand, OutputThenErrorAndTheExitCode) {
  struct Case {
    const char* script;
    bool success;
    const char* output;
  };
  const Case cases[] = {
      // Standard error is written first but still comes after standard output.
      {"echo to-error >&2; echo to-output", true, "to-output\nto-error\n"},
      {"echo 'no such image'; exit 1", false, "no such image\n"},
      {"exit 3", false, ""},
      // Output that is not UTF-8 loses that stream only.
      {"printf 'bad \\377 bytes\\n'; echo 'the message' >&2; exit 2", false, "the message\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::optional<CommandResult> result = shell(c.script);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->success, c.success);
    EXPECT_EQ(result->output, c.output);
  }
  // Each stream alone, as the bytes came.
  const std::optional<CommandResult> raw = shell(cases[3].script);
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(raw->standard_output, "bad \377 bytes\n");
  EXPECT_EQ(raw->standard_error, "the message\n");
}

TEST(RunCommand, ArgumentsArePassedInOrderAsTheyAre) {
  const std::optional<CommandResult> result = run_command(
      SHELL, {"-c", "for a in \"$@\"; do echo \"[$a]\"; done", "sh", "two words", "", "*", "\"q\""}, 10);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->output, "[two words]\n[]\n[*]\n[\"q\"]\n");
}

TEST(RunCommand, InputIsTheNullDeviceOrTheGivenText) {
  std::optional<CommandResult> result = shell("cat; echo end");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->output, "end\n");

  result = run_command(SHELL, {"-c", "cat"}, 10, std::string("line one\nline two\n"));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->output, "line one\nline two\n");

  // Far more than a pipe holds, while the child also writes it back: nothing may deadlock.
  const std::string large(1 << 20, 'x');
  result = run_command(SHELL, {"-c", "cat"}, 30, large);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->output.size(), large.size());

  // A child that reads nothing of a large input must not bring the caller down with SIGPIPE.
  result = run_command(SHELL, {"-c", "echo done"}, 10, large);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->output, "done\n");
}

TEST(RunCommand, AProgramThatCannotStartGivesNothingAtOnce) {
  TempTree tree;
  const fs::path not_executable = tree.file("plain.txt", "echo hi\n");
  const fs::path folder = tree.folder("a-folder");
  for (const fs::path& program : {tree.path("missing"), not_executable, folder}) {
    SCOPED_TRACE(program.string());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run_command(program, {}, 30).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST(RunCommand, AChildStillRunningAtTheLimitIsKilled) {
  TempTree tree;
  // The grandchild keeps the output pipes open; the runner must not wait for it after the kill.
  const fs::path sleeper = script(tree, "sleeper", "echo started; sleep 30");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(run_command(sleeper, {}, 1).has_value());
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::seconds(1));
  EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST(RunCommand, AChildEndingBeforeTheLimitIsWaitedFor) {
  const std::optional<CommandResult> result = shell("sleep 0.3; echo late", 2);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->output, "late\n");
}

TEST(RunCommand, AChildThatClosesItsOutputsIsStillWaitedForAndLimited) {
  // Its exit code still counts, though the output pipes closed long before it ended.
  std::optional<CommandResult> result = shell("echo before; exec >&- 2>&-; sleep 0.3; exit 4", 5);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->success);
  EXPECT_EQ(result->output, "before\n");

  // Closed outputs do not stop the kill at the limit either.
  result = shell("exec >&- 2>&-; sleep 30", 1);
  EXPECT_FALSE(result.has_value());
}

TEST(RunCommand, OutputOfAGrandchildThatOutlivesTheChildIsWaitedFor) {
  const std::optional<CommandResult> result =
      shell("(sleep 0.3; echo from-grandchild; echo late-error >&2) & echo from-child", 5);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->success);
  EXPECT_EQ(result->output, "from-child\nfrom-grandchild\nlate-error\n");
}

TEST(RunCommand, AGrandchildHoldingTheOutputsPastTheLimitIsNotWaitedFor) {
  // The child ends at once, but what it started keeps both pipes open for far longer than the limit.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(shell("(sleep 30) & echo from-child", 1).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(FindTool, PathOrderFoldersNamedLikeTheToolAndProfileFolders) {
  TempTree tree;
  ScopedEnv home("HOME", tree.path("home").string());
  tree.folder("first/docker");  // a folder named like the tool is passed over
  const fs::path second = script(tree, "second/docker", "exit 0");
  script(tree, "third/docker", "exit 0");
  const fs::path cargo = script(tree, "home/.cargo/bin/cargo-tool", "exit 0");
  const fs::path docker_bin = script(tree, "home/.docker/bin/docker-tool", "exit 0");
  tree.link("links/git", second);  // links are followed

  const std::string path = tree.path("first").string() + "::" + tree.path("second").string() + ":" +
                           tree.path("third").string() + ":" + tree.path("links").string();
  ScopedEnv path_variable("PATH", path);
  EXPECT_EQ(find_tool("docker"), second);
  EXPECT_EQ(find_tool("git"), tree.path("links/git"));
  EXPECT_EQ(find_tool("cargo-tool"), cargo);
  EXPECT_EQ(find_tool("docker-tool"), docker_bin);
  EXPECT_FALSE(find_tool("missing-tool").has_value());
}

TEST(FindTool, WithoutPathOrProfileNothingIsFound) {
  TempTree tree;
  script(tree, "bin/docker", "exit 0");
  ScopedEnv no_path("PATH");
  ScopedEnv no_home("HOME");
  EXPECT_FALSE(find_tool("docker").has_value());
  EXPECT_FALSE(find_tool("sh").has_value());
}

TEST(FindTool, NothingIsTakenFromTheCurrentFolder) {
  TempTree tree;
  script(tree, "work/docker", "exit 0");
  // Here the fixed Windows folders would be relative names, that is folders of the current folder.
  script(tree, "work/C:\\Program Files\\Git\\cmd/docker", "exit 0");
  script(tree, "work/C:\\Program Files\\Docker\\Docker\\resources\\bin/docker", "exit 0");
  const fs::path before = fs::current_path();
  fs::current_path(tree.path("work"));
  ScopedEnv path_variable("PATH", ":" + tree.path("nothing").string() + ":");
  ScopedEnv no_home("HOME");
  const std::optional<fs::path> found = find_tool("docker");
  fs::current_path(before);
  EXPECT_FALSE(found.has_value());
}

}  // namespace
}  // namespace vornacle::scanner

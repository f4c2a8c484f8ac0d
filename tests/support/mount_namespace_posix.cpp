/*
 * Builds a shell script that makes the mounts and then starts this same test program, filtered to
 * the current test, inside a new mount namespace. An environment variable carries the tree's root
 * to that inner run and is also what marks it as inner. A probe with the same unshare options
 * comes first, so a refusal is reported as a reason and not as a failed test run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "support/mount_namespace.h"

namespace vornacle::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* ROOT_VARIABLE = "VORNACLE_TEST_MOUNT_ROOT";

// Wraps text in single quotes for sh. A quote inside closes the string, adds an escaped quote and
// reopens it: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

// Gives -1 when the command could not be run or was ended by a signal, so neither passes for exit
// code 0.
int exit_code(int status) {
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::optional<std::string> mount_namespace_refusal() {
  if (exit_code(std::system("unshare -m --propagation private true >/dev/null 2>&1")) == 0)
    return std::nullopt;
  return "unshare -m is not permitted here, so no file system can be mounted for the test";
}

std::optional<fs::path> mount_namespace_root() {
  const char* root = std::getenv(ROOT_VARIABLE);
  // A variable set to nothing counts as the outer run.
  if (root == nullptr || *root == '\0') return std::nullopt;
  return fs::path(root);
}

std::optional<int> run_in_mount_namespace(const fs::path& root, const std::vector<TestMount>& mounts,
                                          std::string& why) {
  if (const std::optional<std::string> refusal = mount_namespace_refusal()) {
    why = *refusal;
    return std::nullopt;
  }
  std::error_code error;
  // Resolved here, since inside the script the same link would name the shell.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    why = "the test program cannot find itself";
    return std::nullopt;
  }
  // Null outside a running test, so this function must be called from a test body or fixture.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // A failed mkdir or mount ends the script before the test starts, and its non-zero code is what
  // the caller gets.
  std::string script = "set -e\n";
  for (const TestMount& mount : mounts) {
    script += "mkdir -p " + shell_quoted(mount.at.string()) + "\n";
    script += mount.bind_from.empty()
                  ? "mount -t tmpfs vornacle-test " + shell_quoted(mount.at.string()) + "\n"
                  : "mount --bind " + shell_quoted(mount.bind_from.string()) + " " +
                        shell_quoted(mount.at.string()) + "\n";
  }
  script += std::string(ROOT_VARIABLE) + "=" + shell_quoted(root.string()) + " exec " +
            shell_quoted(self.string()) +
            " --gtest_filter=" + shell_quoted(std::string(test->test_suite_name()) + "." + test->name()) +
            "\n";
  // The script is quoted once more as a whole because std::system passes the line through a shell
  // of its own.
  return exit_code(std::system(("unshare -m --propagation private sh -c " + shell_quoted(script)).c_str()));
}

}  // namespace vornacle::test

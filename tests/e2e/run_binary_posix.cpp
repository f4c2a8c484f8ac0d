/*
 * Starts a child with posix_spawn, waits for it and returns its exit code and output. Arguments
 * and environment are built as strings first, then as null-terminated arrays of pointers into
 * them; file actions set up descriptors 0, 1 and 2 in the child. File output is read back after
 * the child has ended, terminal output from the moment it starts. A failure to start is recorded
 * as a test failure and gives a default Finished.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "e2e/run_binary.h"
#include "support/temp_tree.h"

namespace vornacle::test {

namespace {

// Drains the master side of a pseudo-terminal until the child's side is closed.
std::string drain(int master) {
  std::string bytes;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the last slave descriptor is closed
    }
  }
  return bytes;
}

}  // namespace

Finished run_binary(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment,
                    const std::filesystem::path& scratch, ErrorStream error_stream,
                    const std::filesystem::path& output_device, const std::vector<std::string>& launcher) {
  std::filesystem::create_directories(scratch);
  const std::string out_path = output_device.empty() ? (scratch / "stdout").string() : output_device.string();
  const std::string err_path = (scratch / "stderr").string();

  std::vector<std::string> argv_text = launcher;
  argv_text.push_back(VORNACLE_BINARY);
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers refer into argv_text, so they are taken after its last change: a growing vector
  // may move its strings.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (const auto& [name, value] : environment) env_text.push_back(name + "=" + value);
  // The sanitizer build's own settings (its leak suppressions) reach the child too.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* value = std::getenv(name);
    // A value the test chose itself wins, and the name is not passed twice.
    if (value && environment.count(name) == 0) env_text.push_back(std::string(name) + "=" + value);
  }
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Stays -1 for file output, which the steps after the spawn use to tell the two cases apart.
  int master = -1;
  std::string slave_name;
  if (error_stream == ErrorStream::Terminal) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return {};
    }
    // Only the child opens the slave side. A descriptor held here would keep the drain from ever
    // seeing the end.
    slave_name = ::ptsname(master);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // A device is opened as it is, neither created nor truncated.
  const int out_flags = output_device.empty() ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY;
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), out_flags, 0644);
  if (error_stream == ErrorStream::Terminal) {
    posix_spawn_file_actions_addopen(&actions, 2, slave_name.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_addclose(&actions, master);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a path: the launcher's if there is one,
  // else the binary's.
  const int started = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    ADD_FAILURE() << "could not start " << VORNACLE_BINARY;
    if (master >= 0) ::close(master);
    return {};
  }

  Finished finished;
  // Reading comes before waiting: a child that fills the terminal's buffer blocks in its write
  // until someone reads, and the wait would never end.
  if (master >= 0) finished.err = drain(master);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (master >= 0) {
    finished.err += drain(master);
    ::close(master);
  } else {
    finished.err = read_text(err_path);
  }
  if (output_device.empty()) finished.out = read_text(out_path);
  finished.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return finished;
}

}  // namespace vornacle::test

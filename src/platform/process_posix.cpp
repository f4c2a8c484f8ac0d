#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <thread>

#include "platform/process.h"

extern char** environ;

namespace vornacle::platform {

namespace {

void close_quietly(int& fd) {
  if (fd >= 0) {
    // Retrying close() after EINTR is wrong on Linux: the descriptor is gone either way.
    ::close(fd);
    fd = -1;
  }
}

// Both ends close-on-exec, so that a child started at the same time by another thread inherits none
// of them; posix_spawn's dup2 clears the flag on the copies the child is meant to have.
bool make_pipe(int ends[2]) {
  return pipe2(ends, O_CLOEXEC) == 0;
}

// Writes the whole text to the child's standard input and closes it. SIGPIPE is blocked on this thread
// only, so that a child that stops reading makes write() fail with EPIPE instead of ending the process.
void feed_input(int fd, std::string input) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t count = ::write(fd, input.data() + written, input.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  close_quietly(fd);
  // A SIGPIPE raised by the write is pending on this thread alone and is dropped when it ends.
}

}  // namespace

struct PipeReader::Impl {
  int fd = -1;
  ~Impl() { close_quietly(fd); }
};

PipeReader::PipeReader() = default;
PipeReader::PipeReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PipeReader::~PipeReader() = default;
PipeReader::PipeReader(PipeReader&&) noexcept = default;
PipeReader& PipeReader::operator=(PipeReader&&) noexcept = default;

PipeReader::Read PipeReader::read(char* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  if (!impl_ || impl_->fd < 0) return Read::Failed;
  const ssize_t result = ::read(impl_->fd, buffer, size);
  if (result > 0) {
    count = static_cast<std::size_t>(result);
    return Read::Data;
  }
  if (result == 0) return Read::End;
  return errno == EINTR ? Read::Interrupted : Read::Failed;
}

void PipeReader::close() {
  if (impl_) close_quietly(impl_->fd);
}

struct ChildProcess::Impl {
  pid_t pid = -1;
  bool reaped = false;
  int exit_code = 0;
  int output = -1;
  int error = -1;

  void kill_and_wait();

  // A child still running when its owner lets go is killed and waited for, so that no process
  // outlives its owner unnoticed.
  ~Impl() {
    kill_and_wait();
    close_quietly(output);
    close_quietly(error);
  }
};

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ChildProcess::~ChildProcess() = default;
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;

std::optional<ChildProcess> ChildProcess::start(const std::filesystem::path& program,
                                                const std::vector<std::string>& arguments,
                                                std::optional<std::string> input) {
  int output[2] = {-1, -1};
  int error[2] = {-1, -1};
  int stdin_pipe[2] = {-1, -1};
  const auto close_all = [&] {
    for (int* ends : {output, error, stdin_pipe}) {
      close_quietly(ends[0]);
      close_quietly(ends[1]);
    }
  };
  if (!make_pipe(output) || !make_pipe(error) || (input && !make_pipe(stdin_pipe))) {
    close_all();
    return std::nullopt;
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    close_all();
    return std::nullopt;
  }
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    close_all();
    return std::nullopt;
  }
  bool prepared = true;
  if (input) {
    prepared = prepared && posix_spawn_file_actions_adddup2(&actions, stdin_pipe[0], STDIN_FILENO) == 0;
  } else {
    prepared =
        prepared && posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0;
  }
  prepared = prepared && posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO) == 0 &&
             posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO) == 0;
  // The child starts with no blocked signals and with SIGPIPE at its default, whatever this thread
  // has: an ignored signal would otherwise be inherited across exec.
  sigset_t empty;
  sigset_t defaults;
  sigemptyset(&empty);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  prepared = prepared && posix_spawnattr_setsigmask(&attributes, &empty) == 0 &&
             posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
             posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;

  std::vector<std::string> texts;
  texts.reserve(arguments.size() + 1);
  texts.push_back(program.string());
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  // glibc's posix_spawn reports a failed exec (missing file, no permission, not an executable) as its
  // own result, so a program that cannot run never looks like a child that ran and failed.
  const int spawned =
      prepared ? posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) : EINVAL;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close_quietly(output[1]);
  close_quietly(error[1]);
  close_quietly(stdin_pipe[0]);
  if (spawned != 0) {
    close_all();
    errno = spawned;  // the reason, for a caller that wants to tell it
    return std::nullopt;
  }

  if (input) {
    try {
      std::thread(feed_input, stdin_pipe[1], std::move(*input)).detach();
    } catch (...) {
      std::terminate();  // no thread to feed the child is a broken invariant
    }
    stdin_pipe[1] = -1;
  }
  auto impl = std::make_unique<Impl>();
  impl->pid = pid;
  impl->output = output[0];
  impl->error = error[0];
  return ChildProcess(std::move(impl));
}

PipeReader ChildProcess::take_output() {
  auto reader = std::make_unique<PipeReader::Impl>();
  reader->fd = impl_->output;
  impl_->output = -1;
  return PipeReader(std::move(reader));
}

PipeReader ChildProcess::take_error() {
  auto reader = std::make_unique<PipeReader::Impl>();
  reader->fd = impl_->error;
  impl_->error = -1;
  return PipeReader(std::move(reader));
}

ChildProcess::Status ChildProcess::poll(int& exit_code) {
  Impl& impl = *impl_;
  if (!impl.reaped) {
    int status = 0;
    pid_t result;
    do {
      result = waitpid(impl.pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return Status::Running;
    if (result != impl.pid) return Status::Failed;
    impl.reaped = true;
    if (WIFEXITED(status)) {
      impl.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      impl.exit_code = 128 + WTERMSIG(status);
    } else {
      impl.exit_code = -1;
    }
  }
  exit_code = impl.exit_code;
  return Status::Exited;
}

void ChildProcess::Impl::kill_and_wait() {
  // pid -1 would signal every process this user may signal.
  if (reaped || pid <= 0) return;
  ::kill(pid, SIGKILL);
  int status = 0;
  pid_t result;
  do {
    result = waitpid(pid, &status, 0);
  } while (result < 0 && errno == EINTR);
  reaped = true;
  exit_code = 128 + SIGKILL;
}

void ChildProcess::kill_and_wait() {
  impl_->kill_and_wait();
}

}  // namespace vornacle::platform

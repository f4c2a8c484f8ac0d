#pragma once
// Child processes without a console window: input from the null device, both outputs piped, polled
// for their end and killed on request.
//
// Windows: CreateProcessW with CREATE_NO_WINDOW and a properly quoted command line.
// POSIX: posix_spawn with close-on-exec pipes.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vornacle::platform {

// The read end of one output pipe; closed when destroyed.
class PipeReader {
 public:
  PipeReader();
  ~PipeReader();
  PipeReader(PipeReader&&) noexcept;
  PipeReader& operator=(PipeReader&&) noexcept;
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  enum class Read { Data, End, Interrupted, Failed };
  // Reads up to `size` bytes into `buffer`; `count` is set for Data.
  [[nodiscard]] Read read(char* buffer, std::size_t size, std::size_t& count);
  void close();

  struct Impl;
  explicit PipeReader(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

class ChildProcess {
 public:
  // Starts `program` with `arguments` (UTF-8 texts, passed in order). None when it cannot be started:
  // a missing file, no executable, access refused.
  [[nodiscard]] static std::optional<ChildProcess> start(const std::filesystem::path& program,
                                                         const std::vector<std::string>& arguments);
  ~ChildProcess();
  ChildProcess(ChildProcess&&) noexcept;
  ChildProcess& operator=(ChildProcess&&) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The read ends of standard output and standard error; each can be taken once.
  [[nodiscard]] PipeReader take_output();
  [[nodiscard]] PipeReader take_error();

  enum class Status { Running, Exited, Failed };
  // Asks without waiting whether the child has ended; `exit_code` is set for Exited.
  [[nodiscard]] Status poll(int& exit_code);
  // Terminates the child and waits for it to end, with no limit.
  void kill_and_wait();

  struct Impl;

 private:
  explicit ChildProcess(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornacle::platform

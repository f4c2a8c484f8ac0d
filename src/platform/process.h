#pragma once
// Child processes without a console window: input from the null device (or a given text), both
// outputs piped, polled for their end and killed on request.
//
// Windows: CreateProcessW with CREATE_NO_WINDOW and a properly quoted command line.
// POSIX: posix_spawn with close-on-exec pipes.
//
// A ChildProcess belongs to one thread at a time; its two PipeReaders may be handed to other threads.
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
  // Starts `program` (a path; PATH is not searched) with `arguments` (UTF-8 texts, passed in order).
  // None when it cannot be started: a missing file, no executable, access refused; the thread's last
  // system error (errno, GetLastError) then tells why.
  //
  // Without `input` the child's standard input is the null device. With it, standard input is a pipe
  // that a small thread of its own fills with the text and then closes, so a large input cannot
  // deadlock against unread output; when the child stops reading early, the rest is dropped.
  [[nodiscard]] static std::optional<ChildProcess> start(const std::filesystem::path& program,
                                                         const std::vector<std::string>& arguments,
                                                         std::optional<std::string> input = std::nullopt);
  // A child that is still running (never polled to its end) is killed and waited for, so that no
  // process outlives its owner unnoticed.
  ~ChildProcess();
  ChildProcess(ChildProcess&&) noexcept;
  ChildProcess& operator=(ChildProcess&&) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The read ends of standard output and standard error; each can be taken once.
  [[nodiscard]] PipeReader take_output();
  [[nodiscard]] PipeReader take_error();

  enum class Status { Running, Exited, Failed };
  // Asks without waiting whether the child has ended; `exit_code` is set for Exited. A child ended
  // by a signal (POSIX) reports 128 plus the signal's number. Once Exited, later calls say the same.
  [[nodiscard]] Status poll(int& exit_code);
  // Terminates the child and waits for it to end, with no limit.
  void kill_and_wait();

  struct Impl;

 private:
  explicit ChildProcess(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornacle::platform

#include "scanner/command.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <future>
#include <string_view>
#include <thread>

#include "platform/environment.h"
#include "platform/executable.h"
#include "platform/folder_listing.h"
#include "platform/known_folders.h"
#include "platform/text.h"

namespace vornacle::scanner {

namespace fs = std::filesystem;

namespace {

// Where Docker Desktop and Git for Windows put their command-line tools when they are not on PATH.
constexpr std::string_view FIXED_TOOL_FOLDERS[] = {
    "C:\\Program Files\\Docker\\Docker\\resources\\bin",
    "C:\\Program Files\\Git\\cmd",
};

// Folders under the user profile where tool installers put their programs.
constexpr std::string_view PROFILE_TOOL_FOLDERS[] = {".cargo/bin", ".docker/bin"};

constexpr auto POLL_INTERVAL = std::chrono::milliseconds(50);

// The text a reader thread hands back; an exception in the reader (a broken invariant such as memory
// running out) counts as the empty text.
std::string text_of(std::future<std::string>& reader) {
  try {
    return reader.get();
  } catch (...) {
    return {};
  }
}

std::thread start_reader(platform::PipeReader pipe, std::promise<std::string> promise) {
  // No thread for a reader is a broken invariant: without it the child could block on a full pipe.
  try {
    return std::thread(
        [](platform::PipeReader owned, std::promise<std::string> result) {
          try {
            result.set_value(read_pipe_bytes(std::move(owned)));
          } catch (...) {
            result.set_exception(std::current_exception());
          }
        },
        std::move(pipe), std::move(promise));
  } catch (...) {
    std::terminate();
  }
}

// Waits at most one poll interval before the child is asked again whether it ended. A child closes its
// outputs as it ends, so the wait is on the readers: it wakes as soon as both have reached the end of
// their pipes, rather than sleeping through a whole interval after a command that took a few
// milliseconds. Once both pipes are closed there is nothing left to wake on; the child is then
// normally about to be reaped, so the pause starts short and doubles up to the poll interval, in
// case it goes on running without its outputs.
void wait_before_next_poll(const std::future<std::string>& output_text,
                           const std::future<std::string>& error_text,
                           std::chrono::microseconds& pause_after_close) {
  const auto wake_at = std::chrono::steady_clock::now() + POLL_INTERVAL;
  if (output_text.wait_until(wake_at) != std::future_status::ready) return;
  if (error_text.wait_until(wake_at) != std::future_status::ready) return;
  std::this_thread::sleep_for(pause_after_close);
  pause_after_close = std::min<std::chrono::microseconds>(pause_after_close * 2, POLL_INTERVAL);
}

}  // namespace

std::optional<fs::path> find_tool(const std::string& name) {
  const fs::path file_name = platform::path_from_text(name + std::string(platform::EXECUTABLE_SUFFIX));
  std::vector<fs::path> folders = platform::environment_folders("PATH");
  if (const std::optional<fs::path> profile = platform::known_folder(platform::KnownFolder::Profile)) {
    for (std::string_view folder : PROFILE_TOOL_FOLDERS) folders.push_back(*profile / fs::path(folder));
  }
  for (std::string_view folder : FIXED_TOOL_FOLDERS) {
    // Elsewhere than on Windows these names are relative ones, which would be looked up in whatever
    // folder the program runs from; a tool must never be picked up from there.
    fs::path fixed = platform::path_from_text(folder);
    if (fixed.is_absolute()) folders.push_back(std::move(fixed));
  }
  for (const fs::path& folder : folders) {
    fs::path candidate = folder / file_name;
    if (platform::is_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string read_pipe_bytes(platform::PipeReader pipe) {
  std::string bytes;
  char buffer[16 * 1024];
  for (;;) {
    std::size_t count = 0;
    const platform::PipeReader::Read result = pipe.read(buffer, sizeof buffer, count);
    if (result == platform::PipeReader::Read::Data) {
      bytes.append(buffer, count);
    } else if (result != platform::PipeReader::Read::Interrupted) {
      break;  // the end, or a failed read: what came so far is the text
    }
  }
  pipe.close();
  return bytes;
}

std::optional<CommandResult> run_command(const fs::path& program, const std::vector<std::string>& arguments,
                                         std::uint64_t limit_seconds, std::optional<std::string> input) {
  std::optional<platform::ChildProcess> child =
      platform::ChildProcess::start(program, arguments, std::move(input));
  if (!child) return std::nullopt;

  std::promise<std::string> output_promise;
  std::promise<std::string> error_promise;
  std::future<std::string> output_text = output_promise.get_future();
  std::future<std::string> error_text = error_promise.get_future();
  std::thread output_reader = start_reader(child->take_output(), std::move(output_promise));
  std::thread error_reader = start_reader(child->take_error(), std::move(error_promise));

  const auto start = std::chrono::steady_clock::now();
  // Limits beyond a century are as good as none and must not overflow the clock.
  const auto deadline = start + std::chrono::seconds(std::min<std::uint64_t>(limit_seconds, 3'155'760'000));
  std::chrono::microseconds pause_after_close(100);
  for (;;) {
    int exit_code = 0;
    const platform::ChildProcess::Status status = child->poll(exit_code);
    if (status == platform::ChildProcess::Status::Exited) {
      // Both readers end once every holder of the pipes' write ends is gone. That may be a process the
      // child started (a console host, a helper that stays), so this wait keeps the limit too.
      if (output_text.wait_until(deadline) != std::future_status::ready ||
          error_text.wait_until(deadline) != std::future_status::ready) {
        output_reader.detach();
        error_reader.detach();
        return std::nullopt;
      }
      output_reader.join();
      error_reader.join();
      CommandResult result;
      result.success = exit_code == 0;
      result.exit_code = exit_code;
      result.standard_output = text_of(output_text);
      result.standard_error = text_of(error_text);
      for (const std::string* text : {&result.standard_output, &result.standard_error}) {
        if (platform::is_valid_utf8(*text)) result.output += *text;
      }
      return result;
    }
    // A child that can no longer be asked about is given up like one that ran out of time.
    bool give_up = status == platform::ChildProcess::Status::Failed;
    if (!give_up) {
      // The steady clock never runs backwards, so the count is never negative.
      const auto seconds =
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
      give_up = static_cast<std::uint64_t>(seconds) >= limit_seconds;
    }
    if (give_up) {
      child->kill_and_wait();
      // The readers end by themselves when the last write ends close (a grandchild may still hold
      // them); nothing here waits for that.
      output_reader.detach();
      error_reader.detach();
      return std::nullopt;
    }
    wait_before_next_poll(output_text, error_text, pause_after_close);
  }
}

}  // namespace vornacle::scanner

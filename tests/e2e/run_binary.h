#pragma once
// Runs the built vornacle binary with a chosen environment and collects what it wrote.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vornacle::test {

struct Finished {
  int exit_code = -1;  // -1 when the child did not exit normally
  std::string out;     // standard output
  std::string err;     // standard error
};

enum class ErrorStream { File, Terminal };

// The child gets exactly `environment` (nothing of the test's own but the sanitizer build's settings),
// standard input from /dev/null and its outputs in files below `scratch`; with ErrorStream::Terminal
// its standard error is a pseudo-terminal, whose bytes end up in `err`. A non-empty `output_device`
// (such as "/dev/full") is opened as its standard output instead, and `out` stays empty. A
// `launcher` (a program by its full path, and its arguments) runs the binary and its arguments after
// its own, as `unshare` does.
[[nodiscard]] Finished run_binary(const std::vector<std::string>& arguments,
                                  const std::map<std::string, std::string>& environment,
                                  const std::filesystem::path& scratch,
                                  ErrorStream error_stream = ErrorStream::File,
                                  const std::filesystem::path& output_device = {},
                                  const std::vector<std::string>& launcher = {});

}  // namespace vornacle::test

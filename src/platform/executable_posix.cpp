#include <spawn.h>
#include <sys/types.h>

#include <string>

#include "platform/executable.h"

extern char** environ;

namespace vornacle::platform {

const std::string_view EXECUTABLE_SUFFIX = "";

std::optional<std::filesystem::path> running_executable() {
  // The kernel's link names the file the process runs from; after the file is deleted it names
  // "path (deleted)", which then does not resolve.
  std::error_code error;
  auto path = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path;
}

bool start_program(const std::filesystem::path& program) {
  std::string name = program.native();
  char* arguments[] = {name.data(), nullptr};
  pid_t child = 0;
  // Standard handles are inherited as they are. The child is not waited for: the caller is about to
  // quit, and the child is then adopted by the system.
  return posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) == 0;
}

bool start_replacement(const std::filesystem::path& program) {
  return start_program(program);
}

void wait_for_replaced_process(std::chrono::milliseconds) {}

}  // namespace vornacle::platform

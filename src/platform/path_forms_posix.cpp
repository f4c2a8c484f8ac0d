/*
 * Works on a path's native bytes as they stand; only the canonical form asks the file system.
 */
#include <cstdlib>
#include <memory>

#include "platform/path_forms.h"

namespace vornacle::platform {

std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  // Given a null buffer, realpath allocates the result with malloc, so free must release it.
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  return std::filesystem::path(resolved.get());
}

int compare_names(NativeView a, NativeView b) {
  return a.compare(b);
}

std::optional<std::string_view> byte_text(const std::filesystem::path& path) {
  // The view borrows the path's own storage and must not outlive it.
  return std::string_view(path.native());
}

std::string program_argument_text(const std::filesystem::path& path) {
  return path.native();
}

}  // namespace vornacle::platform

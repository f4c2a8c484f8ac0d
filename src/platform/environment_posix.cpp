/*
 * Reads variables with getenv; a path keeps the bytes as they are, while text is refused unless it
 * is valid UTF-8.
 */
#include <cstdlib>

#include "platform/environment.h"
#include "platform/text.h"

namespace vornacle::platform {

const NativeChar FOLDER_LIST_SEPARATOR = ':';
const bool FOLDER_LIST_QUOTES = false;

std::optional<std::filesystem::path> environment_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::filesystem::path(value);
}

std::optional<std::string> environment_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  // Copied before the check, as getenv's pointer may go stale once the environment changes.
  std::string text(value);
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace vornacle::platform

/*
 * Copies the variable's value out of the storage getenv points into and returns it only as valid
 * UTF-8.
 */
#include <cstdlib>

#include "platform/text.h"
#include "update/environment.h"

namespace vornacle::update {

std::optional<std::string> environment_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  std::string text(value);
  if (!platform::is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace vornacle::update

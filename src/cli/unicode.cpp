#include "cli/unicode.h"

#include <optional>

#include "platform/text.h"

namespace vornacle::cli {

namespace {

// Steps forward over one character: a valid sequence, or the bytes of an invalid one.
std::size_t step(std::string_view text, std::size_t at) {
  std::size_t next = at;
  (void)platform::decode_utf8(text, next);
  return next - at;
}

}  // namespace

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += step(text, at)) ++count;
  return count;
}

std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) at += step(text, at);
  // The result is a view into `text`, which must outlive it.
  return text.substr(0, at);
}

}  // namespace vornacle::cli

#include "ui/core/display_text.h"

#include <string_view>

#include "platform/text.h"

namespace vornacle::ui {

std::string display_text(std::string text) {
  constexpr std::string_view REPLACEMENT = "\xef\xbf\xbd";
  const std::string shown = platform::visible_text(text);
  // Built afresh rather than replaced in place: each "?" is shorter than what it stands for.
  std::string out;
  out.reserve(shown.size());
  std::size_t from = 0;
  for (std::size_t at = shown.find(REPLACEMENT); at != std::string::npos;
       at = shown.find(REPLACEMENT, from)) {
    out.append(shown, from, at - from);
    out += '?';
    from = at + REPLACEMENT.size();
  }
  out.append(shown, from);
  return out;
}

}  // namespace vornacle::ui

#pragma once
// How the window writes a text that came from the disk or the system (a name, a path, a mount point).
#include <string>

namespace vornacle::ui {

// A name or path as the window shows it: what the command line writes out as an escape is written out
// here too (platform::visible_text: "\n", "\x1b", "\u202e" for a right-to-left override), and the
// replacement character of bytes that were not UTF-8 becomes a "?", so every character of it is in the
// bundled fonts, stays on its line and keeps the order it was typed in.
[[nodiscard]] std::string display_text(std::string text);

}  // namespace vornacle::ui

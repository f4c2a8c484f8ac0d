#include <gio/gio.h>

#include <string_view>

#include "platform/text.h"
#include "platform/trash.h"

namespace vornacle::platform {

namespace {

constexpr std::string_view FAILURE_PREFIX = "The Recycle Bin operation failed: ";

// GLib's messages may span lines; an outcome text is one line.
std::string one_line(std::string_view text) {
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      if (!line.empty() && line.back() != ' ') line.push_back(' ');
    } else {
      line.push_back(c);
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

std::optional<std::string> move_to_trash(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  const gboolean moved = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (moved) return std::nullopt;
  std::string text(FAILURE_PREFIX);
  if (error && error->message) {
    // GIO names paths in its messages as they are, which may not be valid UTF-8.
    text += one_line(to_text(NativeView(error->message)));
  } else {
    text += "unknown error";
  }
  if (error) g_error_free(error);
  return text;
}

}  // namespace vornacle::platform

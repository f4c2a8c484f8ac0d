/*
 * Splits a list variable into folders, using the value, separator and quoting rule that each
 * system's source defines.
 */
#include "platform/environment.h"

#include <utility>

namespace vornacle::platform {

std::vector<std::filesystem::path> environment_folders(const char* name) {
  std::vector<std::filesystem::path> folders;
  const std::optional<std::filesystem::path> value = environment_path(name);
  if (!value) return folders;
  NativeView rest = value->native();
  while (true) {
    const std::size_t end = rest.find(FOLDER_LIST_SEPARATOR);
    // With ':' as separator, "/a::/b" gives "/a", an empty entry and "/b"; at the last, `end` is
    // npos and substr takes the rest.
    NativeString entry(rest.substr(0, end));
    if (FOLDER_LIST_QUOTES) std::erase(entry, NativeChar('"'));
    if (!entry.empty()) folders.emplace_back(std::move(entry));
    if (end == NativeView::npos) break;
    rest.remove_prefix(end + 1);
  }
  return folders;
}

}  // namespace vornacle::platform

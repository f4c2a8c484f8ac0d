#include "scanner/locations.h"

#include <cstdlib>
#include <string>

namespace vornacle::scanner {

std::optional<std::filesystem::path> environment_path(const char* name) {
#ifdef _WIN32
  // The narrow environment of the C runtime is in the ANSI code page and would lose characters.
  const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = _wgetenv(wide_name.c_str());
#else
  const char* value = std::getenv(name);
#endif
  if (value == nullptr) return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace vornacle::scanner

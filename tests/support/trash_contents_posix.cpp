/*
 * Checks the Trash by file name alone, so same-named items from different folders look alike; an
 * unset variable or failed lookup gives false.
 */
#include <cstdlib>

#include "support/trash_contents.h"

namespace vornacle::test {

bool trash_holds(const std::filesystem::path& original) {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data == nullptr || *data == '\0') return false;
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::path(data) / "Trash" / "files" / original.filename(),
                                 ignored);
}

}  // namespace vornacle::test

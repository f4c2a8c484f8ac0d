#include "platform/file_io.h"

#include <system_error>

namespace vornacle::platform {

void remove_stale_temporaries(const std::filesystem::path& path, std::chrono::seconds min_age) {
  namespace fs = std::filesystem;
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const fs::path::string_type target_name = path.filename().native();
  const auto now = fs::file_time_type::clock::now();
  std::error_code listing;
  for (fs::directory_iterator entry(folder, listing), end; !listing && entry != end;
       entry.increment(listing)) {
    if (!is_temporary_name(entry->path().filename().native(), target_name)) continue;
    std::error_code error;
    // A link or a folder under such a name was not made by a write, so it stays.
    if (!fs::is_regular_file(entry->symlink_status(error)) || error) continue;
    const fs::file_time_type written = fs::last_write_time(entry->path(), error);
    if (error || now - written <= min_age) continue;
    fs::remove(entry->path(), error);
  }
}

}  // namespace vornacle::platform

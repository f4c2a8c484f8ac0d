#include "auto/data_folder.h"

#include "platform/known_folders.h"

namespace vornacle::autoclean {

std::optional<std::filesystem::path> data_folder() {
  std::optional<std::filesystem::path> roaming =
      platform::known_folder(platform::KnownFolder::RoamingAppData);
  if (!roaming) return std::nullopt;
  return *roaming / "Vornacle";
}

std::optional<std::filesystem::path> data_file(std::string_view name) {
  std::optional<std::filesystem::path> folder = data_folder();
  if (!folder) return std::nullopt;
  return *folder / name;
}

}  // namespace vornacle::autoclean

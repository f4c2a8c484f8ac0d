#include "auto/data_folder.h"

#include <cstdint>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/known_folders.h"

namespace vornacle::autoclean {
namespace {

// The files hold a few kilobytes; anything far larger is not one of ours and is not read into memory.
constexpr std::uint64_t MAX_FILE_BYTES = 4 * 1024 * 1024;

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

}  // namespace

std::optional<std::string> read_data_file(std::string_view name) {
  const std::optional<std::filesystem::path> file = data_file(name);
  if (!file) return std::nullopt;
  return platform::read_file(*file, MAX_FILE_BYTES);
}

void write_data_file(std::string_view name, std::string_view text) {
  const std::optional<std::filesystem::path> file = data_file(name);
  if (!file) return;
  static_cast<void>(platform::write_file_atomically(*file, text));
}

}  // namespace vornacle::autoclean

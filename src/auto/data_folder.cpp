#include "auto/data_folder.h"

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "platform/known_folders.h"

namespace vornacle::autoclean {
namespace {

// The files hold a few kilobytes; anything far larger is not one of ours and is not read into memory.
constexpr std::uint64_t MAX_FILE_BYTES = 4 * 1024 * 1024;

// A holder keeps the lock for a read and a write of a few kilobytes; one that keeps it this long has
// hung, and waiting for it longer would hang the daily run or the window with it.
constexpr std::chrono::milliseconds LOCK_PATIENCE{10'000};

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

bool update_data_file(std::string_view name,
                      const std::function<std::optional<std::string>(std::optional<std::string>)>& change) {
  const std::optional<std::filesystem::path> folder = data_folder();
  if (!folder) {
    // Nothing can be read or written, but the caller still learns what its change makes.
    static_cast<void>(change(std::nullopt));
    return false;
  }
  const platform::FileLock lock = platform::lock_file(*folder / LOCK_FILE, LOCK_PATIENCE);
  const std::filesystem::path file = *folder / name;
  const std::optional<std::string> text = change(platform::read_file(file, MAX_FILE_BYTES));
  return text && platform::write_file_atomically(file, *text).ok();
}

bool write_data_file_under_lock(std::string_view name, std::string_view text) {
  const std::optional<std::filesystem::path> file = data_file(name);
  return file && platform::write_file_atomically(*file, text).ok();
}

}  // namespace vornacle::autoclean

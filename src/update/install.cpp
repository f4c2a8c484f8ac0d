#include "update/install.h"

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/executable.h"
#include "platform/text.h"
#include "update/crypto.h"
#include "update/fetch.h"

namespace vornacle::update {

namespace fs = std::filesystem;

namespace {

std::string cannot_update_itself() {
  return "This copy of Vornacle can't update itself. Download the new version from " +
         std::string(SITE_HOST) + ".";
}

std::string install_failed(const fs::path& executable, const std::string& reason) {
  return "Couldn't install the update in " + platform::path_text(executable.parent_path()) + " (" + reason +
         "). Download it from " + std::string(SITE_HOST) + " instead.";
}

// The system's words for the last failed file call, or a plain text when it left none.
std::string last_error_text(const char* otherwise) {
  const int code = errno;
  if (code == 0) return otherwise;
  return std::generic_category().message(code);
}

// Creates or truncates the file. None on success, else the system's text.
std::optional<std::string> write_whole_file(const fs::path& path, const Bytes& bytes) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return last_error_text("the file could not be created");
  errno = 0;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return last_error_text("the file could not be written");
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> current_exe() {
  return platform::running_executable();
}

fs::path new_file_for(const fs::path& executable) {
  return fs::path(executable).replace_extension("exe.new");
}
fs::path old_file_for(const fs::path& executable) {
  return fs::path(executable).replace_extension("exe.old");
}

void remove_old_executable() {
  const auto executable = current_exe();
  if (!executable) return;
  std::error_code ignored;
  fs::remove(old_file_for(*executable), ignored);
}

InstallOutcome install_update(const Release& release) {
  return install_update(release, current_exe());
}

InstallOutcome install_update(const Release& release, const std::optional<fs::path>& executable) {
  if (!executable) return cannot_update_itself();

  auto download = fetch(release.url, DOWNLOAD_LIMIT);
  if (auto* failure = std::get_if<Failure>(&download)) return std::move(failure->text);
  const Bytes& bytes = std::get<Bytes>(download);

  // Checked in memory before anything touches the disk.
  if (sha256_hex(bytes) != release.sha256) {
    return "The downloaded update didn't match its checksum, so it wasn't installed.";
  }

  const fs::path new_file = new_file_for(*executable);
  const fs::path old_file = old_file_for(*executable);
  if (auto error = write_whole_file(new_file, bytes)) return install_failed(*executable, *error);

  // A program file on POSIX needs its execute bits to be started again; Windows has none to copy.
  std::error_code ignored;
  const auto mode = fs::status(*executable, ignored).permissions();
  if (!ignored) {
    fs::permissions(new_file, mode & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
                    fs::perm_options::add, ignored);
  }

  // Left from an earlier update; usually there is none.
  fs::remove(old_file, ignored);

  // The running process keeps its file open under the new name; the next start runs the new version.
  std::error_code error;
  fs::rename(*executable, old_file, error);
  if (error) return install_failed(*executable, error.message());
  fs::rename(new_file, *executable, error);
  if (error) {
    fs::rename(old_file, *executable, ignored);
    return install_failed(*executable, error.message());
  }
  return std::nullopt;
}

}  // namespace vornacle::update

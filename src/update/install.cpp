#include "update/install.h"

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/executable.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "update/crypto.h"
#include "update/fetch.h"

namespace vornacle::update {

namespace fs = std::filesystem;

namespace {

platform::Failure cannot_update_itself() {
  return platform::Failure{"This copy of Vornacle can't update itself. Download the new version from " +
                           std::string(SITE_HOST) + "."};
}

platform::Failure install_failed(const fs::path& executable, const std::string& reason) {
  return platform::Failure{"Couldn't install the update in " + platform::path_text(executable.parent_path()) +
                           " (" + reason + "). Download it from " + std::string(SITE_HOST) + " instead."};
}

// The system's words for the last failed file call, or a plain text when it left none.
std::string last_error_text(const char* otherwise) {
  const int code = errno;
  if (code == 0) return otherwise;
  return std::generic_category().message(code);
}

// The new file, written piece by piece as the download arrives and hashed on the way, so that the
// download is never held whole in memory. It is created (or truncated) at the first piece, so that a
// request that fails before any body arrives touches nothing.
class DownloadFile {
 public:
  explicit DownloadFile(fs::path path) : path_(std::move(path)) {}

  // False when the piece could not be written; `write_error` then tells why.
  bool add(const std::uint8_t* data, std::size_t size) {
    if (!open()) return false;
    errno = 0;
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out_) {
      write_error_ = last_error_text("the file could not be written");
      return false;
    }
    digest_.add(data, size);
    return true;
  }

  // Closes the complete file (created now when the body was empty). False on failure, with
  // `write_error` set.
  bool finish() {
    if (!open()) return false;
    errno = 0;
    out_.close();
    if (!out_) {
      write_error_ = last_error_text("the file could not be written");
      return false;
    }
    return true;
  }

  // Removes what was written: a partial or rejected download leaves nothing behind. A path this
  // object never opened (say, a folder in the way) is not its to remove.
  void discard() {
    if (!opened_) return;
    out_.close();
    std::error_code ignored;
    fs::remove(path_, ignored);
  }

  [[nodiscard]] const std::optional<std::string>& write_error() const { return write_error_; }
  [[nodiscard]] std::string digest_hex() { return digest_.finish_hex(); }

 private:
  bool open() {
    if (opened_) return !write_error_;
    if (write_error_) return false;
    errno = 0;
    out_.open(path_, std::ios::binary | std::ios::trunc);
    if (!out_) {
      write_error_ = last_error_text("the file could not be created");
      return false;
    }
    opened_ = true;
    return true;
  }

  fs::path path_;
  std::ofstream out_;
  Sha256 digest_;
  bool opened_ = false;
  std::optional<std::string> write_error_;
};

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
  // Windows keeps a running program's file in use: the old version's process must end first. It quits
  // right after starting this one.
  platform::wait_for_replaced_process(REPLACED_PROCESS_WAIT);
  const auto executable = current_exe();
  if (!executable) return;
  static_cast<void>(platform::remove_file_retrying(old_file_for(*executable)));
}

InstallOutcome swap_in_new_file(const fs::path& executable) {
  const fs::path new_file = new_file_for(executable);
  const fs::path old_file = old_file_for(executable);
  // Left from an earlier update; usually there is none.
  static_cast<void>(platform::remove_file_retrying(old_file));
  // The running process keeps its file open under the new name; the next start runs the new version.
  if (const platform::Status moved = platform::rename_file_retrying(executable, old_file); !moved.ok())
    return install_failed(executable, moved.error());
  if (const platform::Status moved = platform::rename_file_retrying(new_file, executable); !moved.ok()) {
    // The program's own name must never go missing: the old version goes back.
    static_cast<void>(platform::rename_file_retrying(old_file, executable));
    return install_failed(executable, moved.error());
  }
  return {};
}

InstallOutcome install_update(const Release& release) {
  return install_update(release, current_exe());
}

InstallOutcome install_update(const Release& release, const std::optional<fs::path>& executable,
                              std::chrono::seconds time_limit) {
  if (!executable) return cannot_update_itself();

  const fs::path new_file = new_file_for(*executable);
  DownloadFile download(new_file);
  const platform::Status fetched = fetch_streamed(
      release.url, DOWNLOAD_LIMIT, time_limit,
      [&download](const std::uint8_t* data, std::size_t size) { return download.add(data, size); });
  // A piece that could not be written stopped the download; the file's error is the one to tell.
  if (download.write_error()) {
    download.discard();
    return install_failed(*executable, *download.write_error());
  }
  if (!fetched.ok()) {
    download.discard();
    return fetched;
  }
  if (!download.finish()) {
    download.discard();
    return install_failed(*executable, *download.write_error());
  }
  if (download.digest_hex() != release.sha256) {
    download.discard();
    return platform::Failure{"The downloaded update didn't match its checksum, so it wasn't installed."};
  }
  // The swap must never put a file in place whose bytes are still only in the system's cache.
  if (const platform::Status flushed = platform::flush_file_to_disk(new_file); !flushed.ok()) {
    download.discard();
    return install_failed(*executable, flushed.error());
  }

  // A program file on POSIX needs its execute bits to be started again; Windows has none to copy.
  std::error_code ignored;
  const auto mode = fs::status(*executable, ignored).permissions();
  if (!ignored) {
    fs::permissions(new_file, mode & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
                    fs::perm_options::add, ignored);
  }

  return swap_in_new_file(*executable);
}

}  // namespace vornacle::update

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/known_folders.h"
#include "platform/parent_chain_posix.h"
#include "platform/remove.h"
#include "platform/system_error.h"
#include "platform/text.h"
#include "platform/trash.h"

namespace vornacle::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view FAILURE_PREFIX = "The Recycle Bin operation failed: ";

Failure failure(std::string_view reason) {
  return Failure{std::string(FAILURE_PREFIX) + std::string(reason)};
}

// GIO is loaded when the first path goes to the Trash, not at every start: linking it costs each run
// of the program its relocations, and only clearing to the Trash needs it. The few functions used are
// looked up by name; their types are those of GIO's stable C interface.
constexpr const char* GIO_LIBRARY = "libgio-2.0.so.0";

// The leading fields of GLib's error record, which every GLib version lays out the same way.
struct GlibError {
  std::uint32_t domain;
  int code;
  char* message;
};

struct Gio {
  void* (*file_new_for_path)(const char* path) = nullptr;
  int (*file_trash)(void* file, void* cancellable, GlibError** error) = nullptr;
  void (*object_unref)(void* object) = nullptr;
  void (*error_free)(GlibError* error) = nullptr;
  std::string failure;  // why GIO cannot be used; empty when it can
};

template <class Function>
bool look_up(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

Gio load_gio() {
  Gio gio;
  // The library stays loaded for the rest of the process. Its dependencies (GObject, GLib) come with
  // it, and a handle's look-up searches them too.
  void* library = dlopen(GIO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    gio.failure = std::string("could not load ") + GIO_LIBRARY + (why ? std::string(": ") + why : "");
    return gio;
  }
  if (!look_up(library, "g_file_new_for_path", gio.file_new_for_path) ||
      !look_up(library, "g_file_trash", gio.file_trash) ||
      !look_up(library, "g_object_unref", gio.object_unref) ||
      !look_up(library, "g_error_free", gio.error_free)) {
    gio.failure = std::string(GIO_LIBRARY) + " lacks the functions that move files to the Trash";
  }
  return gio;
}

const Gio& gio() {
  static const Gio loaded = load_gio();
  return loaded;
}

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

// The desktop's own Trash call, for what a rename into the home Trash cannot do (an item on another
// file system than the home Trash, whose Trash is a folder at the top of that file system). It is
// given the path as text, so it runs only after the path was checked without following links.
Status trash_with_desktop(const fs::path& path) {
  const Gio& library = gio();
  if (!library.failure.empty()) return failure(library.failure);
  void* file = library.file_new_for_path(path.c_str());
  GlibError* error = nullptr;
  const int moved = library.file_trash(file, nullptr, &error);
  library.object_unref(file);
  if (moved) return {};
  std::string text(FAILURE_PREFIX);
  if (error && error->message) {
    // GIO names paths in its messages as they are, which may not be valid UTF-8.
    text += one_line(to_text(NativeView(error->message)));
  } else {
    text += "unknown error";
  }
  if (error) library.error_free(error);
  return Failure{text};
}

// The device of the nearest folder at or above `path` that exists: where a folder made at `path`
// would live.
bool device_of_nearest(fs::path path, dev_t& device) {
  for (;;) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
      device = info.st_dev;
      return true;
    }
    if (!path.has_relative_path()) return false;
    path = path.parent_path();
  }
}

// Makes a folder of the Trash where it is missing, for the owner alone as the Trash rules ask.
bool make_trash_folder(const fs::path& path) {
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The original path as the info file's "Path" key writes it: escaped as in a URL, every byte but
// the unreserved characters and "/" written as %XX.
std::string escaped_path(const std::string& path) {
  std::string text;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
        c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      text.push_back(c);
    } else {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", byte);
      text += code;
    }
  }
  return text;
}

std::string info_text(const fs::path& original) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + escaped_path(original.string()) + "\nDeletionDate=" + date + "\n";
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Names in the Trash are tried in this order: the item's own, then "name.2", "name.3" and so on.
constexpr int MOST_NAME_TRIES = 1000;

// What came of a move into the home Trash: done, failed with a text, or not possible by a rename
// (the item is on another file system than the home Trash).
struct Move {
  bool needs_desktop = false;
  Status outcome;
};

// Moves the entry of a checked place into the home Trash with renameat: the info file first, made
// with O_EXCL so that no other move takes its name, then the entry itself from the folder that was
// opened without following links, so that what goes is what was checked.
Move move_into_home_trash(const Place& place, dev_t item_device) {
  const std::optional<fs::path> data = known_folder(KnownFolder::LocalAppData);
  if (!data) return {false, failure("there is no home folder to hold the Trash")};
  const fs::path trash = *data / "Trash";
  dev_t trash_device = 0;
  if (!device_of_nearest(trash / "files", trash_device) || trash_device != item_device) return {true, {}};

  std::error_code ignored;
  fs::create_directories(*data, ignored);
  if (!make_trash_folder(trash) || !make_trash_folder(trash / "files") || !make_trash_folder(trash / "info"))
    return {false, failure(last_error_text())};
  const Descriptor files(open(fs::path(trash / "files").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!files) return {false, failure(last_error_text())};
  const Descriptor info(open(fs::path(trash / "info").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!info) return {false, failure(last_error_text())};

  const std::string text = info_text(place.path);
  for (int attempt = 1; attempt <= MOST_NAME_TRIES; ++attempt) {
    const std::string name = attempt == 1 ? place.name : place.name + "." + std::to_string(attempt);
    const std::string info_name = name + ".trashinfo";
    Descriptor file(
        openat(info.get(), info_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file) {
      if (errno == EEXIST) continue;
      return {false, failure(last_error_text())};
    }
    const bool written = write_all(file.get(), text);
    file = Descriptor();
    int error = 0;
    if (!written) {
      error = errno != 0 ? errno : EIO;
    } else if (renameat2(place.folder.get(), place.name.c_str(), files.get(), name.c_str(),
                         RENAME_NOREPLACE) == 0) {
      return {};
    } else {
      error = errno;
      // A file system that cannot promise not to replace: a plain rename, once the name is seen free.
      struct stat taken {};
      if (error == EINVAL && fstatat(files.get(), name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) != 0 &&
          errno == ENOENT) {
        error = renameat(place.folder.get(), place.name.c_str(), files.get(), name.c_str()) == 0 ? 0 : errno;
        if (error == 0) return {};
      }
    }
    (void)unlinkat(info.get(), info_name.c_str(), 0);
    if (error == EEXIST || error == ENOTEMPTY) continue;  // an entry of that name without its info file
    if (error == EXDEV) return {true, {}};                // another mount of the same device
    return {false, failure(system_error_text(error))};
  }
  return {false, failure("the Trash holds too many items of this name")};
}

}  // namespace

Status move_to_trash(const fs::path& path) {
  // The item is found as the scan named it, every folder above it opened without following a link:
  // a folder on the way swapped for a link is refused, as the permanent removal refuses it.
  const Place place = open_place(path);
  if (place.error != 0) return failure(system_error_text(place.error));
  struct stat item {};
  if (fstatat(place.folder.get(), place.name.c_str(), &item, AT_SYMLINK_NOFOLLOW) != 0)
    return failure(last_error_text());
  // A rename takes along whatever is mounted inside a folder: such an item stays where it is.
  if (S_ISDIR(item.st_mode)) {
    if (const std::optional<fs::path> mount = find_mount_point_in(place))
      return failure(mount_point_text(*mount));
  }
  Move move = move_into_home_trash(place, item.st_dev);
  if (!move.needs_desktop) return std::move(move.outcome);
  return trash_with_desktop(place.path);
}

}  // namespace vornacle::platform

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/trash.h"

namespace vornacle::platform {

namespace {

constexpr std::string_view FAILURE_PREFIX = "The Recycle Bin operation failed: ";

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

}  // namespace

std::optional<std::string> move_to_trash(const std::filesystem::path& path) {
  const Gio& library = gio();
  if (!library.failure.empty()) return std::string(FAILURE_PREFIX) + library.failure;
  void* file = library.file_new_for_path(path.c_str());
  GlibError* error = nullptr;
  const int moved = library.file_trash(file, nullptr, &error);
  library.object_unref(file);
  if (moved) return std::nullopt;
  std::string text(FAILURE_PREFIX);
  if (error && error->message) {
    // GIO names paths in its messages as they are, which may not be valid UTF-8.
    text += one_line(to_text(NativeView(error->message)));
  } else {
    text += "unknown error";
  }
  if (error) library.error_free(error);
  return text;
}

}  // namespace vornacle::platform

/*
 * Implements the native helpers and set_age with POSIX calls and std::filesystem. TempTree reaches
 * the helpers from its constructor, creating methods and destructor, and ScopedEnv uses the three
 * environment functions.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "support/temp_tree.h"
#include "support/temp_tree_native.h"

namespace vornacle::test {

namespace fs = std::filesystem;

namespace native {

fs::path temporary_parent() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return base && *base ? fs::path(base) : fs::temp_directory_path();
}

fs::path path_of(std::string_view utf8) {
  return fs::path(utf8);
}

void remove_tree(const fs::path& root) {
  // Folders a test made unwritable would stop the removal.
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    // is_directory and permissions both follow links, so without the symlink test a link to a
    // folder would change the mode of its target outside the tree.
    if (it->is_directory(error) && !it->is_symlink(error)) {
      // This runs before the increment that enters the folder, so the added rights are there when
      // it is opened.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(root, error);
}

void make_sparse(const fs::path& file, std::uint64_t size) {
  fs::resize_file(file, size);
}

void make_link(const fs::path& target, const fs::path& at) {
  fs::create_symlink(target, at);
}

std::optional<std::string> get_env(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) return std::string(value);
  return std::nullopt;
}

void set_env(const std::string& name, const std::string& value) {
  setenv(name.c_str(), value.c_str(), 1);
}

void unset_env(const std::string& name) {
  unsetenv(name.c_str());
}

}  // namespace native

void set_age(const fs::path& path, double seconds_ago) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  long double when = static_cast<long double>(now.tv_sec) + now.tv_nsec / 1e9L - seconds_ago;
  timespec times[2];
  times[0].tv_sec = static_cast<time_t>(std::floor(when));
  // floor keeps the nanoseconds from going negative, even before 1970: a time of 99.75 gives 99
  // and 750,000,000, and -0.25 gives -1 and 750,000,000.
  times[0].tv_nsec = static_cast<long>((when - std::floor(when)) * 1e9L);
  // Access and modification times are both set.
  times[1] = times[0];
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    ADD_FAILURE() << "could not set the time of " << path;
  }
}

bool running_as_root() {
  return geteuid() == 0;
}

bool running_under_wine() {
  return false;
}

}  // namespace vornacle::test

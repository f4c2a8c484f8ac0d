#include "support/temp_tree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>

namespace vornacle::test {

namespace fs = std::filesystem;

TempTree::TempTree() {
  const char* base = std::getenv("TMPDIR");
  fs::path parent = base && *base ? fs::path(base) : fs::temp_directory_path();
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = parent / ("vornacle-test-" + std::to_string(device()));
    std::error_code error;
    if (fs::create_directory(candidate, error)) {
      root_ = fs::canonical(candidate);
      return;
    }
  }
  ADD_FAILURE() << "could not make a temporary folder under " << parent;
}

TempTree::~TempTree() {
  if (root_.empty()) return;
  // Folders a test made unwritable would stop the removal.
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root_, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (it->is_directory(error) && !it->is_symlink(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(root_, error);
}

fs::path TempTree::path(std::string_view relative) const { return root_ / fs::path(relative); }

fs::path TempTree::folder(std::string_view relative) const {
  fs::path full = path(relative);
  fs::create_directories(full);
  return full;
}

fs::path TempTree::file(std::string_view relative, std::string_view contents) const {
  fs::path full = path(relative);
  fs::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return full;
}

fs::path TempTree::sparse_file(std::string_view relative, std::uint64_t size) const {
  fs::path full = file(relative);
  fs::resize_file(full, size);
  return full;
}

fs::path TempTree::link(std::string_view relative, const fs::path& target) const {
  fs::path full = path(relative);
  fs::create_directories(full.parent_path());
  fs::create_symlink(target, full);
  return full;
}

void set_age(const fs::path& path, double seconds_ago) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  long double when = static_cast<long double>(now.tv_sec) + now.tv_nsec / 1e9L - seconds_ago;
  timespec times[2];
  times[0].tv_sec = static_cast<time_t>(std::floor(when));
  times[0].tv_nsec = static_cast<long>((when - std::floor(when)) * 1e9L);
  times[1] = times[0];
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    ADD_FAILURE() << "could not set the time of " << path;
  }
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) {
    had_ = true;
    old_ = old;
  }
  setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::ScopedEnv(std::string name) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) {
    had_ = true;
    old_ = old;
  }
  unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

bool running_as_root() { return geteuid() == 0; }

}  // namespace vornacle::test

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/remove.h"
#include "platform/system_error.h"

namespace vornacle::platform {

namespace {

constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int open_folder(int parent, const char* name) {
  int fd;
  do {
    fd = openat(parent, name, FOLDER_FLAGS);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// One folder being emptied: its open listing and its name in the folder above.
struct Level {
  DIR* dir = nullptr;
  std::string name;
};

// Whether an entry is a folder to descend into, not following a link.
bool is_subfolder(int parent, const dirent* entry) {
  if (entry->d_type == DT_DIR) return true;
  if (entry->d_type != DT_UNKNOWN) return false;
  struct stat info {};
  return fstatat(parent, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

bool is_dot_or_dot_dot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

std::optional<std::string> remove_file(const std::filesystem::path& path) {
  // unlink() never follows a link and, unlike on Windows, a file's own permissions do not stop it.
  if (unlink(path.c_str()) == 0) return std::nullopt;
  return last_error_text();
}

std::optional<std::string> remove_tree(const std::filesystem::path& path) {
  int first_error = 0;
  const auto note = [&first_error](int error) {
    if (first_error == 0) first_error = error;
  };

  const int root = open_folder(AT_FDCWD, path.c_str());
  if (root < 0) {
    // A link or a file given as the tree is removed as itself.
    if (errno == ELOOP || errno == ENOTDIR) return remove_file(path);
    return last_error_text();
  }
  DIR* root_dir = fdopendir(root);
  if (!root_dir) {
    const int error = errno;
    close(root);
    return system_error_text(error);
  }
  // The stack replaces recursion, so depth is limited by open descriptors, not by the call stack.
  std::vector<Level> stack;
  stack.push_back({root_dir, {}});
  while (!stack.empty()) {
    Level& level = stack.back();
    const int fd = dirfd(level.dir);
    errno = 0;
    const dirent* entry = readdir(level.dir);
    if (entry) {
      if (is_dot_or_dot_dot(entry->d_name)) continue;
      if (is_subfolder(fd, entry)) {
        const int child = open_folder(fd, entry->d_name);
        if (child >= 0) {
          if (DIR* child_dir = fdopendir(child)) {
            stack.push_back({child_dir, entry->d_name});
            continue;
          }
          note(errno);
          close(child);
          continue;
        }
        if (errno == ELOOP || errno == ENOTDIR) {
          // It became a link or a file since it was listed: remove it as such.
          if (unlinkat(fd, entry->d_name, 0) != 0 && errno != ENOENT) note(errno);
        } else if (errno != ENOENT) {
          note(errno);
        }
        continue;
      }
      if (unlinkat(fd, entry->d_name, 0) != 0 && errno != ENOENT) note(errno);
      continue;
    }
    if (errno != 0) note(errno);
    const std::string name = std::move(level.name);
    closedir(level.dir);
    stack.pop_back();
    if (stack.empty()) {
      if (rmdir(path.c_str()) != 0) note(errno);
    } else if (unlinkat(dirfd(stack.back().dir), name.c_str(), AT_REMOVEDIR) != 0) {
      note(errno);
    }
  }
  if (first_error == 0) return std::nullopt;
  return system_error_text(first_error);
}

void make_tree_removable(const std::filesystem::path& path) {
  // Removing an entry needs write and search permission on its folder, and listing it needs read
  // permission: a folder missing any of them for its owner is the obstacle.
  const auto open_up = [](int parent, const char* name) {
    struct stat info {};
    if (fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) return;
    if ((info.st_mode & S_IRWXU) == S_IRWXU) return;
    const mode_t mode = (info.st_mode & 07777) | S_IRWXU;
    // Through a descriptor opened with O_NOFOLLOW where the folder can be opened at all; otherwise
    // by name with AT_SYMLINK_NOFOLLOW. Either way a folder swapped for a link is left alone.
    const int fd = open_folder(parent, name);
    if (fd >= 0) {
      fchmod(fd, mode);
      close(fd);
    } else {
      fchmodat(parent, name, mode, AT_SYMLINK_NOFOLLOW);
    }
  };
  open_up(AT_FDCWD, path.c_str());
  const int root = open_folder(AT_FDCWD, path.c_str());
  if (root < 0) return;
  DIR* root_dir = fdopendir(root);
  if (!root_dir) {
    close(root);
    return;
  }
  std::vector<DIR*> stack{root_dir};
  while (!stack.empty()) {
    DIR* dir = stack.back();
    const int fd = dirfd(dir);
    const dirent* entry = readdir(dir);
    if (!entry) {
      closedir(dir);
      stack.pop_back();
      continue;
    }
    if (is_dot_or_dot_dot(entry->d_name) || !is_subfolder(fd, entry)) continue;
    open_up(fd, entry->d_name);
    const int child = open_folder(fd, entry->d_name);
    if (child < 0) continue;
    if (DIR* child_dir = fdopendir(child)) {
      stack.push_back(child_dir);
    } else {
      close(child);
    }
  }
}

}  // namespace vornacle::platform

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/parent_chain_posix.h"
#include "platform/remove.h"
#include "platform/system_error.h"

namespace vornacle::platform {

namespace {

namespace fs = std::filesystem;

// The most folders of one tree held open at once. Below that depth the shallowest open folder is
// closed, and opened again (and checked to be the same folder) when the walk comes back up to it, so
// that a tree of any depth is walked within a fixed number of descriptors.
constexpr std::size_t OPEN_FOLDER_LIMIT = 64;

// The text for a folder that was moved or replaced while the walk was inside it; the walk stops there
// rather than go on in a folder it did not enter.
constexpr const char* MOVED_TEXT = "a folder was moved or replaced while it was being removed";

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

// Gives a folder without write (or read and search) permission for its owner all three: removing an
// entry needs write and search permission on its folder, and listing it needs read permission.
void open_up(int parent, const char* name) {
  struct stat info {};
  if (fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) return;
  if ((info.st_mode & S_IRWXU) == S_IRWXU) return;
  const mode_t mode = (info.st_mode & 07777) | S_IRWXU;
  // Through a descriptor opened with O_NOFOLLOW where the folder can be opened at all; otherwise by
  // name with AT_SYMLINK_NOFOLLOW. Either way a folder swapped for a link is left alone.
  const int fd = open_folder(parent, name);
  if (fd >= 0) {
    (void)fchmod(fd, mode);
    close(fd);
  } else {
    (void)fchmodat(parent, name, mode, AT_SYMLINK_NOFOLLOW);
  }
}

// A depth-first walk of one folder tree, without recursion and within OPEN_FOLDER_LIMIT open folders.
// It either removes the tree (files and links as themselves, folders once emptied), opens up every
// folder in it for a later removal, or only looks for a mount point. Entries that are already gone
// count as done: another removal of the same tree may be running beside this one.
//
// It never crosses into another mounted file system, as `rm --one-file-system`: a folder on another
// mount than the tree's top (a file system mounted inside the tree, or a bind mount) is neither
// entered nor removed, and the walk's outcome names it.
class TreeWalk {
 public:
  enum class Mode { Remove, OpenUp, FindMount };

  // `top` is the open folder that holds the tree, `path` the tree's own path.
  TreeWalk(Mode mode, int top, fs::path path) : mode_(mode), top_(top), path_(std::move(path)) {}
  ~TreeWalk() { close_all(); }
  TreeWalk(const TreeWalk&) = delete;
  TreeWalk& operator=(const TreeWalk&) = delete;

  // Walks the folder `name` of `top`, given open as `folder`. None, or the first failure's text.
  Status run(const std::string& name, Descriptor folder) {
    MountIdentity above;
    mount_known_ = mount_of(folder.get(), "", mount_) && mount_of(top_, "", above);
    if (mount_known_ && !(mount_ == above)) {
      // The tree's top is itself where a file system is mounted: what is on it is not ours to take.
      mount_point_ = path_;
    } else if (push(name, std::move(folder))) {
      while (!levels_.empty()) step();
    }
    if (mount_point_) return Failure{mount_point_text(*mount_point_)};
    if (failure_) return Failure{*failure_};
    if (first_error_ != 0) return Failure{system_error_text(first_error_)};
    return {};
  }

  // The first mount point met by run(), if any.
  [[nodiscard]] const std::optional<fs::path>& mount_point() const { return mount_point_; }

 private:
  // One folder on the way down: its listing (none while closed for the limit), its name in the
  // folder above, its identity, and the names in it already taken, so that a listing started anew
  // after it was opened again passes them over.
  struct Level {
    DIR* dir = nullptr;
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
    std::set<std::string> taken;
  };

  enum class Reopened { Yes, Gone, Stopped };

  void note(int error) {
    if (mode_ == Mode::Remove && first_error_ == 0) first_error_ = error;
  }

  void stop(const char* text) {
    if (!failure_ && first_error_ == 0) failure_ = text;
    close_all();
  }

  void close_all() {
    for (Level& level : levels_) {
      if (level.dir) closedir(level.dir);
    }
    levels_.clear();
    first_open_ = 0;
  }

  void step() {
    Level& level = levels_.back();
    errno = 0;
    const dirent* entry = readdir(level.dir);
    if (!entry) {
      if (errno != 0) note(errno);
      leave();
      return;
    }
    const char* name = entry->d_name;
    if (is_dot_or_dot_dot(name) || level.taken.count(name) != 0) return;
    const int fd = dirfd(level.dir);
    if (is_subfolder(fd, entry)) {
      level.taken.insert(name);
      if (is_other_mount(fd, name)) {
        if (!mount_point_) mount_point_ = entry_path(name);
        if (mode_ == Mode::FindMount) close_all();
        return;
      }
      enter(fd, std::string(name));
    } else if (mode_ == Mode::Remove && unlinkat(fd, name, 0) != 0 && errno != ENOENT) {
      note(errno);
      level.taken.insert(name);
    }
  }

  // Whether the subfolder `name` of `parent` lies on another mount than the tree's top. A folder that
  // cannot be looked up is left to the opening, which meets the same failure.
  bool is_other_mount(int parent, const char* name) const {
    MountIdentity identity;
    return mount_known_ && mount_of(parent, name, identity) && !(identity == mount_);
  }

  // The path of the entry `name` of the folder at the top of the stack.
  fs::path entry_path(const char* name) const {
    fs::path path = path_;
    for (std::size_t i = 1; i < levels_.size(); ++i) path /= levels_[i].name;
    return path / name;
  }

  void enter(int parent, const std::string& name) {
    if (mode_ == Mode::OpenUp) open_up(parent, name.c_str());
    Descriptor child(open_folder(parent, name.c_str()));
    if (!child) {
      const int error = errno;
      if (mode_ == Mode::Remove && (error == ELOOP || error == ENOTDIR)) {
        // It became a link or a file since it was listed: remove it as such.
        if (unlinkat(parent, name.c_str(), 0) != 0 && errno != ENOENT) note(errno);
      } else if (error != ENOENT) {
        note(error);
      }
      return;
    }
    // The limit holds at least two folders, so the one closed here is never `parent`.
    if (levels_.size() - first_open_ >= OPEN_FOLDER_LIMIT) {
      closedir(levels_[first_open_].dir);
      levels_[first_open_].dir = nullptr;
      ++first_open_;
    }
    (void)push(name, std::move(child));
  }

  bool push(const std::string& name, Descriptor folder) {
    struct stat info {};
    if (fstat(folder.get(), &info) != 0) {
      note(errno);
      return false;
    }
    DIR* dir = fdopendir(folder.get());
    if (!dir) {
      note(errno);
      return false;
    }
    (void)folder.release();
    levels_.push_back({dir, name, info.st_dev, info.st_ino, {}});
    return true;
  }

  // The folder at the top of the stack is listed to its end: remove it from the folder above.
  void leave() {
    Level level = std::move(levels_.back());
    levels_.pop_back();
    if (levels_.empty()) {
      closedir(level.dir);
      first_open_ = 0;
      remove_folder(top_, level.name);
      return;
    }
    Reopened reopened = Reopened::Yes;
    if (!levels_.back().dir) reopened = reopen_parent(level);
    closedir(level.dir);
    if (reopened == Reopened::Yes) remove_folder(dirfd(levels_.back().dir), level.name);
  }

  void remove_folder(int parent, const std::string& name) {
    if (mode_ == Mode::Remove && unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
      note(errno);
  }

  bool is_same(int fd, const Level& level) {
    struct stat info {};
    return fstat(fd, &info) == 0 && info.st_dev == level.device && info.st_ino == level.inode;
  }

  bool attach(Level& level, Descriptor& fd) {
    level.dir = fdopendir(fd.get());
    if (!level.dir) return false;
    (void)fd.release();
    return true;
  }

  // Opens the folder above `child` again after the limit closed it: through the child's "..", which
  // is that folder unless the child was moved, and otherwise by name from the top of the tree.
  Reopened reopen_parent(const Level& child) {
    Descriptor above(open_folder(dirfd(child.dir), ".."));
    if (above && is_same(above.get(), levels_.back()) && attach(levels_.back(), above)) {
      first_open_ = levels_.size() - 1;
      return Reopened::Yes;
    }
    return reopen_by_names();
  }

  // Opens every level of the stack by name from the top of the tree, each checked to be the folder
  // that was entered, and keeps the last open. A level that is gone was removed by someone else:
  // the levels from it down are dropped and the walk goes on in the folder above it.
  Reopened reopen_by_names() {
    Descriptor folder;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      Descriptor next(open_folder(i == 0 ? top_ : folder.get(), levels_[i].name.c_str()));
      if (!next) {
        if (errno != ENOENT) {
          note(errno);
          stop(MOVED_TEXT);
          return Reopened::Stopped;
        }
        levels_.resize(i);
        if (i > 0 && !attach(levels_.back(), folder)) {
          note(errno);
          stop(MOVED_TEXT);
          return Reopened::Stopped;
        }
        first_open_ = levels_.empty() ? 0 : levels_.size() - 1;
        return Reopened::Gone;
      }
      if (!is_same(next.get(), levels_[i])) {
        stop(MOVED_TEXT);
        return Reopened::Stopped;
      }
      folder = std::move(next);
    }
    if (!attach(levels_.back(), folder)) {
      note(errno);
      stop(MOVED_TEXT);
      return Reopened::Stopped;
    }
    first_open_ = levels_.size() - 1;
    return Reopened::Yes;
  }

  Mode mode_;
  int top_;
  fs::path path_;
  MountIdentity mount_;  // the tree's top's, when known
  bool mount_known_ = false;
  std::optional<fs::path> mount_point_;
  std::vector<Level> levels_;
  std::size_t first_open_ = 0;  // levels below this one are closed for the limit
  int first_error_ = 0;
  std::optional<std::string> failure_;
};

}  // namespace

Status remove_file(const fs::path& path) {
  const Place place = open_place(path);
  if (place.error != 0) return Failure{system_error_text(place.error)};
  // unlinkat() never follows a link and, unlike on Windows, a file's own permissions do not stop it.
  if (unlinkat(place.folder.get(), place.name.c_str(), 0) == 0) return {};
  return Failure{last_error_text()};
}

Status remove_tree(const fs::path& path) {
  const Place place = open_place(path);
  if (place.error != 0) return Failure{system_error_text(place.error)};
  Descriptor root(open_folder(place.folder.get(), place.name.c_str()));
  if (!root) {
    // A link or a file given as the tree is removed as itself.
    if (errno != ELOOP && errno != ENOTDIR) return Failure{last_error_text()};
    if (unlinkat(place.folder.get(), place.name.c_str(), 0) == 0) return {};
    return Failure{last_error_text()};
  }
  return TreeWalk(TreeWalk::Mode::Remove, place.folder.get(), place.path).run(place.name, std::move(root));
}

void make_tree_removable(const fs::path& path) {
  const Place place = open_place(path);
  if (place.error != 0) return;
  MountIdentity top;
  MountIdentity above;
  // The root of a file system mounted here is not ours to open up.
  if (mount_of(place.folder.get(), place.name.c_str(), top) && mount_of(place.folder.get(), "", above) &&
      !(top == above))
    return;
  open_up(place.folder.get(), place.name.c_str());
  Descriptor root(open_folder(place.folder.get(), place.name.c_str()));
  if (!root) return;
  (void)TreeWalk(TreeWalk::Mode::OpenUp, place.folder.get(), place.path).run(place.name, std::move(root));
}

std::optional<fs::path> find_mount_point(const fs::path& path) {
  const Place place = open_place(path);
  if (place.error != 0) return std::nullopt;
  return find_mount_point_in(place);
}

std::optional<fs::path> find_mount_point_in(const Place& place) {
  Descriptor root(open_folder(place.folder.get(), place.name.c_str()));
  if (!root) return std::nullopt;  // a file or a link holds no mount point
  TreeWalk walk(TreeWalk::Mode::FindMount, place.folder.get(), place.path);
  (void)walk.run(place.name, std::move(root));
  return walk.mount_point();
}

bool is_gone(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace vornacle::platform

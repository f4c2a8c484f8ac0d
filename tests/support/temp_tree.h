#pragma once
// A temporary folder tree made by a test and removed when it ends.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vornacle::test {

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  [[nodiscard]] const std::filesystem::path& root() const { return root_; }
  // root() / relative
  [[nodiscard]] std::filesystem::path path(std::string_view relative) const;

  // Each creates the parent folders first and returns the full path.
  std::filesystem::path folder(std::string_view relative) const;
  std::filesystem::path file(std::string_view relative, std::string_view contents = {}) const;
  // A file of `size` bytes that takes no space on disk (a sparse file made with truncate).
  std::filesystem::path sparse_file(std::string_view relative, std::uint64_t size) const;
  // A symbolic link at `relative` pointing to `target` (taken as it is, relative or absolute).
  std::filesystem::path link(std::string_view relative, const std::filesystem::path& target) const;

 private:
  std::filesystem::path root_;
};

// The whole file, or the empty text when it cannot be read.
[[nodiscard]] std::string read_text(const std::filesystem::path& path);

// Sets the last-write time of a path, not following a link, to `seconds_ago` before now
// (fractions allowed; negative for the future).
void set_age(const std::filesystem::path& path, double seconds_ago);

// Sets an environment variable for the life of the object and restores the old value after.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  // Unsets the variable for the life of the object.
  explicit ScopedEnv(std::string name);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// Makes `folder` the process's current folder for the life of the object and restores the old one
// after (for tests of relative paths such as ".").
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::filesystem::path& folder);
  ~ScopedCurrentFolder();
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::filesystem::path old_;
};

// True when running as root, where permission tricks do not stop anything.
[[nodiscard]] bool running_as_root();

// True when the program runs under Wine (whose ntdll exports its version); always false on POSIX.
[[nodiscard]] bool running_under_wine();

}  // namespace vornacle::test

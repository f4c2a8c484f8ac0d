/*
 * Gives tests a scratch folder tree and scoped changes to the environment and the current folder,
 * which destructors undo. TempTree picks its root once, and its creating methods turn relative
 * text into full paths through path(). Work that differs between systems goes to the native
 * functions.
 */
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <utility>

#include "support/temp_tree_native.h"

namespace vornacle::test {

namespace fs = std::filesystem;

TempTree::TempTree() {
  const fs::path parent = native::temporary_parent();
  std::random_device device;
  // A name already taken and a real error both give false here, so either one leads to another
  // random name. After 100 tries root_ stays empty and the test is marked failed.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = parent / ("vornacle-test-" + std::to_string(device()));
    std::error_code error;
    if (fs::create_directory(candidate, error)) {
      // Links in the parent are resolved, so paths built on root() can equal those a program has
      // canonicalised.
      root_ = fs::canonical(candidate);
      return;
    }
  }
  ADD_FAILURE() << "could not make a temporary folder under " << parent;
}

TempTree::~TempTree() {
  if (root_.empty()) return;
  native::remove_tree(root_);
}

ScopedCurrentFolder::ScopedCurrentFolder(const fs::path& folder) : old_(fs::current_path()) {
  fs::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
  // The overload with an error code keeps the destructor from throwing when the old folder is
  // gone.
  std::error_code error;
  fs::current_path(old_, error);
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path TempTree::path(std::string_view relative) const {
  return root_ / native::path_of(relative);
}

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
  // Creates the file empty, or empties an existing one, because make_sparse works on a file that
  // exists.
  fs::path full = file(relative);
  native::make_sparse(full, size);
  return full;
}

fs::path TempTree::link(std::string_view relative, const fs::path& target) const {
  fs::path full = path(relative);
  fs::create_directories(full.parent_path());
  native::make_link(target, full);
  return full;
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
  // The old value must be read before it is replaced. had_ tells a variable that was unset from
  // one that was set but empty.
  if (auto old = native::get_env(name_)) {
    had_ = true;
    old_ = std::move(*old);
  }
  native::set_env(name_, value);
}

ScopedEnv::ScopedEnv(std::string name) : name_(std::move(name)) {
  if (auto old = native::get_env(name_)) {
    had_ = true;
    old_ = std::move(*old);
  }
  native::unset_env(name_);
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    native::set_env(name_, old_);
  } else {
    native::unset_env(name_);
  }
}

}  // namespace vornacle::test

#pragma once
// What the test support does differently on POSIX and on Windows (temp_tree_posix.cpp,
// temp_tree_win32.cpp). Names and values are UTF-8 text on both.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vornacle::test::native {

// The folder that temporary trees are made in.
[[nodiscard]] std::filesystem::path temporary_parent();
// The relative path that UTF-8 text names, written with "/" (Windows gets its own "\").
[[nodiscard]] std::filesystem::path path_of(std::string_view utf8);
// Removes the whole tree, also what a test made hard to remove (unwritable folders, read-only files),
// without ever following a link out of it.
void remove_tree(const std::filesystem::path& root);
// Grows a file to `size` bytes without giving it space on disk.
void make_sparse(const std::filesystem::path& file, std::uint64_t size);
// A symbolic link at `at` to `target` (taken as it is); fails the test when it cannot be made, and
// skips it, saying why, where the system reports a link made that is not there (Wine).
void make_link(const std::filesystem::path& target, const std::filesystem::path& at);

[[nodiscard]] std::optional<std::string> get_env(const std::string& name);
void set_env(const std::string& name, const std::string& value);
void unset_env(const std::string& name);

}  // namespace vornacle::test::native

#pragma once
// A temporary home for the tests of the data files: HOME and the XDG folders (on Windows the user's
// shell folders) point into a TempTree, so the roaming folder is <tree>/config and the data folder
// <tree>/config/Vornacle.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_tree.h"
#include "support/user_folders.h"

namespace vornacle::test {

class DataHome {
 public:
  DataHome()
      : home_("HOME", path_text(tree.folder("home"))),
        config_("XDG_CONFIG_HOME", path_text(tree.path("config"))),
        data_("XDG_DATA_HOME", path_text(tree.path("data"))) {}

  [[nodiscard]] std::filesystem::path folder() const { return tree.path("config/Vornacle"); }
  [[nodiscard]] std::filesystem::path file(const std::string& name) const { return folder() / name; }

  // Writes a data file as a test wants it, creating the folder.
  void put(const std::string& name, const std::string& contents) const {
    tree.file("config/Vornacle/" + name, contents);
  }

  // The file's bytes, or none when it is missing.
  [[nodiscard]] std::optional<std::string> contents(const std::string& name) const {
    return read_whole(file(name));
  }

  TempTree tree;

  // A file's bytes as the test sees them, or none when it cannot be opened.
  static std::optional<std::string> read_whole(const std::filesystem::path& path) {
    std::FILE* stream = std::fopen(path.string().c_str(), "rb");
    if (!stream) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
      bytes.append(buffer, got);
    std::fclose(stream);
    return bytes;
  }

 private:
  static std::string path_text(const std::filesystem::path& path) { return path.string(); }

  ScopedEnv home_;
  ScopedEnv config_;
  ScopedEnv data_;
#ifdef _WIN32
  // Windows takes the roaming folder from the user's shell folders, not from the environment.
  UserFolders folders_{tree.root()};
#endif
};

// A test with a DataHome. Where the user's folders cannot be pointed into a test tree (a real Windows
// account) these tests would touch the user's real roaming folder: they are skipped.
class DataHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = UserFolders::unavailable()) GTEST_SKIP() << *why;
    home_.emplace();
  }

  [[nodiscard]] DataHome& home() { return *home_; }

 private:
  std::optional<DataHome> home_;
};

}  // namespace vornacle::test

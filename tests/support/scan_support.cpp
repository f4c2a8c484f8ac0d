/*
 * Lets a test run the scan engine on its own thread and cuts it off from the user's environment.
 * IsolatedEnvironment looks git up on the original PATH before replacing that variable, and
 * provide_git() later links the result into the private folder. A test that never asks for git
 * therefore runs without one.
 */
#include "support/scan_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "scanner/walk.h"

namespace vornacle::scanner::test_support {

namespace fs = std::filesystem;

namespace {

// The first regular file of that name wins, in PATH order; a folder that can't be read counts as
// having none.
std::optional<fs::path> search_path_for(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const fs::path candidate = fs::path(folder) / name;
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

// Nothing sets `cancel`, so the walk isn't cut short, and `state` is local, so its items can be
// moved out afterwards.
WalkResult walk(const fs::path& root, const std::vector<fs::path>& inner_roots) {
  SharedScanState state;
  CancelFlag cancel(false);
  walk_root(root, inner_roots, state, cancel);
  return {std::move(state.state.items), state.state.folders, state.state.current};
}

// The pointer leads into `items` and is valid only while that vector lives unchanged.
const ScanItem* find_item(const std::vector<ScanItem>& items, const fs::path& path) {
  for (const auto& item : items) {
    if (item.path == path) return &item;
  }
  return nullptr;
}

// `variables_` is declared after `home_`, so the old values return before the tree is removed.
IsolatedEnvironment::IsolatedEnvironment() : real_git_(search_path_for("git")) {
  home_.folder("bin");
  const auto set = [this](const std::string& name, const std::string& value) {
    variables_.push_back(std::make_unique<test::ScopedEnv>(name, value));
  };
  set("HOME", home_.root().string());
  set("XDG_DATA_HOME", home_.path("data").string());
  set("XDG_CONFIG_HOME", home_.path("config").string());
  set("XDG_CACHE_HOME", home_.path("cache").string());
  set("PATH", bin().string());
  set("GIT_CONFIG_NOSYSTEM", "1");
}

bool IsolatedEnvironment::provide_git() {
  if (!real_git_) return false;
  std::error_code error;
  // A second call finds the link already there and also returns true.
  if (!fs::exists(bin() / "git", error)) fs::create_symlink(*real_git_, bin() / "git", error);
  return !error;
}

bool run_shell(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

std::string shell_quote(const fs::path& path) {
  std::string quoted = "'";
  for (char c : path.string()) {
    // A single-quoted string can't hold a quote, so it is closed, an escaped quote added and a new
    // one opened: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace vornacle::scanner::test_support

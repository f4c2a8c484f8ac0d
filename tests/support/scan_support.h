#pragma once
// Helpers of the scan engine's tests: a walk run on the test's own thread, and an environment that
// keeps the real home folder and the machine's tools out of a test.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scanner/scan.h"
#include "support/temp_tree.h"

namespace vornacle::scanner::test_support {

struct WalkResult {
  std::vector<ScanItem> items;
  std::uint64_t folders = 0;
  std::string current;
};

// Walks `root` to its end on this thread, leaving out the folders of `inner_roots`.
WalkResult walk(const std::filesystem::path& root,
                const std::vector<std::filesystem::path>& inner_roots = {});

// The item found at `path`; none when missing.
const ScanItem* find_item(const std::vector<ScanItem>& items, const std::filesystem::path& path);

// HOME and the XDG folders inside a temporary tree, and PATH holding only a folder of that tree, so
// that neither git nor anything else of the machine is found unless the test puts it there.
class IsolatedEnvironment {
 public:
  IsolatedEnvironment();
  // Makes the machine's git (when installed) visible through the private PATH folder; false without one.
  bool provide_git();
  // The machine's git, for the test's own set-up commands.
  [[nodiscard]] const std::optional<std::filesystem::path>& git() const { return real_git_; }
  [[nodiscard]] const test::TempTree& tree() const { return home_; }
  [[nodiscard]] std::filesystem::path bin() const { return home_.path("bin"); }

 private:
  std::optional<std::filesystem::path> real_git_;
  test::TempTree home_;
  std::vector<std::unique_ptr<test::ScopedEnv>> variables_;
};

// Runs a shell command line; true when it exited with 0.
bool run_shell(const std::string& command);

// The text of a path quoted for a POSIX shell.
std::string shell_quote(const std::filesystem::path& path);

}  // namespace vornacle::scanner::test_support

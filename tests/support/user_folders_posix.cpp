/*
 * Creates the folders and points the environment at them with ScopedEnv objects, kept in
 * environment_ so that the old values return when the UserFolders object is destroyed.
 */
#include "support/user_folders.h"

namespace vornacle::test {

namespace fs = std::filesystem;

// Holds nothing, but must be a complete type where the destructor destroys saved_.
struct UserFolders::Saved {};

UserFolders::UserFolders(const fs::path& root) {
  for (const char* folder : {"home", "config", "tmp", "bin"}) fs::create_directories(root / folder);
  const auto set = [this](const char* name, const std::string& value) {
    environment_.push_back(std::make_unique<ScopedEnv>(name, value));
  };
  set("HOME", (root / "home").string());
  set("XDG_CONFIG_HOME", (root / "config").string());
  set("TMPDIR", (root / "tmp").string());
  // No crontab and no git but the system's.
  set("PATH", (root / "bin").string() + ":/usr/bin:/bin");
}

UserFolders::~UserFolders() = default;

std::optional<std::string> UserFolders::unavailable() {
  return std::nullopt;
}

}  // namespace vornacle::test

#pragma once
// The folders a program finds through the user's account, pointed into a test's own folder for the
// life of the object and given back after: where the settings live (the roaming folder), the local
// application data, Downloads, the desktop, the temporary folder and the search path for programs.
//
// POSIX, through the environment: HOME = <root>/home, XDG_CONFIG_HOME = <root>/config,
// TMPDIR = <root>/tmp, PATH = <root>/bin then /usr/bin and /bin.
// Windows, where the shell reads the known folders from the current user's "User Shell Folders" key:
// roaming = <root>\config, local = <root>\local, Downloads and Desktop below <root>\home; TMP and TEMP =
// <root>\tmp; PATH = <root>\bin then the system's own folders. The profile folder itself is fixed by the
// system and stays where it is. This is done only inside a Wine prefix: on a real Windows account it
// would move the user's own folders while the tests run, so there nothing is changed and unavailable()
// says why.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_tree.h"

namespace vornacle::test {

class UserFolders {
 public:
  // Makes the folders below `root` and points the account's folders at them.
  explicit UserFolders(const std::filesystem::path& root);
  ~UserFolders();
  UserFolders(const UserFolders&) = delete;
  UserFolders& operator=(const UserFolders&) = delete;

  // Why this system's folders are not pointed into a test's folder; none where they are. A test that
  // needs them skips with this reason.
  [[nodiscard]] static std::optional<std::string> unavailable();

  // A shell folder's value as it was, put back when the object ends (Windows only).
  struct Saved;

 private:
  std::vector<std::unique_ptr<ScopedEnv>> environment_;
  std::vector<std::unique_ptr<Saved>> saved_;
};

}  // namespace vornacle::test

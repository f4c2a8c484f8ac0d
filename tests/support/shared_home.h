#pragma once
// A temporary home for the tests of the shared locations: every known folder, PATH and every variable
// the shared worker reads point into one TempTree, so neither the real home folder nor the machine's
// own caches and tools are ever looked at.
//
//   <tree>/home        profile (HOME)
//   <tree>/local       local application data (XDG_DATA_HOME)
//   <tree>/roaming     roaming application data (XDG_CONFIG_HOME)
//   <tree>/downloads   Downloads, <tree>/desktop Desktop
//   <tree>/bin         the only folder on PATH
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/temp_tree.h"

namespace vornacle::test {

class SharedHome {
 public:
  SharedHome()
      : home_("HOME", tree.folder("home").string()),
        local_("XDG_DATA_HOME", tree.folder("local").string()),
        roaming_("XDG_CONFIG_HOME", tree.folder("roaming").string()),
        downloads_("XDG_DOWNLOAD_DIR", tree.folder("downloads").string()),
        desktop_("XDG_DESKTOP_DIR", tree.folder("desktop").string()),
        path_("PATH", tree.folder("bin").string()),
        avd_("ANDROID_AVD_HOME"),
        android_home_("ANDROID_HOME"),
        sdk_root_("ANDROID_SDK_ROOT"),
        rustup_("RUSTUP_HOME"),
        nvm_dir_("NVM_DIR"),
        nvm_home_("NVM_HOME"),
        nvm_symlink_("NVM_SYMLINK"),
        fnm_("FNM_DIR"),
        pyenv_("PYENV_ROOT") {}

  // An executable shell script in <tree>/bin.
  std::filesystem::path script(const std::string& name, const std::string& body) const {
    const std::filesystem::path path = tree.file("bin/" + name, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
  }

  TempTree tree;

 private:
  ScopedEnv home_;
  ScopedEnv local_;
  ScopedEnv roaming_;
  ScopedEnv downloads_;
  ScopedEnv desktop_;
  ScopedEnv path_;
  ScopedEnv avd_;
  ScopedEnv android_home_;
  ScopedEnv sdk_root_;
  ScopedEnv rustup_;
  ScopedEnv nvm_dir_;
  ScopedEnv nvm_home_;
  ScopedEnv nvm_symlink_;
  ScopedEnv fnm_;
  ScopedEnv pyenv_;
};

}  // namespace vornacle::test

#pragma once
// Older toolchain versions kept by the version managers rustup, nvm (and nvm for Windows), fnm and
// pyenv: where each keeps its versions and which of them it still uses.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/scan.h"

namespace vornacle::scanner {

// The toolchains rustup still uses, from the text of its settings.toml: the default toolchain first,
// then every toolchain pinned to a folder, in line order.
[[nodiscard]] std::vector<std::string> rustup_kept_toolchains(std::string_view settings);

// The version fnm's default alias points at: the first component of the link's target that names a
// version ("v" and a digit). Empty when there is none.
[[nodiscard]] std::string fnm_default_version(const std::filesystem::path& alias_target);

// The link through which nvm for Windows names the active Node.js version when NVM_SYMLINK is not
// set: "C:\Program Files\nodejs" on Windows; none elsewhere.
[[nodiscard]] std::optional<std::filesystem::path> default_nvm_symlink();

// Appends the check-first items of every manager's older versions, in the order rustup, nvm, nvm for
// Windows, fnm, pyenv. Nothing at all when the profile folder cannot be found.
void scan_toolchains(const CancelFlag& cancel, std::vector<ScanItem>& out);

}  // namespace vornacle::scanner

#include "scanner/toolchains.h"

namespace vornacle::scanner {

// nvm for Windows runs on Windows only; elsewhere nothing stands in for its link.
std::optional<std::filesystem::path> default_nvm_symlink() {
  return std::nullopt;
}

}  // namespace vornacle::scanner

#include "scanner/toolchains.h"

namespace vornacle::scanner {

// Where the nvm for Windows installer puts the link unless told otherwise.
std::optional<std::filesystem::path> default_nvm_symlink() {
  return std::filesystem::path(L"C:\\Program Files\\nodejs");
}

}  // namespace vornacle::scanner

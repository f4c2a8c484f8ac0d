/*
 * Words the mount point failure once, so both platforms' tree walks report it alike.
 */
#include "platform/remove.h"

#include "platform/text.h"

namespace vornacle::platform {

std::string mount_point_text(const std::filesystem::path& mount) {
  return "another file system is mounted at " + path_text(mount) + "; it was left alone";
}

}  // namespace vornacle::platform

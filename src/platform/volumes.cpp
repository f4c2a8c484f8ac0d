/*
 * Turns the mount table into volumes by probing each mount in turn.
 */
#include "platform/volumes.h"

namespace vornacle::platform {

std::vector<Volume> list_volumes() {
  std::vector<Volume> volumes;
  for (const Mount& mount : list_mounts()) {
    // A failed probe drops only that mount; a hanging one holds up the rest.
    if (std::optional<Volume> volume = probe_volume(mount)) volumes.push_back(std::move(*volume));
  }
  return volumes;
}

}  // namespace vornacle::platform

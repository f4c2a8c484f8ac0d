/*
 * Gathers the items of all developer tools by passing one list through each scan, which appends to
 * it in turn.
 */
#include "scanner/tools.h"

#include "scanner/docker.h"
#include "scanner/emulators.h"
#include "scanner/toolchains.h"

namespace vornacle::scanner {

std::vector<ScanItem> scan_tools(const CancelFlag& cancel) {
  std::vector<ScanItem> items;
  scan_docker(items);
  scan_emulators(cancel, items);
  scan_system_images(cancel, items);
  scan_toolchains(cancel, items);
  return items;
}

}  // namespace vornacle::scanner

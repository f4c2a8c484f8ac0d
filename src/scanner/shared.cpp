#include "scanner/shared.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/folder_listing.h"
#include "platform/known_folders.h"
#include "platform/text.h"
#include "scanner/caches.h"
#include "scanner/installers.h"
#include "scanner/sizes.h"
#include "scanner/tools.h"

namespace vornacle::scanner {

namespace {

void push_caches(SharedScanState& state, const CancelFlag& cancel) {
  // Collected first, sized after: the existence tests are cheap, the sizing is not, and the cancel
  // flag is tested between sizings.
  for (const SharedCache& cache : collect_shared_caches()) {
    if (cancel.load()) return;
    set_current(state, platform::path_text(cache.path));
    // A sizing cut short by the flag still counts what it found. A cache folder that is a link (moved
    // to a larger drive, say) is measured where its files are.
    const FolderSize size = folder_size(cache.path, cancel, platform::GivenLink::Followed);
    if (size.bytes == 0) continue;
    push_item(state, shared_cache_item(cache, size.bytes, size.files));
  }
}

void push_installers(SharedScanState& state) {
  std::vector<std::filesystem::path> listed;
  for (const platform::KnownFolder known :
       {platform::KnownFolder::Downloads, platform::KnownFolder::Desktop}) {
    const std::optional<std::filesystem::path> folder = platform::known_folder(known);
    if (!folder || !platform::is_folder(*folder)) continue;
    // Both may name one folder (desktops without a Desktop point both at the home folder); listing
    // it twice would offer every installer twice.
    const auto same = [&folder](const std::filesystem::path& done) {
      return platform::same_path(done, *folder);
    };
    if (std::any_of(listed.begin(), listed.end(), same)) continue;
    listed.push_back(*folder);
    list_installers(*folder, [&state](ScanItem item) { push_item(state, std::move(item)); });
  }
}

}  // namespace

void run_shared_worker(std::shared_ptr<SharedScanState> state, std::shared_ptr<CancelFlag> cancel) {
  push_caches(*state, *cancel);
  push_installers(*state);
  if (!cancel->load()) {
    set_current(*state, "Docker, simulators and toolchains");
    // The tools' items arrive together once the whole stage is done: the Docker command and the
    // sizing of images run without the lock.
    for (ScanItem& item : scan_tools(*cancel)) push_item(*state, std::move(item));
  }
  finish_worker(*state);
}

}  // namespace vornacle::scanner

/*
 * Finds the shared cache folders that exist by joining each table row onto its base folder, and
 * separately turns one such folder, with the size its caller gives, into a scan item.
 */
#include "scanner/caches.h"

#include <optional>

#include "platform/folder_listing.h"
#include "platform/known_folders.h"
#include "platform/text.h"

namespace vornacle::scanner {

namespace fs = std::filesystem;

std::vector<SharedCache> collect_shared_caches() {
  std::vector<SharedCache> caches;
  const std::optional<fs::path> profile = platform::known_folder(platform::KnownFolder::Profile);
  if (!profile) return caches;
  const std::optional<fs::path> local = platform::known_folder(platform::KnownFolder::LocalAppData);
  const std::optional<fs::path> roaming = platform::known_folder(platform::KnownFolder::RoamingAppData);

  for (const SharedCacheRow& row : SHARED_CACHE_ROWS) {
    const std::optional<fs::path>& base = row.base == CacheBase::Profile        ? profile
                                          : row.base == CacheBase::LocalAppData ? local
                                                                                : roaming;
    // A missing application-data folder skips only its own rows; a missing profile has already
    // ended the search above.
    if (!base) continue;
    fs::path path = *base / platform::path_from_text(row.relative);
    // The name stays a view into the constant table, which outlives the result.
    if (platform::is_folder(path)) caches.push_back(SharedCache{std::move(path), row.name});
  }
  return caches;
}

ScanItem shared_cache_item(const SharedCache& cache, std::uint64_t bytes, std::uint64_t files) {
  ScanItem item;
  item.path = cache.path;
  // The label is the last folder alone: ".npm/_cacache" shows as "_cacache", with "npm cache" as
  // its ecosystem.
  item.label = platform::path_text(cache.path.filename());
  item.reason = "Global cache; re-downloads on demand";
  item.ecosystem = cache.name;
  item.bytes = bytes;
  item.files = files;
  item.suggested = true;
  item.kind = ItemKind::Global;
  return item;
}

}  // namespace vornacle::scanner

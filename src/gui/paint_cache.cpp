/*
 * Keeps images in a list ordered by use, with an index into its nodes for lookup by key.
 */
#include "gui/paint_cache.h"

#include <utility>

namespace vornacle::gui {

const QImage* PaintCache::find(std::uint64_t key) {
  auto it = index.find(key);
  if (it == index.end()) return nullptr;
  // Splicing relinks the node without copying it, so the iterator stored in `index` stays valid.
  entries.splice(entries.begin(), entries, it->second);
  return &it->second->image;
}

const QImage& PaintCache::insert(std::uint64_t key, QImage image) {
  ++misses;
  // Measured before the move below empties `image`.
  bytes += static_cast<std::size_t>(image.sizeInBytes());
  entries.push_front({key, std::move(image)});
  index[key] = entries.begin();
  while (bytes > budget && entries.size() > 1) {
    bytes -= static_cast<std::size_t>(entries.back().image.sizeInBytes());
    index.erase(entries.back().key);
    entries.pop_back();
  }
  return entries.front().image;
}

}  // namespace vornacle::gui

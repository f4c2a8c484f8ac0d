#pragma once
// The images that painting keeps from one frame to the next, and the keys they are found by.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <unordered_map>

namespace vornacle::gui {

// What painting keeps between frames: blurred shadows (a blur costs far more than the frame) and
// images scaled to the size they are shown at. Bounded in bytes: past the budget the least recently
// used images go first (the newest one always stays, whatever its size).
struct PaintCache {
  struct Entry {
    std::uint64_t key;
    QImage image;
  };
  std::list<Entry> entries;  // most recently used first
  std::unordered_map<std::uint64_t, std::list<Entry>::iterator> index;
  std::size_t budget = std::size_t{32} << 20;
  std::size_t bytes = 0;  // held by the images
  std::uint64_t misses = 0;

  const QImage* find(std::uint64_t key);
  const QImage& insert(std::uint64_t key, QImage image);
};

// The key of a kept image: an FNV-1a hash of everything that decides its pixels.
struct PaintKey {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  void add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 0x100000001b3ULL;
  }
  void add(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    add(static_cast<std::uint64_t>(bits));
  }
};

}  // namespace vornacle::gui

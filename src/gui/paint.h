#pragma once
// Painting a laid-out element tree through QPainter, so one code path draws into an image (tests,
// screenshots) and into the window, raster or OpenGL.
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "gui/element.h"

namespace vornacle::gui {

// What painting keeps between frames: blurred shadows (a blur costs far more than the frame) and
// images scaled to the size they are shown at.
struct PaintCache {
  struct Entry {
    std::uint64_t key;
    QImage image;
  };
  std::list<Entry> entries;  // most recently used first
  std::unordered_map<std::uint64_t, std::list<Entry>::iterator> index;
  std::size_t capacity = 256;
  std::uint64_t misses = 0;

  const QImage* find(std::uint64_t key);
  const QImage& insert(std::uint64_t key, QImage image);
};

// Paints `root` and its subtree; the painter's transform maps logical pixels to the device.
void paint_tree(QPainter& painter, const Node& root, PaintCache& cache);

}  // namespace vornacle::gui

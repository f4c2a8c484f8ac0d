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

// How far a shadow of blur radius `blur` reaches past its shape, in logical pixels.
[[nodiscard]] float shadow_margin(float blur);
// The blurred image of a rounded rectangle of `size` (logical pixels) with `shadow_margin` around it, at
// `dpr` device pixels per logical one: what a shadow is cut from.
[[nodiscard]] QImage blurred_shape(Size size, const Corners<float>& radii, float blur, const Hsla& colour,
                                   qreal dpr);

// Paints `root` and its subtree; the painter's transform maps logical pixels to the device.
void paint_tree(QPainter& painter, const Node& root, PaintCache& cache);

}  // namespace vornacle::gui

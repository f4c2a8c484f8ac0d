#pragma once
// Painting a laid-out element tree through QPainter, so one code path draws into an image (tests,
// screenshots) and into the window, raster or OpenGL.
#include <QImage>
#include <QPainter>

#include "gui/element.h"
#include "gui/paint_cache.h"

namespace vornacle::gui {

// Paints `root` and its subtree; the painter's transform maps logical pixels to the device.
void paint_tree(QPainter& painter, const Node& root, PaintCache& cache);

}  // namespace vornacle::gui

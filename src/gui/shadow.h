#pragma once
// Box shadows: a blurred image of the shape, kept and drawn cut in nine.
#include <QImage>
#include <QPainter>
#include <QRectF>

#include "gui/element.h"
#include "gui/paint_cache.h"

namespace vornacle::gui {

// How far a shadow of blur radius `blur` reaches past its shape, in logical pixels.
[[nodiscard]] float shadow_margin(float blur);
// The blurred image of a rounded rectangle of `size` (logical pixels) with `shadow_margin` around it, at
// `dpr` device pixels per logical one: what a shadow is cut from.
[[nodiscard]] QImage blurred_shape(Size size, const Corners<float>& radii, float blur, const Hsla& colour,
                                   qreal dpr);

// A shadow is the blurred image of a small copy of the shape, cut in nine: the corners drawn as they
// are, the edges and the middle stretched. Past the corners' radii and the reach of the blur the image
// does not change along an edge, so the stretched parts are exact, and one image serves every size of
// the element: resizing a window or a panel never blurs again. An axis too short to cut keeps its own
// length.
// Nothing is drawn inside `covering` (optional), which something opaque covers right after.
void paint_shadow(QPainter& p, const Rect& box, const Corners<float>& radii, const BoxShadow& s,
                  PaintCache& cache, const QRectF* covering);

}  // namespace vornacle::gui

#pragma once
// The pixel work that the painters share: Qt's forms of our shapes and colours, rounded outlines, fills
// and copies in bands, and images cut in nine. Internal to the window's framework.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <optional>

#include "gui/element.h"

namespace vornacle::gui {

[[nodiscard]] QColor qcolour(const Hsla& c);
[[nodiscard]] QRectF qrect(const Rect& r);
// Radii scaled down together where neighbours would overlap, as CSS does.
[[nodiscard]] Corners<float> fit_radii(const Rect& r, Corners<float> c);
[[nodiscard]] bool rounded(const Corners<float>& c);
[[nodiscard]] QPainterPath rounded_path(const Rect& r, const Corners<float>& radii);
// The radii of the inside edge of a border of widths `b`.
[[nodiscard]] Corners<float> inner_radii(const Corners<float>& c, const Edges<float>& b);
// Device pixels per logical pixel of what `p` paints on.
[[nodiscard]] qreal device_ratio(QPainter& p);

// An image cut in nine: the parts along the edges are drawn as they are, the middle row and column
// (which do not change along their length) stretched to the target's size, and the very middle, where
// both axes are cut, filled with one colour (or left alone).
struct NineSlice {
  bool cut_x = false, cut_y = false;
  float left = 0, right = 0, top = 0, bottom = 0;  // logical widths of the parts drawn as they are
};
// The length of the middle part kept in a nine-slice image, in logical pixels.
constexpr float kNineSliceMiddle = 64;

// Fills `r` (logical) in bands of device rows (see nine_slice.cpp for why).
void fill_rect(QPainter& p, const QRectF& r, const QColor& colour);
// Draws `image` cut as `cut` over `whole` at `origin`, the very middle filled with `middle` when given.
// `hidden` (optional) is an area that something opaque will cover right after: nothing is drawn there.
// Its edges must lie on whole device pixels.
void draw_nine_slice(QPainter& p, const QImage& image, QPointF origin, const NineSlice& cut, Size whole,
                     std::optional<QColor> middle, const QRectF* hidden = nullptr);

}  // namespace vornacle::gui

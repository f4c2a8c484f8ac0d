#include "gui/nine_slice.h"

#include <QPaintDevice>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace vornacle::gui {

QColor qcolour(const Hsla& c) {
  const Rgba8 v = to_rgba8(c);
  return {v.r, v.g, v.b, v.a};
}

QRectF qrect(const Rect& r) {
  return {r.x, r.y, r.width, r.height};
}

Corners<float> fit_radii(const Rect& r, Corners<float> c) {
  float f = 1;
  auto limit = [&f](float side, float a, float b) {
    if (a + b > side && a + b > 0) f = std::min(f, side / (a + b));
  };
  limit(r.width, c.top_left, c.top_right);
  limit(r.width, c.bottom_left, c.bottom_right);
  limit(r.height, c.top_left, c.bottom_left);
  limit(r.height, c.top_right, c.bottom_right);
  return {std::max(0.0f, c.top_left * f), std::max(0.0f, c.top_right * f), std::max(0.0f, c.bottom_right * f),
          std::max(0.0f, c.bottom_left * f)};
}

bool rounded(const Corners<float>& c) {
  return c.top_left > 0 || c.top_right > 0 || c.bottom_right > 0 || c.bottom_left > 0;
}

QPainterPath rounded_path(const Rect& r, const Corners<float>& radii) {
  QPainterPath path;
  if (r.width <= 0 || r.height <= 0) return path;
  const Corners<float> c = fit_radii(r, radii);
  const qreal x = r.x, y = r.y, w = r.width, h = r.height;
  path.moveTo(x + c.top_left, y);
  path.lineTo(x + w - c.top_right, y);
  if (c.top_right > 0) path.arcTo(x + w - 2 * c.top_right, y, 2 * c.top_right, 2 * c.top_right, 90, -90);
  path.lineTo(x + w, y + h - c.bottom_right);
  if (c.bottom_right > 0) {
    path.arcTo(x + w - 2 * c.bottom_right, y + h - 2 * c.bottom_right, 2 * c.bottom_right, 2 * c.bottom_right,
               0, -90);
  }
  path.lineTo(x + c.bottom_left, y + h);
  if (c.bottom_left > 0)
    path.arcTo(x, y + h - 2 * c.bottom_left, 2 * c.bottom_left, 2 * c.bottom_left, 270, -90);
  path.lineTo(x, y + c.top_left);
  if (c.top_left > 0) path.arcTo(x, y, 2 * c.top_left, 2 * c.top_left, 180, -90);
  path.closeSubpath();
  return path;
}

Corners<float> inner_radii(const Corners<float>& c, const Edges<float>& b) {
  return {std::max(0.0f, c.top_left - std::max(b.top, b.left)),
          std::max(0.0f, c.top_right - std::max(b.top, b.right)),
          std::max(0.0f, c.bottom_right - std::max(b.bottom, b.right)),
          std::max(0.0f, c.bottom_left - std::max(b.bottom, b.left))};
}

qreal device_ratio(QPainter& p) {
  return p.device() ? p.device()->devicePixelRatioF() : 1.0;
}

// The raster engine splits any fill or copy of more than about a hundred device rows over its thread
// pool and waits for it; for the parts of one frame those hand-overs cost far more than the work
// (a 2x frame took three times as long). So large fills and copies go in bands of 64 device rows.
constexpr qreal kBandRows = 64;

// Fills `r` (logical) in bands of at most `kBandRows` device rows.
void fill_rect(QPainter& p, const QRectF& r, const QColor& colour) {
  const QTransform& t = p.deviceTransform();
  const qreal scale = t.m22();
  const qreal top = t.map(r.topLeft()).y();
  // Bands meet on whole device pixels only when the fill starts on one; otherwise one fill.
  const bool aligned = t.type() <= QTransform::TxScale && scale > 0 && std::abs(top - std::round(top)) < 1e-3;
  const qreal band = aligned ? kBandRows / scale : r.height();
  if (r.height() <= band) {
    p.fillRect(r, colour);
    return;
  }
  for (qreal y = r.top(); y < r.bottom(); y += band)
    p.fillRect(QRectF(r.left(), y, r.width(), std::min(band, r.bottom() - y)), colour);
}

namespace {

// Draws `source` (pixels of `image`) at `target` (logical) in bands of at most `kBandRows` source rows.
void draw_image(QPainter& p, const QImage& image, const QRectF& target, const QRectF& source) {
  constexpr qreal band = kBandRows;
  if (source.height() <= band) {
    p.drawImage(target, image, source);
    return;
  }
  const qreal per_row = target.height() / source.height();
  for (qreal row = 0; row < source.height(); row += band) {
    const qreal rows = std::min(band, source.height() - row);
    p.drawImage(QRectF(target.x(), target.y() + row * per_row, target.width(), rows * per_row), image,
                QRectF(source.x(), source.y() + row, source.width(), rows));
  }
}

// Draws the parts of `source` (pixels of `image`) that map to `target` and lie outside `hidden`.
void draw_outside(QPainter& p, const QImage& image, const QRectF& target, const QRectF& source,
                  const QRectF* hidden) {
  if (hidden == nullptr || !hidden->intersects(target)) {
    draw_image(p, image, target, source);
    return;
  }
  const QRectF h = hidden->intersected(target);
  const qreal fx = source.width() / target.width(), fy = source.height() / target.height();
  auto part = [&](const QRectF& t) {
    if (t.width() <= 0 || t.height() <= 0) return;
    draw_image(p, image, t,
               QRectF(source.x() + (t.x() - target.x()) * fx, source.y() + (t.y() - target.y()) * fy,
                      t.width() * fx, t.height() * fy));
  };
  part({target.left(), target.top(), target.width(), h.top() - target.top()});
  part({target.left(), h.bottom(), target.width(), target.bottom() - h.bottom()});
  part({target.left(), h.top(), h.left() - target.left(), h.height()});
  part({h.right(), h.top(), target.right() - h.right(), h.height()});
}

}  // namespace

void draw_nine_slice(QPainter& p, const QImage& image, QPointF origin, const NineSlice& cut, Size whole,
                     std::optional<QColor> middle, const QRectF* hidden) {
  const qreal dpr = image.devicePixelRatio();
  if (!cut.cut_x && !cut.cut_y) {
    draw_outside(p, image, QRectF(origin, QSizeF(image.width() / dpr, image.height() / dpr)),
                 QRectF(image.rect()), hidden);
    return;
  }
  // Where the parts start along one axis, in the target (logical) and in the image (pixels).
  struct Axis {
    qreal at[4];
    qreal source[4];
  };
  auto axis = [dpr](bool cut_here, qreal start, qreal length, qreal lead, qreal trail, int pixels) {
    if (!cut_here) {
      // The whole image, at its own size.
      const qreal end = start + pixels / dpr;
      return Axis{{start, start, end, end}, {0, 0, static_cast<qreal>(pixels), static_cast<qreal>(pixels)}};
    }
    return Axis{{start, start + lead, start + length - trail, start + length},
                {0, std::round(lead * dpr), pixels - std::round(trail * dpr), static_cast<qreal>(pixels)}};
  };
  const Axis ax = axis(cut.cut_x, origin.x(), whole.width, cut.left, cut.right, image.width());
  const Axis ay = axis(cut.cut_y, origin.y(), whole.height, cut.top, cut.bottom, image.height());
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const QRectF target(ax.at[col], ay.at[row], ax.at[col + 1] - ax.at[col], ay.at[row + 1] - ay.at[row]);
      const QRectF source(ax.source[col], ay.source[row], ax.source[col + 1] - ax.source[col],
                          ay.source[row + 1] - ay.source[row]);
      if (target.isEmpty() || source.isEmpty()) continue;
      const bool along_x = cut.cut_x && col == 1, along_y = cut.cut_y && row == 1;
      if (along_x && along_y) {
        if (middle && (hidden == nullptr || !hidden->contains(target))) fill_rect(p, target, *middle);
        continue;
      }
      if (!along_x && !along_y) {
        draw_outside(p, image, target, source, hidden);
        continue;
      }
      // The middle parts do not change along their length: they are laid down tile after tile, each
      // copied pixel for pixel, which costs far less than scaling one up.
      const qreal tile = (along_x ? source.width() : source.height()) / dpr;
      const qreal end = along_x ? target.right() : target.bottom();
      for (qreal at = along_x ? target.left() : target.top(); at < end - 1e-6; at += tile) {
        const qreal length = std::min(tile, end - at);
        const QRectF part = along_x ? QRectF(at, target.top(), length, target.height())
                                    : QRectF(target.left(), at, target.width(), length);
        const QRectF from = along_x ? QRectF(source.left(), source.top(), length * dpr, source.height())
                                    : QRectF(source.left(), source.top(), source.width(), length * dpr);
        draw_outside(p, image, part, from, hidden);
      }
    }
  }
}
}  // namespace vornacle::gui

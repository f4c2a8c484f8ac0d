#include "ui/window/glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "gui/image.h"

namespace vornacle::ui {

namespace {

enum class Shape : int { Check, Search };

// Shapes are drawn once per shape, colour and size at four times the logical size; the painter then
// scales them smoothly to the device pixels of each density, which keeps the strokes crisp at 1x and 2x.
constexpr int OVERSAMPLE = 4;

std::shared_ptr<const gui::Image> shape_image(Shape shape, gui::Hsla colour, float size) {
  const gui::Rgba8 c = gui::to_rgba8(colour);
  const auto key = std::make_tuple(static_cast<int>(shape), c.r, c.g, c.b, c.a, std::lround(size * 4));
  static std::map<decltype(key), std::shared_ptr<const gui::Image>> made;
  if (const auto it = made.find(key); it != made.end()) return it->second;
  const int px = std::max(1, static_cast<int>(std::lround(size * OVERSAMPLE)));
  QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(px / 16.0, px / 16.0);  // shapes are drawn on a 16 x 16 grid
  QPen pen(QColor(c.r, c.g, c.b, c.a));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setBrush(Qt::NoBrush);
  if (shape == Shape::Check) {
    pen.setWidthF(2.4);
    painter.setPen(pen);
    QPainterPath path;
    path.moveTo(3.2, 8.4);
    path.lineTo(6.6, 11.6);
    path.lineTo(12.8, 4.6);
    painter.drawPath(path);
  } else {
    pen.setWidthF(1.6);
    painter.setPen(pen);
    painter.drawEllipse(QPointF(6.8, 6.8), 4.6, 4.6);
    painter.drawLine(QPointF(10.2, 10.2), QPointF(14.0, 14.0));
  }
  painter.end();
  auto shared = std::make_shared<const gui::Image>(std::move(image));
  made.emplace(key, shared);
  return shared;
}

}  // namespace

gui::AnyElement check_glyph(gui::Hsla colour, float size) {
  return gui::img(shape_image(Shape::Check, colour, size)).w(gui::px(size)).h(gui::px(size)).flex_shrink_0();
}

gui::AnyElement dash_glyph(gui::Hsla colour, float width) {
  return gui::div().w(gui::px(width)).h(gui::px(2)).flex_shrink_0().rounded(1).bg(colour);
}

gui::AnyElement search_glyph(gui::Hsla colour, float size) {
  return gui::img(shape_image(Shape::Search, colour, size)).w(gui::px(size)).h(gui::px(size)).flex_shrink_0();
}

}  // namespace vornacle::ui

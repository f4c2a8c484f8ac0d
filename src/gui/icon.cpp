/*
 * Builds icon elements and draws their shapes as vector paths fitted to the device's pixels.
 * Constructing an Icon only records the shape in a node; paint_icon draws it later from a shape, a
 * box and a colour. For that it sets up a Grid from the painter's current transform, and polyline
 * and circle send their points through the grid into a path to stroke, a path to fill, or both.
 * The paths are painted last, in one place. A new shape needs a case in icon_name and one in
 * paint_icon, where a shape without a case leaves both paths empty and draws nothing.
 */
#include "gui/icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace vornacle::gui {

std::string_view icon_name(IconShape shape) {
  switch (shape) {
    case IconShape::Check:
      return "check";
    case IconShape::Dash:
      return "dash";
    case IconShape::Search:
      return "search";
    case IconShape::Cross:
      return "cross";
    case IconShape::Plus:
      return "plus";
    case IconShape::ChevronDown:
      return "chevron-down";
    case IconShape::ChevronUp:
      return "chevron-up";
    case IconShape::ChevronRight:
      return "chevron-right";
    case IconShape::ChevronLeft:
      return "chevron-left";
    case IconShape::ArrowUp:
      return "arrow-up";
    case IconShape::ArrowDown:
      return "arrow-down";
    case IconShape::Return:
      return "return";
    case IconShape::ExternalLink:
      return "external-link";
    case IconShape::Folder:
      return "folder";
    case IconShape::Copy:
      return "copy";
    case IconShape::Trash:
      return "trash";
    case IconShape::Warning:
      return "warning";
    case IconShape::Info:
      return "info";
  }
  // Reached only by a value outside the enum. The switch has no default, so compilers can warn
  // when a new shape has no name.
  return "";
}

Icon::Icon(IconShape shape) : node_(std::make_unique<Node>()) {
  node_->kind = NodeKind::Icon;
  node_->icon_shape = shape;
  // With a shrink of 0, a crowded flex row does not squeeze the icon.
  node_->style.shrink = 0;
}

Icon icon(IconShape shape) {
  return Icon(shape);
}

namespace {

struct Unit {
  double x, y;
};

// Maps the 16-unit grid onto the icon's box. Points go through the device transform and land where a
// stroke of the chosen width has both edges on device pixel edges: on a pixel centre for an odd width,
// on a pixel edge for an even one.
class Grid {
 public:
  // Reads the transform once, so a grid is valid only while the painter keeps that transform.
  Grid(const QPainter& p, const Rect& box, double stroke_units)
      : device_(p.deviceTransform()), to_logical_(device_.inverted()) {
    // The largest centred square is used, so shapes keep their proportions: a 24 x 16 box gives a
    // side of 16 and moves the origin 4 to the right.
    const double side = std::min(box.width, box.height);
    scale_ = side / 16.0;
    origin_x_ = box.x + (box.width - side) / 2;
    origin_y_ = box.y + (box.height - side) / 2;
    // Icons are drawn upright; the horizontal scale of the device transform is its pixel density.
    density_ = std::max(1e-6, std::hypot(device_.m11(), device_.m12()));
    // At least one device pixel, so thin strokes never vanish. A 1.5 stroke in a 16-pixel box
    // becomes 2 device pixels at density 1 and 3 at density 2.
    const double device_width = std::max(1.0, std::round(stroke_units * scale_ * density_));
    odd_ = static_cast<long>(device_width) % 2 == 1;
    // Back to logical units, because the painter's transform scales the pen again: 3 device pixels
    // at density 2 are a width of 1.5.
    stroke_ = device_width / density_;
  }

  [[nodiscard]] double stroke() const { return stroke_; }
  [[nodiscard]] double length(double units) const { return units * scale_; }

  // Snapping happens in device space and the result is mapped back, since the painter applies the
  // same transform when it draws.
  [[nodiscard]] QPointF at(Unit u) const {
    const QPointF d = device_.map(QPointF(origin_x_ + u.x * scale_, origin_y_ + u.y * scale_));
    return to_logical_.map(QPointF(snap(d.x()), snap(d.y())));
  }

 private:
  [[nodiscard]] double snap(double v) const { return odd_ ? std::floor(v) + 0.5 : std::round(v); }

  // device_ must stay declared before to_logical_, which is initialised from it.
  QTransform device_, to_logical_;
  double scale_ = 1, origin_x_ = 0, origin_y_ = 0, density_ = 1, stroke_ = 1;
  bool odd_ = false;
};

// Each call starts a new subpath, so one path can gather several separate strokes. Closing gives
// the last corner a join instead of two caps.
void polyline(QPainterPath& path, const Grid& g, std::initializer_list<Unit> points, bool closed = false) {
  bool first = true;
  for (const Unit& u : points) {
    if (first) {
      path.moveTo(g.at(u));
      first = false;
    } else {
      path.lineTo(g.at(u));
    }
  }
  if (closed) path.closeSubpath();
}

// Only the centre is snapped; the radius keeps its exact scaled length.
void circle(QPainterPath& path, const Grid& g, Unit centre, double radius) {
  const double r = g.length(radius);
  path.addEllipse(g.at(centre), r, r);
}

double default_stroke(IconShape shape) {
  switch (shape) {
    case IconShape::Check:
    case IconShape::Dash:
      return 2.25;
    default:
      return 1.5;
  }
}

}  // namespace

void paint_icon(QPainter& painter, IconShape shape, const Rect& box, const Hsla& colour, float stroke) {
  if (box.empty() || colour.a <= 0) return;
  const Rgba8 c8 = to_rgba8(colour);
  const QColor c(c8.r, c8.g, c8.b, c8.a);
  // A stroke of zero or less selects the shape's own width.
  const Grid g(painter, box, stroke > 0 ? stroke : default_stroke(shape));
  QPainterPath lines;  // stroked with the grid's width
  QPainterPath solid;  // filled
  Qt::PenCapStyle cap = Qt::RoundCap;
  switch (shape) {
    case IconShape::Check:
      // In a 16-pixel box at the origin and density 1 the stroke is 2 pixels, an even width, so
      // these points round to (4, 9), (7, 12) and (13, 5).
      polyline(lines, g, {{3.5, 8.5}, {6.5, 11.5}, {12.5, 4.5}});
      break;
    case IconShape::Dash:
      // Flat ends on whole pixels: a bar in a checkbox reads as a bar, not a pill.
      cap = Qt::FlatCap;
      polyline(lines, g, {{4, 8}, {12, 8}});
      break;
    case IconShape::Search:
      circle(lines, g, {7, 7}, 4.5);
      polyline(lines, g, {{10.5, 10.5}, {13.5, 13.5}});
      break;
    case IconShape::Cross:
      polyline(lines, g, {{4, 4}, {12, 12}});
      polyline(lines, g, {{12, 4}, {4, 12}});
      break;
    case IconShape::Plus:
      polyline(lines, g, {{8, 3.5}, {8, 12.5}});
      polyline(lines, g, {{3.5, 8}, {12.5, 8}});
      break;
    case IconShape::ChevronDown:
      polyline(lines, g, {{4, 6}, {8, 10}, {12, 6}});
      break;
    case IconShape::ChevronUp:
      polyline(lines, g, {{4, 10}, {8, 6}, {12, 10}});
      break;
    case IconShape::ChevronRight:
      polyline(lines, g, {{6, 4}, {10, 8}, {6, 12}});
      break;
    case IconShape::ChevronLeft:
      polyline(lines, g, {{10, 4}, {6, 8}, {10, 12}});
      break;
    case IconShape::ArrowUp:
      polyline(lines, g, {{8, 13}, {8, 3}});
      // The tip repeats the shaft's end point. Equal points snap alike, so head and shaft meet at
      // every size.
      polyline(lines, g, {{4, 7}, {8, 3}, {12, 7}});
      break;
    case IconShape::ArrowDown:
      polyline(lines, g, {{8, 3}, {8, 13}});
      polyline(lines, g, {{4, 9}, {8, 13}, {12, 9}});
      break;
    case IconShape::Return:
      polyline(lines, g, {{12.5, 3.5}, {12.5, 9.5}, {3.5, 9.5}});
      polyline(lines, g, {{6.5, 6.5}, {3.5, 9.5}, {6.5, 12.5}});
      break;
    case IconShape::ExternalLink:
      polyline(lines, g, {{7, 3.5}, {3.5, 3.5}, {3.5, 12.5}, {12.5, 12.5}, {12.5, 9}});
      polyline(lines, g, {{9.5, 3.5}, {12.5, 3.5}, {12.5, 6.5}});
      polyline(lines, g, {{12.5, 3.5}, {7.5, 8.5}});
      break;
    case IconShape::Folder:
      polyline(lines, g, {{2.5, 3.5}, {6.25, 3.5}, {7.75, 5.5}, {13.5, 5.5}, {13.5, 12.5}, {2.5, 12.5}},
               true);
      break;
    case IconShape::Copy:
      polyline(lines, g, {{5.5, 5.5}, {13.5, 5.5}, {13.5, 13.5}, {5.5, 13.5}}, true);
      // Nothing is filled, so the rear sheet cannot be hidden by the front one; its outline stops
      // at the front sheet's top and left edges instead.
      polyline(lines, g, {{10.5, 5.5}, {10.5, 2.5}, {2.5, 2.5}, {2.5, 10.5}, {5.5, 10.5}});
      break;
    case IconShape::Trash:
      polyline(lines, g, {{2.5, 4.5}, {13.5, 4.5}});
      polyline(lines, g, {{6, 4.5}, {6, 2.5}, {10, 2.5}, {10, 4.5}});
      polyline(lines, g, {{4, 4.5}, {4.75, 13.5}, {11.25, 13.5}, {12, 4.5}});
      polyline(lines, g, {{6.75, 7}, {6.75, 11}});
      polyline(lines, g, {{9.25, 7}, {9.25, 11}});
      break;
    case IconShape::Warning: {
      // The triangle's corners are rounded by stroking its outline; the mark is cut out of the fill.
      QPainterPath triangle;
      polyline(triangle, g, {{8, 2}, {14.5, 13.5}, {1.5, 13.5}}, true);
      QPainterPathStroker round;
      // Taken from the grid scale, not the stroke, so a caller's stroke width changes the mark's
      // bar but not the triangle's corners.
      round.setWidth(g.length(1.5));
      round.setJoinStyle(Qt::RoundJoin);
      QPainterPath body = triangle.united(round.createStroke(triangle));
      QPainterPath bar;
      polyline(bar, g, {{8, 6}, {8, 9.25}});
      QPainterPathStroker mark;
      mark.setWidth(g.stroke());
      mark.setCapStyle(Qt::RoundCap);
      QPainterPath cut = mark.createStroke(bar);
      circle(cut, g, {8, 11.5}, 0.95);
      // Bar and dot are merged into one outline before the subtraction. At a width of 1.5 the
      // bar's round cap ends at 10 and the dot starts at 10.55, which keeps them apart before
      // snapping.
      solid = body.subtracted(cut.simplified());
      break;
    }
    case IconShape::Info:
      circle(lines, g, {8, 8}, 6.25);
      polyline(lines, g, {{8, 7.5}, {8, 11.25}});
      // The dot is filled, so its size does not follow the stroke width as the ring and stem do.
      circle(solid, g, {8, 4.9}, 1.0);
      break;
  }
  // Keeps the pen, brush and antialiasing changes from reaching the caller's later drawing.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (!lines.isEmpty()) {
    QPen pen(c, g.stroke());
    pen.setCapStyle(cap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // All strokes go down in one call, so a translucent colour does not darken where they cross.
    painter.drawPath(lines);
  }
  if (!solid.isEmpty()) {
    painter.setPen(Qt::NoPen);
    painter.fillPath(solid, c);
  }
  painter.restore();
}

}  // namespace vornacle::gui

#include "gui/paint.h"

#include <QPaintDevice>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "gui/icon.h"
#include "gui/image.h"
#include "gui/nine_slice.h"
#include "gui/scrollbar.h"
#include "gui/shadow.h"
#include "gui/text.h"

namespace vornacle::gui {

namespace {

void paint_border(QPainter& p, const Rect& b, const Corners<float>& radii, const Edges<float>& w,
                  const Hsla& colour, BorderStyle style) {
  if ((w.top <= 0 && w.right <= 0 && w.bottom <= 0 && w.left <= 0) || colour.a <= 0) return;
  const QColor c = qcolour(colour);
  if (style == BorderStyle::Dashed) {
    auto side = [&](float width, QPointF a, QPointF z) {
      if (width <= 0) return;
      QPen pen(c, width);
      pen.setCapStyle(Qt::FlatCap);
      pen.setDashPattern({3, 3});
      p.setPen(pen);
      p.drawLine(a, z);
    };
    side(w.top, {b.x, b.y + w.top / 2}, {b.right(), b.y + w.top / 2});
    side(w.bottom, {b.x, b.bottom() - w.bottom / 2}, {b.right(), b.bottom() - w.bottom / 2});
    side(w.left, {b.x + w.left / 2, b.y}, {b.x + w.left / 2, b.bottom()});
    side(w.right, {b.right() - w.right / 2, b.y}, {b.right() - w.right / 2, b.bottom()});
    p.setPen(Qt::NoPen);
    return;
  }
  if (!rounded(radii)) {
    p.fillRect(QRectF(b.x, b.y, b.width, w.top), c);
    p.fillRect(QRectF(b.x, b.bottom() - w.bottom, b.width, w.bottom), c);
    fill_rect(p, QRectF(b.x, b.y + w.top, w.left, b.height - w.top - w.bottom), c);
    fill_rect(p, QRectF(b.right() - w.right, b.y + w.top, w.right, b.height - w.top - w.bottom), c);
    return;
  }
  QPainterPath path = rounded_path(b, radii);
  const Rect inner{b.x + w.left, b.y + w.top, b.width - w.left - w.right, b.height - w.top - w.bottom};
  path.addPath(rounded_path(inner, inner_radii(fit_radii(b, radii), w)));
  path.setFillRule(Qt::OddEvenFill);
  p.fillPath(path, c);
}

// A rounded box (its background and solid border) drawn from a kept image of it, cut in nine like a
// shadow: rasterising antialiased curves costs far more than copying pixels, and the same boxes (rows,
// checkboxes, buttons) come back every frame. Only where the box lies on whole device pixels under a
// whole-number scale; false otherwise, and the caller draws the paths.
bool paint_rounded_box(QPainter& p, const Rect& b, const Corners<float>& radii, const BoxStyle& look,
                       const Edges<float>& widths, PaintCache& cache) {
  if (!rounded(radii) || look.border_style != BorderStyle::Solid || b.empty()) return false;
  const bool has_bg = look.background && look.background->a > 0;
  const bool has_border = look.border_colour.a > 0 &&
                          (widths.top > 0 || widths.right > 0 || widths.bottom > 0 || widths.left > 0);
  if (!has_bg && !has_border) return true;
  const QTransform& t = p.deviceTransform();
  const qreal dpr = t.m11();
  auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1e-3; };
  if (t.type() > QTransform::TxScale || dpr <= 0 || t.m22() != dpr || !whole(dpr)) return false;
  const QRectF device = t.mapRect(qrect(b));
  if (!whole(device.left()) || !whole(device.top()) || !whole(device.right()) || !whole(device.bottom()))
    return false;
  const float left = std::max(std::ceil(std::max(radii.top_left, radii.bottom_left)), std::ceil(widths.left));
  const float right =
      std::max(std::ceil(std::max(radii.top_right, radii.bottom_right)), std::ceil(widths.right));
  const float top = std::max(std::ceil(std::max(radii.top_left, radii.top_right)), std::ceil(widths.top));
  const float bottom =
      std::max(std::ceil(std::max(radii.bottom_left, radii.bottom_right)), std::ceil(widths.bottom));
  // Boxes up to the middle's length past their corners are kept whole: one copy costs less than nine.
  const float middle = kNineSliceMiddle;
  const bool cut_x = b.width > left + right + middle;
  const bool cut_y = b.height > top + bottom + middle;
  const Size source{cut_x ? left + right + middle : b.width, cut_y ? top + bottom + middle : b.height};
  const Hsla bg = has_bg ? *look.background : transparent();
  const Hsla border = has_border ? look.border_colour : transparent();
  PaintKey key;
  key.add(std::uint64_t{3});
  for (float f : {source.width, source.height, radii.top_left, radii.top_right, radii.bottom_right,
                  radii.bottom_left, bg.h, bg.s, bg.l, bg.a, widths.top, widths.right, widths.bottom,
                  widths.left, border.h, border.s, border.l, border.a, static_cast<float>(dpr)}) {
    key.add(f);
  }
  const QImage* image = cache.find(key.h);
  if (image == nullptr) {
    QImage img(static_cast<int>(std::ceil(source.width * dpr)),
               static_cast<int>(std::ceil(source.height * dpr)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter ip(&img);
      ip.setRenderHint(QPainter::Antialiasing);
      ip.setPen(Qt::NoPen);
      ip.scale(dpr, dpr);
      const Rect shape{0, 0, source.width, source.height};
      if (has_bg) ip.fillPath(rounded_path(shape, radii), qcolour(bg));
      if (has_border) paint_border(ip, shape, radii, widths, border, BorderStyle::Solid);
    }
    img.setDevicePixelRatio(dpr);
    image = &cache.insert(key.h, std::move(img));
  }
  draw_nine_slice(p, *image, {b.x, b.y}, {cut_x, cut_y, left, right, top, bottom}, {b.width, b.height},
                  has_bg ? std::optional<QColor>(qcolour(bg)) : std::nullopt);
  return true;
}

// An icon drawn once into a kept image and copied from then on, where it lies on whole device pixels
// under a whole-number scale (stroking its paths costs far more than copying it).
void paint_icon_cached(QPainter& p, const Node& n, const Hsla& colour, PaintCache& cache) {
  const Rect box = n.content_box();
  if (box.empty() || colour.a <= 0) return;
  const QTransform& t = p.deviceTransform();
  const qreal dpr = t.m11();
  auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1e-3; };
  const QRectF device = t.mapRect(qrect(box));
  if (t.type() > QTransform::TxScale || dpr <= 0 || t.m22() != dpr || !whole(dpr) || !whole(device.left()) ||
      !whole(device.top()) || !whole(device.right()) || !whole(device.bottom())) {
    paint_icon(p, n.icon_shape, box, colour, n.icon_stroke);
    return;
  }
  PaintKey key;
  key.add(std::uint64_t{4});
  key.add(static_cast<std::uint64_t>(n.icon_shape));
  for (float f : {box.width, box.height, n.icon_stroke, colour.h, colour.s, colour.l, colour.a,
                  static_cast<float>(dpr)}) {
    key.add(f);
  }
  const QImage* image = cache.find(key.h);
  if (image == nullptr) {
    QImage img(static_cast<int>(std::round(device.width())), static_cast<int>(std::round(device.height())),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter ip(&img);
      ip.scale(dpr, dpr);
      paint_icon(ip, n.icon_shape, {0, 0, box.width, box.height}, colour, n.icon_stroke);
    }
    img.setDevicePixelRatio(dpr);
    image = &cache.insert(key.h, std::move(img));
  }
  p.drawImage(QPointF(box.x, box.y), *image);
}

void paint_text(QPainter& p, const Node& n, const ResolvedText& look) {
  const FontFace& face = font_face(n.text_style);
  p.setPen(qcolour(look.colour));
  const float half_leading = (face.line_height - (face.ascent + face.descent)) / 2;
  for (const TextLine& line : n.lines) {
    const float baseline = n.bounds.y + line.y + half_leading + face.ascent;
    // Glyph runs carry their own pixel size, so the device's dots per inch do not change the text.
    const ShapedLine& shaped = shaped_line(face, line.text);
    const QPointF origin(n.bounds.x + line.x, baseline - shaped.ascent);
    for (const QGlyphRun& run : shaped.runs) p.drawGlyphRun(origin, run);
    if (look.underline) {
      const float y = std::round(baseline + static_cast<float>(face.metrics.underlinePos()));
      p.fillRect(QRectF(n.bounds.x + line.x, y, line.width, 1), qcolour(look.colour));
    }
  }
}

void paint_image(QPainter& p, const Node& n, PaintCache& cache) {
  if (!n.image || n.bounds.empty()) return;
  const qreal dpr = device_ratio(p);
  PaintKey key;
  key.add(std::uint64_t{2});
  key.add(reinterpret_cast<std::uintptr_t>(n.image.get()));
  key.add(n.bounds.width);
  key.add(n.bounds.height);
  key.add(static_cast<float>(dpr));
  const QImage* scaled = cache.find(key.h);
  if (scaled == nullptr) {
    QImage img = n.image->image().scaled(static_cast<int>(std::round(n.bounds.width * dpr)),
                                         static_cast<int>(std::round(n.bounds.height * dpr)),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    img.setDevicePixelRatio(dpr);
    scaled = &cache.insert(key.h, std::move(img));
  }
  p.drawImage(QPointF(n.bounds.x, n.bounds.y), *scaled);
}

// The area a subtree may paint into, for sizing an offscreen group.
Rect extent(const Node& n) {
  Rect r = n.bounds;
  for (const auto& s : n.box.shadows) {
    const float m = shadow_margin(s.blur) + std::max(0.0f, s.spread);
    r = {std::min(r.x, n.bounds.x + s.offset.x - m), std::min(r.y, n.bounds.y + s.offset.y - m), 0, 0};
    const float right = std::max(n.bounds.right(), n.bounds.right() + s.offset.x + m);
    const float bottom = std::max(n.bounds.bottom(), n.bounds.bottom() + s.offset.y + m);
    r.width = right - r.x;
    r.height = bottom - r.y;
  }
  const bool clips = n.box.overflow_x != Overflow::Visible || n.box.overflow_y != Overflow::Visible;
  if (clips) return r;
  for (const auto& c : n.children) {
    const Rect e = extent(*c);
    if (e.empty()) continue;
    const float x0 = std::min(r.x, e.x), y0 = std::min(r.y, e.y);
    r = {x0, y0, std::max(r.right(), e.right()) - x0, std::max(r.bottom(), e.bottom()) - y0};
  }
  return r;
}

void paint_node(QPainter& p, const Node& n, PaintCache& cache, const ResolvedText& inherited,
                const Rect& visible);

// Draws `draw` into a transparent image over `area`, then composites it at `opacity`, masked by `mask`
// when one is given (clipping with antialiased edges).
template <class F>
void with_layer(QPainter& p, const Rect& area, float opacity, const QPainterPath* mask, F&& draw) {
  const qreal dpr = device_ratio(p);
  QPaintDevice* device = p.device();
  // Images measure in device pixels, widgets in logical ones.
  const qreal scale = device->devType() == QInternal::Image ? 1.0 : dpr;
  const QRectF whole(0, 0, device->width() * scale, device->height() * scale);
  const QRect pixels = p.deviceTransform().mapRect(qrect(area)).intersected(whole).toAlignedRect();
  if (pixels.isEmpty()) return;
  QImage layer(pixels.width(), pixels.height(), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(dpr);
  layer.setDotsPerMeterX(3780);
  layer.setDotsPerMeterY(3780);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    lp.setRenderHints(p.renderHints());
    lp.setPen(Qt::NoPen);
    // Positions stay in window coordinates: the layer's origin is where it lands on the device.
    lp.setWorldTransform(p.worldTransform() *
                         QTransform::fromTranslate(-pixels.x() / dpr, -pixels.y() / dpr));
    draw(lp);
    if (mask != nullptr) {
      // Everything outside the mask is erased; the mask's antialiased edge erases in part.
      QPainterPath outside;
      outside.addRect(lp.worldTransform()
                          .inverted()
                          .mapRect(QRectF(0, 0, pixels.width() / dpr, pixels.height() / dpr))
                          .adjusted(-2, -2, 2, 2));
      outside.addPath(*mask);
      outside.setFillRule(Qt::OddEvenFill);
      lp.setCompositionMode(QPainter::CompositionMode_DestinationOut);
      lp.fillPath(outside, Qt::black);
    }
  }
  p.save();
  p.resetTransform();
  p.setOpacity(p.opacity() * opacity);
  p.drawImage(QPointF(pixels.x() / dpr, pixels.y() / dpr), layer);
  p.restore();
}

bool clips(const Node& n) {
  return n.box.overflow_x != Overflow::Visible || n.box.overflow_y != Overflow::Visible;
}

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// The children of a clipping element with rounded inner corners. Everything but the four corner squares
// is drawn straight through a rectangular clip; only the corners go through a small masked layer, so a
// big panel costs no more than a square element.
template <class F>
void paint_rounded_clip(QPainter& p, const Rect& pad, const Corners<float>& inner, const Rect& visible,
                        F&& children) {
  const QPainterPath mask = rounded_path(pad, fit_radii(pad, inner));
  const Corners<float> r = fit_radii(pad, inner);
  const QRect box = qrect(pad).toAlignedRect();
  auto square = [](float x, float y, float size) { return QRectF(x, y, size, size).toAlignedRect(); };
  const QRect corners[4] = {
      square(pad.x, pad.y, r.top_left),
      square(pad.right() - r.top_right, pad.y, r.top_right),
      square(pad.right() - r.bottom_right, pad.bottom() - r.bottom_right, r.bottom_right),
      square(pad.x, pad.bottom() - r.bottom_left, r.bottom_left),
  };
  QRegion middle(box);
  for (const QRect& c : corners) {
    if (!c.isEmpty()) middle -= c;
  }
  // Band by band: a clip of one rectangle keeps the raster engine on its fast paths, a region does not.
  for (const QRect& band : middle) {
    const Rect seen =
        visible.intersect({static_cast<float>(band.x()), static_cast<float>(band.y()),
                           static_cast<float>(band.width()), static_cast<float>(band.height())});
    if (seen.empty()) continue;
    p.save();
    p.setClipRect(band, Qt::IntersectClip);
    children(p, seen);
    p.restore();
  }
  for (const QRect& c : corners) {
    if (c.isEmpty()) continue;
    const Rect area{static_cast<float>(c.x()), static_cast<float>(c.y()), static_cast<float>(c.width()),
                    static_cast<float>(c.height())};
    if (!overlaps(area, visible)) continue;
    with_layer(p, area, 1.0f, &mask, [&](QPainter& lp) { children(lp, area.intersect(visible)); });
  }
}

void paint_box_and_children(QPainter& p, const Node& n, const BoxStyle& look, PaintCache& cache,
                            const ResolvedText& text, const Rect& visible) {
  const Corners<float> radii = fit_radii(n.bounds, look.radius);
  // An opaque background hides the shadows under it (inside its corners' reach), so they are not
  // drawn there; the area ends on whole device pixels so that the parts around it stay unfiltered.
  std::optional<QRectF> covered;
  if (!look.shadows.empty() && look.background && look.background->a >= 1 && look.opacity >= 1) {
    const float most = std::max({radii.top_left, radii.top_right, radii.bottom_right, radii.bottom_left});
    const qreal dpr = device_ratio(p);
    auto in = [dpr](qreal v) { return std::ceil(v * dpr - 1e-3) / dpr; };
    auto out = [dpr](qreal v) { return std::floor(v * dpr + 1e-3) / dpr; };
    const QRectF area(QPointF(in(n.bounds.x + most), in(n.bounds.y + most)),
                      QPointF(out(n.bounds.right() - most), out(n.bounds.bottom() - most)));
    if (area.width() > 0 && area.height() > 0) covered = area;
  }
  for (auto it = look.shadows.rbegin(); it != look.shadows.rend(); ++it)
    paint_shadow(p, n.bounds, radii, *it, cache, covered ? &*covered : nullptr);
  if (paint_rounded_box(p, n.bounds, radii, look, n.box.border_widths, cache)) {
    // Drawn from the kept image.
  } else {
    if (look.background && look.background->a > 0) {
      if (rounded(radii)) {
        p.fillPath(rounded_path(n.bounds, radii), qcolour(*look.background));
      } else {
        fill_rect(p, qrect(n.bounds), qcolour(*look.background));
      }
    }
    paint_border(p, n.bounds, radii, n.box.border_widths, look.border_colour, look.border_style);
  }
  if (n.kind == NodeKind::Image) paint_image(p, n, cache);
  if (n.kind == NodeKind::Icon) paint_icon_cached(p, n, text.colour, cache);
  if (n.children.empty()) return;

  auto children = [&](QPainter& cp, const Rect& seen) {
    for (const auto& c : n.children) paint_node(cp, *c, cache, text, seen);
  };
  if (!clips(n)) {
    children(p, visible);
    return;
  }
  const Rect pad = n.padding_box();
  const Rect seen = visible.intersect(pad);
  if (seen.empty()) return;
  const Corners<float> inner = inner_radii(radii, n.box.border_widths);
  if (rounded(inner)) {
    paint_rounded_clip(p, pad, inner, seen, children);
  } else {
    p.save();
    p.setClipRect(qrect(pad), Qt::IntersectClip);
    children(p, seen);
    p.restore();
  }
}

void paint_contents(QPainter& p, const Node& n, const BoxStyle& look, PaintCache& cache,
                    const ResolvedText& text, const Rect& visible) {
  paint_box_and_children(p, n, look, cache, text, visible);
  // Over the content, so rows never hide where the list stands.
  if (n.scroll) paint_scrollbar(p, n, text.scrollbar_colour.value_or(text.colour.alpha(0.3f)));
}

// What an element may paint outside its own box: its shadows.
Rect with_shadows(const Node& n) {
  Rect r = n.bounds;
  for (const auto& s : n.box.shadows) {
    const float m = shadow_margin(s.blur) + std::max(0.0f, s.spread);
    const float x0 = std::min(r.x, n.bounds.x + s.offset.x - m),
                y0 = std::min(r.y, n.bounds.y + s.offset.y - m);
    const float x1 = std::max(r.right(), n.bounds.right() + s.offset.x + m);
    const float y1 = std::max(r.bottom(), n.bounds.bottom() + s.offset.y + m);
    r = {x0, y0, x1 - x0, y1 - y0};
  }
  return r;
}

void paint_node(QPainter& p, const Node& n, PaintCache& cache, const ResolvedText& inherited,
                const Rect& visible) {
  if (n.kind == NodeKind::Text) {
    if (overlaps(n.bounds, visible)) paint_text(p, n, inherited);
    return;
  }
  // Elements whose drawing stays inside their box (and shadows) are skipped where nothing of them shows;
  // the children of other elements may lie anywhere.
  if ((n.children.empty() || clips(n)) && !overlaps(with_shadows(n), visible)) return;
  ResolvedText text = inherited;
  text.apply(n.style.text);
  const BoxStyle* look = &n.box;
  BoxStyle hovered;
  if (n.hovered && n.hover) {
    Style s = n.style;
    s.refine(*n.hover);
    hovered = BoxStyle::from(s);
    look = &hovered;
    text.apply(n.hover->text);
  }
  if (look->opacity <= 0) return;
  if (look->opacity < 1 && !n.children.empty()) {
    // Children that overlap must not show through each other: the group is drawn whole, then faded.
    const Rect area = extent(n).intersect(visible);
    with_layer(p, area, look->opacity, nullptr,
               [&](QPainter& lp) { paint_contents(lp, n, *look, cache, text, area); });
    return;
  }
  const qreal old = p.opacity();
  if (look->opacity < 1) p.setOpacity(old * look->opacity);
  paint_contents(p, n, *look, cache, text, visible);
  if (look->opacity < 1) p.setOpacity(old);
}

}  // namespace

void paint_tree(QPainter& painter, const Node& root, PaintCache& cache) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setPen(Qt::NoPen);
  ResolvedText base;
  // Everything the painter can reach, in window coordinates. Images measure in device pixels, widgets in
  // logical ones.
  QPaintDevice* device = painter.device();
  const qreal dpr = device_ratio(painter);
  const qreal scale = device != nullptr && device->devType() == QInternal::Image ? dpr : 1.0;
  const QRectF logical(0, 0, device != nullptr ? device->width() / scale : 0,
                       device != nullptr ? device->height() / scale : 0);
  const QRectF window = painter.worldTransform().inverted().mapRect(logical);
  paint_node(painter, root, cache, base,
             {static_cast<float>(window.x()), static_cast<float>(window.y()),
              static_cast<float>(window.width()), static_cast<float>(window.height())});
}

}  // namespace vornacle::gui

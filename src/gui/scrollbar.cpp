/*
 * Works out where a scroll container's track and thumb lie, and draws them. scrollbar_geometry
 * derives everything afresh from the node's padding box and scroll state and keeps nothing, and
 * paint_scrollbar draws from that same result, so what is drawn matches the geometry other callers
 * get for the same state.
 */
#include "gui/scrollbar.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

namespace vornacle::gui {

std::optional<ScrollbarGeometry> scrollbar_geometry(const Node& n) {
  if (!n.scroll || (n.kind != NodeKind::List && n.box.overflow_y != Overflow::Scroll)) return std::nullopt;
  const ScrollState& s = *n.scroll;
  const float range = s.content - s.viewport;
  if (range <= 0.5f || s.viewport <= 0) return std::nullopt;
  const Rect pad = n.padding_box();
  const float track_h = pad.height - 2 * kScrollbarInset;
  // Gives up on tracks under 12 pixels high and boxes under 30 wide. From 12 to 24 the thumb fills
  // the track, and free and travel are 0.
  if (track_h < kScrollbarMinThumb / 2 || pad.width < 3 * kScrollbarWide) return std::nullopt;
  ScrollbarGeometry g;
  g.zone = {pad.right() - kScrollbarWide - kScrollbarInset, pad.y, kScrollbarWide + kScrollbarInset,
            pad.height};
  g.track = {g.zone.x, pad.y + kScrollbarInset, kScrollbarWide, track_h};
  // With track_h 200, viewport 200 and content 1000 the thumb is 40 and free is 160; offset 400 of
  // range 800 puts top at 80, and travel is 5.
  const float thumb_h = std::min(track_h, std::max(kScrollbarMinThumb, track_h * s.viewport / s.content));
  const float free = track_h - thumb_h;
  const float top = free > 0 ? free * std::clamp(s.offset / range, 0.0f, 1.0f) : 0;
  const float width = s.bar_hot || s.bar_dragging ? kScrollbarWide : kScrollbarSlim;
  // Anchored at its right edge, so widening grows the thumb to the left.
  g.thumb = {pad.right() - kScrollbarInset - width, g.track.y + top, width, thumb_h};
  g.travel = free > 0 ? range / free : 0;
  return g;
}

void paint_scrollbar(QPainter& painter, const Node& n, const Hsla& colour) {
  const auto g = scrollbar_geometry(n);
  if (!g || colour.a <= 0) return;
  // Reading n.scroll relies on the return above: a geometry exists only when it is set.
  const bool active = n.scroll->bar_hot || n.scroll->bar_dragging;
  auto qcolour = [](const Hsla& c) {
    const Rgba8 v = to_rgba8(c);
    return QColor(v.r, v.g, v.b, v.a);
  };
  painter.save();
  painter.setPen(Qt::NoPen);
  if (active) {
    // Under the pointer the track shows faintly, so the reach of a page press is visible.
    const Rect& t = g->track;
    painter.setBrush(qcolour(colour.alpha(0.35f)));
    painter.drawRoundedRect(QRectF(t.x, t.y, t.width, t.height), t.width / 2, t.width / 2);
  }
  // Alpha 0.5 becomes 0.8, while 0.7 would give 1.12 and is held at 1.
  const Hsla thumb = active ? Hsla{colour.h, colour.s, colour.l, std::min(1.0f, colour.a * 1.6f)} : colour;
  painter.setBrush(qcolour(thumb));
  const Rect& r = g->thumb;
  painter.drawRoundedRect(QRectF(r.x, r.y, r.width, r.height), r.width / 2, r.width / 2);
  painter.restore();
}

}  // namespace vornacle::gui

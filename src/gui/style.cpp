/*
 * Does the arithmetic behind element styles: clipping rectangles, converting colours between RGB
 * and HSL, resolving lengths, and merging style records. Records are layered with refine, where a
 * set field wins and an unset one changes nothing. The merged record then splits in two:
 * BoxStyle::from fills box fields with defaults, while ResolvedText::apply lays text fields over
 * values already there, which is how inheritance works. The merging functions name their fields
 * one by one, so a new style field has no effect until it is added to them.
 */
#include "gui/style.h"

#include <algorithm>
#include <cmath>

namespace vornacle::gui {

// Rectangles that do not meet give a zero size instead of a negative one, so empty() holds. Spans
// 0..10 and 20..25 give x = 20 and width 0.
Rect Rect::intersect(const Rect& other) const {
  const float x0 = std::max(x, other.x);
  const float y0 = std::max(y, other.y);
  const float x1 = std::min(right(), other.right());
  const float y1 = std::min(bottom(), other.bottom());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {

Hsla from_rgb(float r, float g, float b, float a) {
  const float mx = std::max({r, g, b});
  const float mn = std::min({r, g, b});
  const float l = (mx + mn) / 2;
  float s = 0;
  // The guard skips pure black and white, where the divisor would be zero; their saturation stays
  // 0.
  if (l > 0 && l < 1) s = l < 0.5f ? (mx - mn) / (2 * l) : (mx - mn) / (2 - 2 * l);
  float h = 0;
  // Greys have no hue and keep 0, which also avoids dividing by d = 0.
  if (mx != mn) {
    const float d = mx - mn;
    if (mx == r) {
      h = std::fmod((g - b) / d, 6.0f);
      // fmod keeps the sign, so hues between magenta and red come out negative. For (1, 0, 0.5)
      // the quotient is -0.5, which becomes 5.5 and then about 0.917 of a turn.
      if (h < 0) h += 6;
    } else if (mx == g) {
      h = (b - r) / d + 2;
    } else {
      h = (r - g) / d + 4;
    }
    h /= 6;
  }
  return {h, s, l, a};
}

float channel(std::uint32_t hex, int shift) {
  // For 0x336699 and shift 8 this picks 0x66, so 102 / 255 = 0.4.
  return static_cast<float>((hex >> shift) & 0xff) / 255.0f;
}

}  // namespace

Hsla rgb(std::uint32_t hex) {
  return from_rgb(channel(hex, 16), channel(hex, 8), channel(hex, 0), 1);
}
Hsla black() {
  return {0, 0, 0, 1};
}
Hsla white() {
  return {0, 0, 1, 1};
}
Hsla transparent() {
  return {0, 0, 0, 0};
}

// Rebuilds RGB from the strongest channel (chroma), the second one (x) and an equal lift for all
// three (m). Hue 0.5, saturation 1, lightness 0.25: chroma is 0.5, hp is 3 and x is 0.5, so green
// and blue get 0.5, m is 0, and the bytes are 0, 128, 128.
Rgba8 to_rgba8(const Hsla& c) {
  const float l = std::clamp(c.l, 0.0f, 1.0f);
  const float s = std::clamp(c.s, 0.0f, 1.0f);
  const float chroma = (1 - std::fabs(2 * l - 1)) * s;
  // A hue of 1 wraps round to red and a negative one counts as 0, so hp stays below 6 and the
  // default case is the sixth sector.
  const float hp = std::fmod(std::max(c.h, 0.0f), 1.0f) * 6;
  const float x = chroma * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hp)) {
    case 0:
      r = chroma, g = x;
      break;
    case 1:
      r = x, g = chroma;
      break;
    case 2:
      g = chroma, b = x;
      break;
    case 3:
      g = x, b = chroma;
      break;
    case 4:
      r = x, b = chroma;
      break;
    default:
      r = chroma, b = x;
      break;
  }
  const float m = l - chroma / 2;
  auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {byte(r + m), byte(g + m), byte(b + m), byte(c.a)};
}

std::optional<float> Length::resolve(std::optional<float> parent) const {
  switch (unit) {
    case Unit::Auto:
      return std::nullopt;
    case Unit::Px:
      return value;
    case Unit::Rem:
      return value * kRemPx;
    case Unit::Percent:
      // Without a known parent size a percentage gives the same answer as an automatic length, so
      // callers must handle nullopt for both. With a parent of 300, percent(50) gives 150.
      if (!parent) return std::nullopt;
      return *parent * value / 100.0f;
  }
  return std::nullopt;
}

namespace {
// Only presence counts: a set false or 0 replaces the old value, and no merge can turn a set field
// back to unset.
template <class T>
void take(std::optional<T>& into, const std::optional<T>& from) {
  if (from) into = from;
}
// Merges edge by edge, so a record that sets only the top padding leaves the other three alone.
// The overload for single optionals has to be declared before this one, which calls it.
template <class T>
void take(Edges<std::optional<T>>& into, const Edges<std::optional<T>>& from) {
  take(into.top, from.top);
  take(into.right, from.right);
  take(into.bottom, from.bottom);
  take(into.left, from.left);
}
}  // namespace

void TextStyle::refine(const TextStyle& o) {
  take(family, o.family);
  take(size, o.size);
  take(weight, o.weight);
  take(line_height, o.line_height);
  take(colour, o.colour);
  take(underline, o.underline);
  take(truncate, o.truncate);
  take(truncate_path, o.truncate_path);
  take(scrollbar_colour, o.scrollbar_colour);
  take(align, o.align);
}

void ResolvedText::apply(const TextStyle& s) {
  if (s.family) family = *s.family;
  if (s.size) size = *s.size;
  if (s.weight) weight = *s.weight;
  // Stays optional in the result, since unset means the font's own spacing; the check keeps an
  // inherited factor from being wiped.
  if (s.line_height) line_height = s.line_height;
  if (s.colour) colour = *s.colour;
  if (s.underline) underline = *s.underline;
  if (s.truncate) truncate = *s.truncate;
  if (s.truncate_path) truncate_path = *s.truncate_path;
  if (s.scrollbar_colour) scrollbar_colour = s.scrollbar_colour;
  if (s.align) align = *s.align;
}

void Style::refine(const Style& o) {
  take(direction, o.direction);
  take(wrap, o.wrap);
  take(align_items, o.align_items);
  take(justify, o.justify);
  take(column_gap, o.column_gap);
  take(row_gap, o.row_gap);
  take(grow, o.grow);
  take(shrink, o.shrink);
  take(basis, o.basis);
  take(align_self, o.align_self);
  take(width, o.width);
  take(height, o.height);
  take(min_width, o.min_width);
  take(min_height, o.min_height);
  take(max_width, o.max_width);
  take(max_height, o.max_height);
  take(padding, o.padding);
  take(margin, o.margin);
  take(inset, o.inset);
  take(position, o.position);
  take(overflow_x, o.overflow_x);
  take(overflow_y, o.overflow_y);
  take(background, o.background);
  take(border_widths, o.border_widths);
  take(border_colour, o.border_colour);
  take(border_style, o.border_style);
  // Corners have no take overload, so each one is merged by itself.
  take(radius.top_left, o.radius.top_left);
  take(radius.top_right, o.radius.top_right);
  take(radius.bottom_right, o.radius.bottom_right);
  take(radius.bottom_left, o.radius.bottom_left);
  take(opacity, o.opacity);
  // The list is replaced whole, not appended to; a set but empty list removes the shadows.
  take(shadows, o.shadows);
  take(cursor, o.cursor);
  text.refine(o.text);
}

// The text fields are not carried over here.
BoxStyle BoxStyle::from(const Style& s) {
  BoxStyle b;
  if (s.direction) b.direction = *s.direction;
  if (s.wrap) b.wrap = *s.wrap;
  if (s.align_items) b.align_items = *s.align_items;
  if (s.justify) b.justify = *s.justify;
  if (s.column_gap) b.column_gap = *s.column_gap;
  if (s.row_gap) b.row_gap = *s.row_gap;
  if (s.grow) b.grow = *s.grow;
  if (s.shrink) b.shrink = *s.shrink;
  if (s.basis) b.basis = *s.basis;
  b.align_self = s.align_self;
  if (s.width) b.width = *s.width;
  if (s.height) b.height = *s.height;
  if (s.min_width) b.min_width = *s.min_width;
  if (s.min_height) b.min_height = *s.min_height;
  if (s.max_width) b.max_width = *s.max_width;
  if (s.max_height) b.max_height = *s.max_height;
  // Unset edges keep the default of their target: zero pixels for padding and margin, automatic
  // for inset.
  auto edges = [](Edges<Length>& into, const Edges<std::optional<Length>>& from) {
    if (from.top) into.top = *from.top;
    if (from.right) into.right = *from.right;
    if (from.bottom) into.bottom = *from.bottom;
    if (from.left) into.left = *from.left;
  };
  edges(b.padding, s.padding);
  edges(b.margin, s.margin);
  edges(b.inset, s.inset);
  if (s.position) {
    b.position = *s.position;
    // Also true for an explicit Relative, which position alone could not tell from the default.
    b.positioned = true;
  }
  if (s.overflow_x) b.overflow_x = *s.overflow_x;
  if (s.overflow_y) b.overflow_y = *s.overflow_y;
  b.background = s.background;
  b.border_widths = {s.border_widths.top.value_or(0), s.border_widths.right.value_or(0),
                     s.border_widths.bottom.value_or(0), s.border_widths.left.value_or(0)};
  if (s.border_colour) b.border_colour = *s.border_colour;
  if (s.border_style) b.border_style = *s.border_style;
  b.radius = {s.radius.top_left.value_or(0), s.radius.top_right.value_or(0),
              s.radius.bottom_right.value_or(0), s.radius.bottom_left.value_or(0)};
  if (s.opacity) b.opacity = *s.opacity;
  if (s.shadows) b.shadows = *s.shadows;
  b.cursor = s.cursor;
  return b;
}

}  // namespace vornacle::gui

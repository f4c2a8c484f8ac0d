#pragma once
// Geometry, colours, lengths and the style record of the window's elements.
//
// A style is a set of optional fields: an element sets only what it changes, and the rest falls back on
// the defaults (box fields) or on the parent's value (text fields). A hover style is a second record
// merged over the first while the pointer is over the element.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vornacle::gui {

struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  float width = 0;
  float height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  [[nodiscard]] float right() const { return x + width; }
  [[nodiscard]] float bottom() const { return y + height; }
  [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
  [[nodiscard]] bool contains(Point p) const {
    return p.x >= x && p.y >= y && p.x < right() && p.y < bottom();
  }
  [[nodiscard]] Rect intersect(const Rect& other) const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A colour as hue, saturation, lightness and alpha, each 0..1 (hue as a fraction of a full turn).
struct Hsla {
  float h = 0;
  float s = 0;
  float l = 0;
  float a = 0;

  // The same colour with its alpha multiplied by `factor`: a tint.
  [[nodiscard]] Hsla alpha(float factor) const { return {h, s, l, a * factor}; }
  friend bool operator==(const Hsla&, const Hsla&) = default;
};

// 0xRRGGBB, opaque.
[[nodiscard]] Hsla rgb(std::uint32_t hex);
[[nodiscard]] Hsla black();
[[nodiscard]] Hsla white();
[[nodiscard]] Hsla transparent();
// Red, green, blue and alpha in 0..255.
struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};
[[nodiscard]] Rgba8 to_rgba8(const Hsla& colour);

// The window's root length unit in logical pixels.
inline constexpr float kRemPx = 16.0f;

// A length in logical pixels, rem or percent of the parent, or automatic.
struct Length {
  enum class Unit : std::uint8_t { Auto, Px, Rem, Percent };
  Unit unit = Unit::Auto;
  float value = 0;

  [[nodiscard]] bool is_auto() const { return unit == Unit::Auto; }
  // Pixels, or nothing when the length is automatic or a percentage of an unknown parent size.
  [[nodiscard]] std::optional<float> resolve(std::optional<float> parent) const;
  friend bool operator==(const Length&, const Length&) = default;
};

[[nodiscard]] constexpr Length px(float v) {
  return {Length::Unit::Px, v};
}
[[nodiscard]] constexpr Length rem(float v) {
  return {Length::Unit::Rem, v};
}
// `v` percent of the parent's size (100 is the whole).
[[nodiscard]] constexpr Length percent(float v) {
  return {Length::Unit::Percent, v};
}

enum class FlexDirection : std::uint8_t { Row, Column };
enum class Align : std::uint8_t { Start, End, Center, Stretch };
enum class Justify : std::uint8_t { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class Position : std::uint8_t { Relative, Absolute };
enum class Overflow : std::uint8_t { Visible, Hidden, Scroll };
enum class Cursor : std::uint8_t { Default, PointingHand, IBeam };
enum class BorderStyle : std::uint8_t { Solid, Dashed };
enum class TextAlign : std::uint8_t { Left, Center, Right };

// Four values in the order top, right, bottom, left.
template <class T>
struct Edges {
  T top{};
  T right{};
  T bottom{};
  T left{};
  friend bool operator==(const Edges&, const Edges&) = default;
};

// Four corner values in the order top-left, top-right, bottom-right, bottom-left.
template <class T>
struct Corners {
  T top_left{};
  T top_right{};
  T bottom_right{};
  T bottom_left{};
  friend bool operator==(const Corners&, const Corners&) = default;
};

// One layer of a drop shadow: the element's rounded shape, grown by `spread`, moved by `offset`, blurred
// by `blur` (the blur radius: the shadow fades over about that many pixels) and filled with `colour`.
struct BoxShadow {
  Hsla colour;
  Point offset;
  float blur = 0;
  float spread = 0;
  friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// Text fields, inherited from the parent when unset (with the scrollbar colour, inherited the same way).
struct TextStyle {
  std::optional<std::string> family;
  std::optional<float> size;
  std::optional<int> weight;  // 100..900
  // Line height as a factor of the text size; unset means the font's own line spacing.
  std::optional<float> line_height;
  std::optional<Hsla> colour;
  std::optional<bool> underline;
  // One line, cut with "…" where it does not fit.
  std::optional<bool> truncate;
  // A truncated path is cut in its middle: its first component and as many of its last ones as fit.
  std::optional<bool> truncate_path;
  // The thumb of the scroll containers inside; unset is the text colour, faint.
  std::optional<Hsla> scrollbar_colour;
  // Where each line sits in the width its text run was given.
  std::optional<TextAlign> align;

  // Fields set in `over` replace ours.
  void refine(const TextStyle& over);
};

// Text fields with every value known: what a text run is laid out and drawn with.
struct ResolvedText {
  std::string family = "Geist";
  float size = 14;
  int weight = 400;
  std::optional<float> line_height;
  Hsla colour{0, 0, 0, 1};
  bool underline = false;
  bool truncate = false;
  bool truncate_path = false;
  std::optional<Hsla> scrollbar_colour;
  TextAlign align = TextAlign::Left;

  void apply(const TextStyle& style);
};

struct Style {
  // Flex container.
  std::optional<FlexDirection> direction;
  std::optional<bool> wrap;
  std::optional<Align> align_items;
  std::optional<Justify> justify;
  std::optional<Length> column_gap;  // between items of a row (main axis of a row)
  std::optional<Length> row_gap;     // between items of a column, or between wrapped lines of a row
  // Flex item.
  std::optional<float> grow;
  std::optional<float> shrink;
  std::optional<Length> basis;
  std::optional<Align> align_self;
  // Box.
  std::optional<Length> width, height, min_width, min_height, max_width, max_height;
  Edges<std::optional<Length>> padding, margin, inset;
  std::optional<Position> position;
  std::optional<Overflow> overflow_x, overflow_y;
  // Look.
  std::optional<Hsla> background;
  Edges<std::optional<float>> border_widths;
  std::optional<Hsla> border_colour;
  std::optional<BorderStyle> border_style;
  Corners<std::optional<float>> radius;
  std::optional<float> opacity;
  std::optional<std::vector<BoxShadow>> shadows;
  std::optional<Cursor> cursor;
  TextStyle text;

  // Fields set in `over` replace ours.
  void refine(const Style& over);
};

// The box fields of a style with the defaults filled in.
struct BoxStyle {
  FlexDirection direction = FlexDirection::Row;
  bool wrap = false;
  Align align_items = Align::Stretch;
  Justify justify = Justify::Start;
  Length column_gap = px(0);
  Length row_gap = px(0);
  float grow = 0;
  float shrink = 1;
  Length basis;
  std::optional<Align> align_self;
  Length width, height, min_width, min_height, max_width, max_height;
  Edges<Length> padding{px(0), px(0), px(0), px(0)};
  Edges<Length> margin{px(0), px(0), px(0), px(0)};
  Edges<Length> inset;
  Position position = Position::Relative;
  bool positioned = false;  // a position was set, so the element is a containing block for absolute ones
  Overflow overflow_x = Overflow::Visible;
  Overflow overflow_y = Overflow::Visible;
  std::optional<Hsla> background;
  Edges<float> border_widths;
  Hsla border_colour{0, 0, 0, 0};
  BorderStyle border_style = BorderStyle::Solid;
  Corners<float> radius;
  float opacity = 1;
  std::vector<BoxShadow> shadows;
  std::optional<Cursor> cursor;

  static BoxStyle from(const Style& style);
};

}  // namespace vornacle::gui

#pragma once
// Vector icons: small shapes drawn with painter paths in the text colour, so no glyph depends on a font
// that may lack it.
//
//   icon(IconShape::Check).size(px(12)).text_colour(palette.bg)
//
// An icon is an element like any other: it takes the style builders, sizes itself by its style (without
// one it is a square as large as its text size) and inherits the text colour. Shapes are drawn on a
// 16-unit grid scaled to the icon's content box; straight strokes are moved onto the device pixel grid
// and their widths rounded to whole device pixels, so a dash or a box edge stays crisp at 1× and 2×.
#include <cstdint>
#include <memory>
#include <string_view>

#include "gui/element.h"
#include "gui/style.h"

class QPainter;

namespace vornacle::gui {

enum class IconShape : std::uint8_t {
  Check,         // a check mark (a ticked checkbox, "done")
  Dash,          // a horizontal bar (a checkbox with some of its items ticked)
  Search,        // a magnifying glass
  Cross,         // an ×: remove, close
  Plus,          // add
  ChevronDown,   // an open group, a drop-down
  ChevronUp,     // a group that folds up
  ChevronRight,  // a closed group, "more"
  ChevronLeft,   // back
  ArrowUp,       // an ascending order, the up key
  ArrowDown,     // a descending order, the down key
  Return,        // the Enter key
  ExternalLink,  // opens outside the program (a web page, another program)
  Folder,        // shows the item in the file manager
  Copy,          // copies to the clipboard
  Trash,         // clears
  Warning,       // a filled warning triangle with an exclamation mark cut out
  Info,          // an "i" in a circle
};

// Every shape, for galleries and tests.
inline constexpr IconShape ALL_ICON_SHAPES[] = {
    IconShape::Check,        IconShape::Dash,        IconShape::Search,    IconShape::Cross,
    IconShape::Plus,         IconShape::ChevronDown, IconShape::ChevronUp, IconShape::ChevronRight,
    IconShape::ChevronLeft,  IconShape::ArrowUp,     IconShape::ArrowDown, IconShape::Return,
    IconShape::ExternalLink, IconShape::Folder,      IconShape::Copy,      IconShape::Trash,
    IconShape::Warning,      IconShape::Info,
};

// The shape's name in lower case ("chevron-down"), for ids and dumps.
[[nodiscard]] std::string_view icon_name(IconShape shape);

// An icon element.
class Icon : public Styled<Icon> {
 public:
  explicit Icon(IconShape shape);
  Style& style_ref() { return node_->style; }
  // Stroke width in the icon's 16-unit grid (1.5 by default; the check mark and the dash use 2.25).
  Icon&& stroke(float units) {
    node_->icon_stroke = units;
    return std::move(*this);
  }
  [[nodiscard]] std::unique_ptr<Node> into_node() && { return std::move(node_); }

 private:
  std::unique_ptr<Node> node_;
};

[[nodiscard]] Icon icon(IconShape shape);

// Draws `shape` filling `box` (logical pixels) in `colour`. `stroke` is in grid units; 0 takes the
// shape's own width. The painter's device pixel ratio decides the snapping.
void paint_icon(QPainter& painter, IconShape shape, const Rect& box, const Hsla& colour, float stroke = 0);

}  // namespace vornacle::gui

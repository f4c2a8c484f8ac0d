#pragma once
// Fonts and text measuring. Layout and painting measure with the same metrics, so a text laid out here
// is drawn exactly in the space it was given.
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gui/element.h"
#include "gui/style.h"

namespace vornacle::gui {

// Registers the seven embedded font files from the data inside the executable (no copy). Returns an
// empty text on success, otherwise what failed; the fonts that did load stay registered.
[[nodiscard]] std::string load_embedded_fonts();

// A font of one family, size and weight, with its metrics at 96 dots per inch (one dot per logical
// pixel).
struct FontFace {
  QFont font;
  QFontMetricsF metrics;
  float ascent = 0;
  float descent = 0;
  float line_height = 0;  // of one line, from the style's factor or the font's own spacing
  // Shaping a text costs far more than the rest of its layout, and the same texts come back every frame.
  mutable std::unordered_map<std::string, float> widths;
};

// The face for a resolved text style; faces are made once and kept.
[[nodiscard]] const FontFace& font_face(const ResolvedText& style);
// The width of `text` in `face`.
[[nodiscard]] float text_width(const FontFace& face, std::string_view text);

// One line of text shaped in a face: its glyph runs (more than one where a fallback font supplies some
// characters), positioned from the line's top-left corner.
struct ShapedLine {
  QList<QGlyphRun> runs;
  float ascent = 0;  // from the top of the runs' line to its baseline
};

// The shaped form of `text` (one line, already broken or cut) in `face`. Shaping costs far more than
// drawing the glyphs, and the same lines come back every frame, so shaped lines are kept: the most
// recently used `kShapedLineCapacity` of them.
inline constexpr std::size_t kShapedLineCapacity = 4096;
[[nodiscard]] const ShapedLine& shaped_line(const FontFace& face, std::string_view text);
struct ShapedLineStats {
  std::size_t shaped = 0;  // lines shaped since the program started (cache misses)
  std::size_t kept = 0;    // lines held now
};
[[nodiscard]] ShapedLineStats shaped_line_stats();

struct TextSize {
  float max_content = 0;  // the whole text on one line
  float min_content = 0;  // the widest word (0 for a truncated text: it may shrink to nothing)
};
[[nodiscard]] TextSize measure_text(const ResolvedText& style, std::string_view text);

// Breaks `text` into lines no wider than `width` (words wider than the line stay whole), or cuts it to
// one line with "…" when the style truncates.
[[nodiscard]] std::vector<TextLine> break_text(const ResolvedText& style, std::string_view text, float width);

}  // namespace vornacle::gui

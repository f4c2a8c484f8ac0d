// Text: lines are shaped once and drawn from the kept glyph runs, within a bounded cache.
#include "gui/text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <string_view>
#include <vector>

#include "gui/window.h"

namespace vornacle::gui {
namespace {

// The tests read the counters of shaped_line_stats before and after an action and compare the two,
// since the counts are not tied to one window. shaped goes up when a line has to be shaped, and
// kept is the number of lines held. The alignment test uses no counters: it lays out a window and
// reads the line positions from its nodes.
TEST(Text, AFrameDrawnAgainShapesNothing) {
  Window window({300, 120});
  window.set_render([](Window&) {
    return div()
        .size_full()
        .flex_col()
        .bg(white())
        .text_colour(black())
        .child("Shaped once, drawn every frame")
        .child(div().font_family("Geist Mono").text_size(12).child("1,234 MB"))
        .child(div().w(px(120)).truncate().child("A line cut with an ellipsis at the end"));
  });
  const QImage first = window.render_image(2);
  const std::size_t shaped = shaped_line_stats().shaped;
  const QImage second = window.render_image(2);
  EXPECT_EQ(shaped_line_stats().shaped, shaped);
  EXPECT_EQ(first, second);
  // Something was drawn where the first line lies.
  int inked = 0;
  // Row 16 at density 2 is logical row 8, inside the first line; dark pixels there rule out two
  // equal but blank frames.
  for (int x = 0; x < 200; ++x) inked += qRed(second.pixel(x, 16)) < 128 ? 1 : 0;
  EXPECT_GT(inked, 10);
}

TEST(Text, CharactersMissingFromTheFontComeFromAFallback) {
  ResolvedText style;
  const ShapedLine& line = shaped_line(font_face(style), "open \u21b5 and \u2191\u2193");
  ASSERT_FALSE(line.runs.isEmpty());
  qsizetype glyphs = 0;
  for (const QGlyphRun& run : line.runs) glyphs += run.glyphIndexes().size();
  // The text has 13 characters; without the three arrows only 10 would be left, below this floor.
  EXPECT_GE(glyphs, 11);
  // A fallback font must not change the line's height above the baseline.
  EXPECT_NEAR(line.ascent, font_face(style).ascent, 1.0f);
}

TEST(Text, TheCacheKeepsOnlyTheMostRecentLines) {
  ResolvedText style;
  style.size = 11;
  const FontFace& face = font_face(style);
  const ShapedLineStats before = shaped_line_stats();
  // Each text is different, so each call shapes a line, and the last 50 push out the first 50.
  for (std::size_t i = 0; i < kShapedLineCapacity + 50; ++i)
    (void)shaped_line(face, "row " + std::to_string(i));
  const ShapedLineStats after = shaped_line_stats();
  EXPECT_EQ(after.shaped - before.shaped, kShapedLineCapacity + 50);
  EXPECT_EQ(after.kept, kShapedLineCapacity);
  // The newest is still there; the oldest went.
  (void)shaped_line(face, "row " + std::to_string(kShapedLineCapacity + 49));
  // A line still held is returned without raising the count.
  EXPECT_EQ(shaped_line_stats().shaped, after.shaped);
  (void)shaped_line(face, "row 0");
  // Row 0 was among those pushed out, so asking for it shapes it once more.
  EXPECT_EQ(shaped_line_stats().shaped, after.shaped + 1);
}

TEST(Text, LinesAreAlignedInTheWidthTheyAreGiven) {
  Window window({300, 200});
  window.set_render([](Window&) {
    return div()
        .size_full()
        .flex_col()
        .child(div().id("left").w(px(200)).flex_col().child("Scan all drives"))
        .child(div().id("center").w(px(200)).flex_col().text_center().child("Scan all drives"))
        .child(div().id("right").w(px(200)).flex_col().text_right().child("Scan all drives"))
        .child(div().id("wrapped").w(px(120)).flex_col().text_center().child(
            "No projects were found in these folders"));
  });
  window.layout_frame();
  auto line_of = [&](const char* id, std::size_t i = 0) {
    // A string child becomes a node of its own, so the lines sit on the first child of the named
    // box.
    return window.find(id)->children.at(0)->lines.at(i);
  };
  const TextLine left = line_of("left");
  EXPECT_EQ(left.x, 0);
  EXPECT_NEAR(line_of("center").x, (200 - left.width) / 2, 0.5);
  EXPECT_NEAR(line_of("right").x + left.width, 200, 0.5);
  const auto& wrapped = window.find("wrapped")->children.at(0)->lines;
  ASSERT_GE(wrapped.size(), 2u);
  // Each wrapped line is centred by its own width, not by that of the widest: 100 wide starts at
  // 10, 60 wide at 30.
  for (const TextLine& line : wrapped) EXPECT_NEAR(line.x, (120 - line.width) / 2, 0.5) << line.text;
}

// A path too long for its box loses its middle: its first component stays, then as many of its last
// components as fit; without room for the first one the last ones stay alone, and without room for
// the last one its end stays.
TEST(Text, ATruncatedPathKeepsItsFirstAndLastComponents) {
  ResolvedText style;
  style.truncate = true;
  style.truncate_path = true;
  const FontFace& face = font_face(style);
  struct Case {
    const char* path;
    const char* fits;      // the width given: that of this text
    const char* expected;  // what is drawn; nullptr: the path's end after "…"
  };
  const Case cases[] = {
      {"~/code/clients/acme/shop", "~/code/clients/acme/shop", "~/code/clients/acme/shop"},
      {"~/code/clients/acme/shop", "~/\u2026/acme/shop", "~/\u2026/acme/shop"},
      {"~/code/clients/acme/shop", "~/\u2026/shop!", "~/\u2026/shop"},
      {"C:\\Users\\dev\\code\\acme\\shop", "C:\\\u2026\\acme\\shop", "C:\\\u2026\\acme\\shop"},
      {"/home/dev/code/customer-portal", "\u2026/customer-portal", "\u2026/customer-portal"},
      {"/home/dev/code/customer-portal", "\u2026portal", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const float width = text_width(face, c.fits);
    const std::vector<TextLine> lines = break_text(style, c.path, width);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0].width, width + 0.01f);
    if (c.expected != nullptr) {
      EXPECT_EQ(lines[0].text, c.expected);
    } else {
      EXPECT_TRUE(lines[0].text.starts_with("\u2026")) << lines[0].text;
      EXPECT_TRUE(std::string_view(c.path).ends_with(lines[0].text.substr(3))) << lines[0].text;
    }
  }
}

}  // namespace
}  // namespace vornacle::gui

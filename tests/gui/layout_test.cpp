// Layout as a table of small trees and the rectangles they must produce, dumped as text (id path and
// rectangle per line, window coordinates).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <functional>
#include <string>

#include "gui/element.h"
#include "gui/text.h"
#include "gui/window.h"
#include "support/frame_check.h"

namespace vornacle::gui {
namespace {

// Lays out one frame of the tree in a fresh window and returns its dump. The frame goes through
// the tests' helper, which also fails on repeated ids, so each table case checks that too. The
// default viewport of 200x100 is what size_full() resolves to in the cases below. Capturing make
// by reference is fine because the window dies before the call returns.
std::string lay(const std::function<AnyElement()>& make, Size viewport = {200, 100}) {
  Window window(viewport);
  window.set_render([&](Window&) { return make(); });
  test_support::layout_checked_frame(window);
  return window.layout_dump();
}

// A fixed-size box with an id.
Stateful box(const char* id, float w, float h) {
  // The width is still open to flex shrinking; cases that need the box to overflow its flex parent
  // add flex_shrink_0().
  return div().id(id).w(px(w)).h(px(h));
}

// One table row. The tree is a function so that it is built only when its case runs; the expected
// text is compared verbatim, so line order and the final newline count.
struct Case {
  const char* name;
  std::function<AnyElement()> tree;
  const char* expected;
};

TEST(Layout, FlexTable) {
  const Case cases[] = {
      {"row with a gap, items at the start",
       [] {
         // b starts at 50 + 10 = 60. items_start keeps the heights at 20 and 10.
         return div()
             .id("r")
             .size_full()
             .flex_row()
             .items_start()
             .gap(px(10))
             .child(box("a", 50, 20))
             .child(box("b", 30, 10));
       },
       "r 0,0 200x100\nr/a 0,0 50x20\nr/b 60,0 30x10\n"},
      {"grow shares the free space by factor; stretch fills the cross axis",
       [] {
         // With a basis of 0 all 200 px are free: 1/4 is 50 and 3/4 is 150. No alignment is set,
         // so both are stretched to 100 high.
         return div()
             .id("r")
             .size_full()
             .flex_row()
             .child(div().id("a").flex_grow(1).flex_basis(px(0)))
             .child(div().id("b").flex_grow(3).flex_basis(px(0)));
       },
       "r 0,0 200x100\nr/a 0,0 50x100\nr/b 50,0 150x100\n"},
      {"basis, then grow",
       [] {
         // The bases use 20 + 80 = 100; the other 100 is split evenly, giving 20 + 50 = 70 and 80
         // + 50 = 130.
         return div()
             .id("r")
             .size_full()
             .flex_row()
             .child(div().id("a").flex_basis(px(20)).flex_grow(1))
             .child(div().id("b").flex_basis(px(80)).flex_grow(1));
       },
       "r 0,0 200x100\nr/a 0,0 70x100\nr/b 70,0 130x100\n"},
      {"shrink in proportion to size, clamped by a minimum",
       [] {
         // The items are 60 px too wide together, so each would drop to 50. b stops at its minimum
         // of 60, and a has to give up the rest: 100 - 60 = 40.
         return div()
             .id("r")
             .w(px(100))
             .h(px(10))
             .flex_row()
             .child(div().id("a").w(px(80)))
             .child(div().id("b").w(px(80)).min_w(px(60)));
       },
       "r 0,0 100x10\nr/a 0,0 40x10\nr/b 40,0 60x10\n"},
      {"a maximum hands the rest to the others",
       [] {
         // An even split would be 100 each; a stops at 40 and b takes 200 - 40 = 160.
         return div()
             .id("r")
             .size_full()
             .flex_row()
             .child(div().id("a").flex_1().max_w(px(40)))
             .child(div().id("b").flex_1());
       },
       "r 0,0 200x100\nr/a 0,0 40x100\nr/b 40,0 160x100\n"},
      {"flex-shrink 0 keeps the size; the other item shrinks",
       [] {
         // The whole excess of 140 - 100 = 40 comes out of b: 70 - 40 = 30.
         return div()
             .id("r")
             .w(px(100))
             .h(px(10))
             .flex_row()
             .child(div().id("a").w(px(70)).flex_shrink_0())
             .child(div().id("b").w(px(70)).min_w(px(0)));
       },
       "r 0,0 100x10\nr/a 0,0 70x10\nr/b 70,0 30x10\n"},
      {"justify centre",
       [] {
         // 200 - 40 = 160 px are free, half of them before a, so it starts at 80.
         return div()
             .id("r")
             .size_full()
             .flex_row()
             .justify_center()
             .items_start()
             .child(box("a", 20, 10))
             .child(box("b", 20, 10));
       },
       "r 0,0 200x100\nr/a 80,0 20x10\nr/b 100,0 20x10\n"},
      {"justify end",
       [] {
         // All 160 free pixels go before a.
         return div()
             .id("r")
             .size_full()
             .flex_row()
             .justify_end()
             .items_start()
             .child(box("a", 20, 10))
             .child(box("b", 20, 10));
       },
       "r 0,0 200x100\nr/a 160,0 20x10\nr/b 180,0 20x10\n"},
      {"justify space between",
       [] {
         // All 160 free pixels go between the two: b starts at 20 + 160 = 180.
         return div()
             .id("r")
             .size_full()
             .flex_row()
             .justify_between()
             .items_start()
             .child(box("a", 20, 10))
             .child(box("b", 20, 10));
       },
       "r 0,0 200x100\nr/a 0,0 20x10\nr/b 180,0 20x10\n"},
      {"justify space around",
       [] {
         // Each item gets 160 / 2 = 80 px, half on either side. a starts at 40, b at 40 + 20 + 40
         // + 40 = 140.
         return div()
             .id("r")
             .size_full()
             .flex_row()
             .justify_around()
             .items_start()
             .child(box("a", 20, 10))
             .child(box("b", 20, 10));
       },
       "r 0,0 200x100\nr/a 40,0 20x10\nr/b 140,0 20x10\n"},
      {"justify space evenly",
       [] {
         // 60 free pixels make three equal gaps of 20, the outer ones as wide as the one between,
         // so b starts at 60.
         return div()
             .id("r")
             .w(px(100))
             .h(px(10))
             .flex_row()
             .justify_evenly()
             .child(box("a", 20, 10))
             .child(box("b", 20, 10));
       },
       "r 0,0 100x10\nr/a 20,0 20x10\nr/b 60,0 20x10\n"},
      {"align centre and end, self alignment",
       [] {
         // a is centred at (100 - 10) / 2 = 45 and b ends at the bottom, 100 - 10 = 90. c has no
         // height of its own, otherwise it could not stretch.
         return div()
             .id("r")
             .size_full()
             .flex_row()
             .items_center()
             .child(box("a", 20, 10))
             .child(box("b", 20, 10).self_end())
             .child(div().id("c").w(px(20)).self_stretch());
       },
       "r 0,0 200x100\nr/a 0,45 20x10\nr/b 20,90 20x10\nr/c 40,0 20x100\n"},
      {"column with padding, border and gap; stretched children fill the content box",
       [] {
         // The width of 100 includes border and padding: content starts at 2 + 10 = 12 and is 100
         // - 24 = 76 wide. b sits at 12 + 10 + 4 = 26, and the height is 24 + 10 + 4 + 20 = 58.
         return div()
             .id("c")
             .w(px(100))
             .flex_col()
             .padding(px(10))
             .border(2)
             .gap(px(4))
             .child(div().id("a").h(px(10)))
             .child(div().id("b").h(px(20)));
       },
       "c 0,0 100x58\nc/a 12,12 76x10\nc/b 12,26 76x20\n"},
      {"the automatic minimum size keeps content whole; min-width 0 lets it shrink",
       [] {
         // Each item's share would be 50, but a may not get narrower than its 150 px content. That
         // leaves nothing for b, whose explicit minimum of 0 lets it collapse while its child
         // keeps 150 and overflows.
         return div()
             .id("r")
             .w(px(100))
             .h(px(10))
             .flex_row()
             .child(div().id("a").flex_1().child(box("wide", 150, 10).flex_shrink_0()))
             .child(div().id("b").flex_1().min_w(px(0)).child(box("wide2", 150, 10).flex_shrink_0()));
       },
       "r 0,0 100x10\nr/a 0,0 150x10\nr/a/wide 0,0 150x10\nr/b 150,0 0x10\nr/b/wide2 150,0 150x10\n"},
      {"percentages of a definite parent",
       [] {
         // 50% of 200 and 25% of 100: each axis uses the parent's size on that axis.
         return div().id("r").size_full().flex_row().items_start().child(
             div().id("a").w(percent(50)).h(percent(25)));
       },
       "r 0,0 200x100\nr/a 0,0 100x25\n"},
      {"negative margins pull neighbours closer",
       [] {
         // b moves to 50 - 10 = 40 and up to -4; its own size stays the same.
         return div()
             .id("r")
             .size_full()
             .flex_row()
             .items_start()
             .child(box("a", 50, 10))
             .child(box("b", 50, 10).margin_left(px(-10)).margin_top(px(-4)));
       },
       "r 0,0 200x100\nr/a 0,0 50x10\nr/b 40,-4 50x10\n"},
      {"wrap onto new lines, gaps between items and lines",
       [] {
         // Two boxes and a gap take 90 of 100 px; the third would need 140, so it opens a line at
         // 10 + 10 = 20. The automatic height is two lines and a gap, 30.
         return div()
             .id("r")
             .w(px(100))
             .flex_row()
             .flex_wrap()
             .gap(px(10))
             .child(box("a", 40, 10))
             .child(box("b", 40, 10))
             .child(box("c", 40, 10));
       },
       "r 0,0 100x30\nr/a 0,0 40x10\nr/b 50,0 40x10\nr/c 0,20 40x10\n"},
      {"absolute children against the positioned parent's padding box, out of the flow",
       [] {
         // p's border box starts at 10,10, so its padding box runs from 11,11 to 109,59. abs
         // starts at 11 + 5 = 16 and is 98 - 10 = 88 wide; abs2 ends at the far corner, 109 - 10 =
         // 99 and 59 - 10 = 49. Only the flow child is moved by the padding: 10 + 1 + 8 = 19. If
         // the absolute children took up space, it would sit lower.
         return div()
             .id("r")
             .size_full()
             .flex_col()
             .child(box("x", 10, 10))
             .child(div()
                        .id("p")
                        .relative()
                        .margin_left(px(10))
                        .w(px(100))
                        .h(px(50))
                        .padding(px(8))
                        .border(1)
                        .child(div().id("abs").absolute().top(px(5)).left(px(5)).right(px(5)).h(px(20)))
                        .child(div().id("abs2").absolute().bottom(px(0)).right(px(0)).w(px(10)).h(px(10)))
                        .child(box("flow", 20, 10)));
       },
       "r 0,0 200x100\nr/x 0,0 10x10\nr/p 10,10 100x50\nr/p/abs 16,16 88x20\nr/p/abs2 99,49 10x10\n"
       "r/p/flow 19,19 20x10\n"},
      {"an absolute child of an unpositioned parent uses the nearest positioned ancestor",
       [] {
         // q is not positioned, so the zero insets reach r's edges, past r's padding of 10 and
         // outside q itself.
         return div().id("r").size_full().relative().padding(px(10)).child(
             div().id("q").w(px(50)).h(px(50)).child(
                 div().id("abs").absolute().top(px(0)).left(px(0)).right(px(0)).bottom(px(0))));
       },
       "r 0,0 200x100\nr/q 10,10 50x50\nr/q/abs 0,0 200x100\n"},
      {"relative offsets move an item without moving its neighbours",
       [] {
         // a is shifted by 7,5 after placement; b still starts at 20, as if a had stayed at 0,0.
         return div()
             .id("r")
             .size_full()
             .flex_row()
             .items_start()
             .child(box("a", 20, 10).relative().top(px(5)).left(px(7)))
             .child(box("b", 20, 10));
       },
       "r 0,0 200x100\nr/a 7,5 20x10\nr/b 20,0 20x10\n"},
      {"auto height from content, capped by a maximum",
       [] {
         // a grows to 30 + 30 = 60 and, not being stretched, is only as wide as its boxes. b is
         // capped at 20 while k keeps its 30 and overflows; r counts the capped height, 60 + 20 =
         // 80.
         return div()
             .id("r")
             .w(px(200))
             .flex_col()
             .items_start()
             .child(div().id("a").flex_col().child(box("i", 10, 30)).child(box("j", 10, 30)))
             .child(div().id("b").max_h(px(20)).flex_col().overflow_hidden().child(
                 box("k", 10, 30).flex_shrink_0()));
       },
       "r 0,0 200x80\nr/a 0,0 10x60\nr/a/i 0,0 10x30\nr/a/j 0,30 10x30\nr/b 0,60 10x20\nr/b/k 0,60 10x30\n"},
      {"a column's flex item with min-height 0 gives way to a fixed sibling",
       [] {
         // body gets 100 - 30 = 70. Without the minimum of 0, its 500 px content would hold it
         // open and push it out of the window.
         return div()
             .id("r")
             .size_full()
             .flex_col()
             .child(div().id("head").h(px(30)).flex_shrink_0())
             .child(div().id("body").flex_1().min_h(px(0)).child(box("tall", 10, 500)));
       },
       "r 0,0 200x100\nr/head 0,0 200x30\nr/body 0,30 200x70\nr/body/tall 0,30 10x500\n"},
      {"rem lengths are 16 px",
       [] {
         // 1.5 × 16 = 24 and 0.5 × 16 = 8.
         return div().id("r").size_full().flex_row().items_start().child(
             div().id("a").w(rem(1.5)).h(rem(0.5)));
       },
       "r 0,0 200x100\nr/a 0,0 24x8\n"},
  };
  // A mismatch is not fatal, so one broken case does not hide those after it.
  for (const Case& c : cases) {
    EXPECT_EQ(lay(c.tree), c.expected) << c.name;
  }
}

TEST(Layout, RepeatedIdsAreReported) {
  Window window({100, 100});
  // Lets the frame finish and collect the repeated id instead of asserting on it.
  window.set_assert_on_duplicate_ids(false);
  window.set_render([](Window&) {
    return div().id("list").child(div().id("row", 1)).child(div().id("row", 2)).child(div().id("row", 1));
  });
  window.layout_frame();
  ASSERT_EQ(window.duplicate_ids().size(), 1u);
  // An id with an index reads name#index under its parent's path. Row 1 appears twice but is
  // listed once, and row 2 not at all.
  EXPECT_EQ(window.duplicate_ids()[0], "list/row#1");
}

// A frame with a repeated id, drawn by the tests' frame helper (a function of its own, since the failure
// check below cannot reach local variables).
void draw_a_repeated_id() {
  Window window({100, 100});
  window.set_assert_on_duplicate_ids(false);
  window.set_render(
      [](Window&) { return div().id("list").child(div().id("row", 1)).child(div().id("row", 1)); });
  test_support::layout_checked_frame(window);
}

// Guards the helper that lay() relies on. The macro demands exactly one non-fatal failure
// containing this text, so a helper that stays silent fails here.
TEST(Layout, TheFrameHelperOfTheTestsFailsOnARepeatedId) {
  EXPECT_NONFATAL_FAILURE(draw_a_repeated_id(), "the frame repeats the id list/row#1");
}

TEST(Layout, TextIsMeasuredWithTheBundledFonts) {
  ResolvedText style;
  style.family = "Geist";
  style.size = 14;
  const FontFace& face = font_face(style);
  EXPECT_EQ(face.font.family(), QString("Geist")) << "the embedded Geist font is registered";
  const float hello = text_width(face, "Hello");
  // Loose bounds: enough to notice an unusable measurement without tying the test to exact glyph
  // widths.
  EXPECT_GT(hello, 20);
  EXPECT_LT(hello, 50);

  Window window({300, 100});
  window.set_render([](Window&) {
    return div().id("r").size_full().flex_row().items_start().font_family("Geist").text_size(14).child(
        div().id("t").child("Hello"));
  });
  window.layout_frame();
  const auto t = window.bounds_of("t");
  ASSERT_TRUE(t);
  // Boxes end up on whole pixels, so the measured width is rounded before comparing; the height is
  // ascent plus descent, with no line height set.
  EXPECT_EQ(t->width, std::round(hello));
  EXPECT_EQ(t->height, std::round(face.ascent + face.descent));

  // Line height as a factor of the size.
  window.set_render([](Window&) {
    // A new render function takes effect at the next layout_frame(). The factor replaces the
    // font's own line height: 20 × 1.5 = 30.
    return div().id("r").size_full().flex_col().items_start().child(
        div().id("t").font_family("IBM Plex Serif").text_size(20).line_height(1.5).child("Heading"));
  });
  window.layout_frame();
  EXPECT_EQ(window.bounds_of("t")->height, 30);
}

TEST(Layout, TruncatedTextEndsInAnEllipsisWithinItsBox) {
  Window window({120, 40});
  const std::string long_text = "A long line of text that will never fit into a hundred pixels";
  window.set_render([&](Window&) {
    // The minimum of 0 lets the item become narrower than its text; truncate() then has a limit of
    // 120 to cut to.
    return div().id("r").size_full().flex_row().child(
        div().id("t").flex_1().min_w(px(0)).truncate().child(long_text));
  });
  window.layout_frame();
  const Node* t = window.find("t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->bounds.width, 120);
  ASSERT_EQ(t->children.size(), 1u);
  const Node& run = *t->children[0];
  ASSERT_EQ(run.lines.size(), 1u);
  // Half a pixel of tolerance, since text widths are fractional and boxes are whole.
  EXPECT_LE(run.lines[0].width, 120.5f);
  // The ellipsis takes three bytes in UTF-8, hence the last three of the string.
  EXPECT_EQ(run.lines[0].text.substr(run.lines[0].text.size() - 3), "…");
  EXPECT_EQ(run.lines[0].text.substr(0, 6), "A long");
}

TEST(Layout, TextWrapsAtWordsWhenItHasNoRoom) {
  Window window({100, 200});
  window.set_render([](Window&) {
    return div().id("c").size_full().flex_col().items_start().child(
        div().id("t").w(px(100)).child("one two three four five six"));
  });
  window.layout_frame();
  const Node* t = window.find("t");
  ASSERT_NE(t, nullptr);
  const Node& run = *t->children[0];
  ASSERT_GE(run.lines.size(), 2u);
  for (const auto& line : run.lines) EXPECT_LE(line.width, 100.5f);
  const FontFace& face = font_face(run.text_style);
  // The total is rounded once, not line by line, so a fractional line height does not add up to an
  // error over many lines.
  EXPECT_EQ(t->bounds.height, std::round(face.line_height * static_cast<float>(run.lines.size())));
}

TEST(Layout, TextMinContentIsItsWidestWord) {
  // Two text items in a row too narrow for both: each keeps its widest word (automatic minimum size).
  Window window({10, 100});
  // The window is only 10 px wide, so the item would shrink to that if its widest word did not
  // hold it open.
  window.set_render([](Window&) {
    return div().id("r").size_full().flex_row().items_start().child(div().id("a").child("alpha beta"));
  });
  window.layout_frame();
  // The tree sets no font, so a default style has to resolve to the same face the window uses.
  ResolvedText style;
  const FontFace& face = font_face(style);
  const float widest = std::max(text_width(face, "alpha"), text_width(face, "beta"));
  EXPECT_EQ(window.bounds_of("a")->width, std::round(widest));
}

}  // namespace
}  // namespace vornacle::gui

namespace vornacle::gui {
namespace {

// The label and the value may not shrink; the flexible line between them takes what is left of 360
// px.
TEST(Layout, LabelValueRowKeepsBothTextsWhole) {
  Window w({400, 100});
  w.set_render([](Window&) {
    return div().id("col").w(px(360)).flex_col().text_size(13.5f).child(
        div()
            .id("row")
            .flex_row()
            .items_end()
            .padding_y(px(5))
            .child(div().id("l").flex_shrink_0().child("Size"))
            .child(
                div().id("lead").flex_1().min_w(px(12)).margin_x(rem(0.5)).margin_bottom(px(4)).border_b(1))
            .child(div().id("v").flex_shrink_0().child("2.31 GB")));
  });
  w.layout_frame();
  const Node* v = w.find("v");
  ASSERT_NE(v, nullptr);
  // "2.31 GB" has a space to break at, so a box even slightly narrower than its text would show up
  // as a second line. Ending at 360 proves the value reaches the row's right edge.
  ASSERT_EQ(v->children[0]->lines.size(), 1u) << w.layout_dump();
  EXPECT_EQ(v->bounds.right(), 360) << w.layout_dump();
}

}  // namespace
}  // namespace vornacle::gui

namespace vornacle::gui {
namespace {

TEST(Layout, DegenerateSizesLayOutWithoutNegativeBoxes) {
  // Counts the rows requested in all three windows together, so it lives outside the loop.
  int rows = 0;
  for (const Size viewport : {Size{0, 0}, Size{1, 1}, Size{50, 0}}) {
    Window window(viewport);
    window.set_render([&](Window&) {
      // The padding alone needs 40 px on each axis, more than any of these heights, and the
      // negative margins push the sizes further off. Unclamped subtraction would give negative
      // boxes here.
      return div()
          .id("r")
          .size_full()
          .flex_col()
          .padding(px(20))
          .gap(px(10))
          .child(div().id("a").flex_1().margin(px(-40)).child("text that cannot fit"))
          .child(uniform_list("l", 10,
                              [&](std::size_t f, std::size_t l, Window&) {
                                // The range is half-open, so l - f is the number of rows asked
                                // for.
                                rows += static_cast<int>(l - f);
                                std::vector<AnyElement> out;
                                for (std::size_t i = f; i < l; ++i)
                                  out.emplace_back(div().id("row", i).h(px(10)));
                                return out;
                              })
                     .flex_1()
                     .min_h(px(0)));
    });
    // Painting has to cope with the empty boxes as well; its image is not examined.
    window.layout_frame();
    (void)window.render_image();
    for (const char* id : {"r", "a", "l"}) {
      const auto b = window.bounds_of(id);
      // Stops the test before b is dereferenced: even a box without any area must still be found
      // by its id.
      ASSERT_TRUE(b) << id;
      EXPECT_GE(b->width, 0) << id;
      EXPECT_GE(b->height, 0) << id;
    }
  }
  // Three viewports, one measured row each.
  EXPECT_LE(rows, 3) << "a list without room builds at most the row it measures";
}

}  // namespace
}  // namespace vornacle::gui

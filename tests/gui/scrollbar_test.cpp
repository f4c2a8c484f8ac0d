// The overlay scrollbar of lists and scroll containers: where its thumb stands, dragging it, paging on
// its track, the wheel, and how it is drawn.
#include "gui/scrollbar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "gui/window.h"
#include "support/frame_check.h"

namespace vornacle::gui {
namespace {

// Feeds synthetic mouse and wheel input to a window, lays out a frame and compares the scroll
// offset and thumb geometry with figures worked out by hand. ListFixture keeps the scroll handle,
// the clicked rows and the window together, so a test can see both what the bar did and what the
// rows received. Geometry is read from the laid-out tree: a copy taken earlier keeps the old
// positions, and a new frame has to come between input and the next reading. The last tests use a
// plain scroll container and rendered pixels instead.
constexpr std::size_t kRows = 1000;  // 20 px each: 20,000 px of content in a 200 px list

struct ListFixture {
  ScrollHandle scroll;
  std::vector<std::size_t> clicked;
  // Declared last, so it is destroyed first: its render callback holds `this` and uses the two
  // members above.
  Window window{{300, 200}};

  explicit ListFixture(std::size_t rows = kRows) {
    window.set_render([this, rows](Window&) {
      return div().size_full().flex_col().child(
          uniform_list("list", rows,
                       [this](std::size_t first, std::size_t last, Window&) {
                         std::vector<AnyElement> out;
                         // The range is half open, and rows are built just for it, not for all
                         // 1000.
                         for (std::size_t i = first; i < last; ++i) {
                           // The index is captured by value, because the click comes long after
                           // this loop has ended.
                           out.emplace_back(div().id("row", i).h(px(20)).on_click(
                               [this, i](const ClickEvent&, Window&) { clicked.push_back(i); }));
                         }
                         return out;
                       })
              .track_scroll(scroll)
              .flex_1()
              .scrollbar_colour(rgb(0x336699)));
    });
    // The first layout happens here, so a test can look up "list" straight after construction.
    frame();
  }

  // Lays out a frame; a row drawn twice fails the test.
  void frame() { test_support::layout_checked_frame(window); }

  [[nodiscard]] ScrollbarGeometry bar() const {
    const auto g = scrollbar_geometry(*window.find("list"));
    EXPECT_TRUE(g.has_value());
    // A missing bar fails the expectation above, and the test then goes on with a default geometry
    // instead of reading an empty optional.
    return g.value_or(ScrollbarGeometry{});
  }
};

Point centre(const Rect& r) {
  return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST(Scrollbar, TheThumbShowsWhereTheListStands) {
  ListFixture f;
  ScrollbarGeometry g = f.bar();
  EXPECT_EQ(g.thumb.y, g.track.y) << "at the top";
  EXPECT_EQ(g.thumb.height, kScrollbarMinThumb) << "200 of 20,000 px would be 2 px: the thumb keeps a size";
  EXPECT_EQ(g.thumb.right(), 300 - kScrollbarInset);
  EXPECT_EQ(g.thumb.width, kScrollbarSlim);

  // The wheel moves the list, and the thumb with it.
  f.window.scroll_wheel({100, 100}, 9900);
  f.frame();
  EXPECT_EQ(f.scroll.offset(), 9900);
  g = f.bar();
  // The list can scroll 20,000 - 200 = 19,800 px, so 9900 is exactly half and the two centres
  // meet.
  EXPECT_NEAR(g.thumb.y + g.thumb.height / 2, g.track.y + g.track.height / 2, 0.5) << "half way";
  f.window.scroll_wheel({100, 100}, 1e6);
  f.frame();
  EXPECT_EQ(f.scroll.offset(), 20000 - 200) << "the wheel stops at the end";
  g = f.bar();
  EXPECT_EQ(g.thumb.bottom(), g.track.bottom());
}

TEST(Scrollbar, DraggingTheThumbScrollsInProportion) {
  ListFixture f;
  ScrollbarGeometry g = f.bar();
  const Point grab = centre(g.thumb);
  f.window.mouse_down(grab, MouseButton::Left);
  f.window.mouse_move({grab.x, grab.y + 50});
  f.frame();
  // `travel` is the content moved per pixel of thumb movement: the 19,800 px range divided by the
  // track left free by the thumb. It does not depend on the offset, so the geometry from before
  // the drag still serves.
  EXPECT_NEAR(f.scroll.offset(), 50 * g.travel, 0.01);
  EXPECT_NEAR(g.travel, (20000.0f - 200) / (g.track.height - g.thumb.height), 0.01);
  // The pointer may leave the bar sideways and past its ends while the button is held.
  f.window.mouse_move({20, 5000});
  f.frame();
  EXPECT_EQ(f.scroll.offset(), 20000 - 200);
  f.window.mouse_move({20, -5000});
  // No frame is laid out between this move and the release, so the last position has to count
  // without one.
  f.window.mouse_up({20, -5000}, MouseButton::Left);
  f.frame();
  EXPECT_EQ(f.scroll.offset(), 0);
  EXPECT_TRUE(f.clicked.empty()) << "no row took the drag as a click";
  // Released: moving no longer scrolls.
  f.window.mouse_move({grab.x, grab.y + 80});
  f.frame();
  EXPECT_EQ(f.scroll.offset(), 0);
}

TEST(Scrollbar, APressOnTheTrackMovesAPageTowardsIt) {
  ListFixture f;
  const ScrollbarGeometry g = f.bar();
  // The thumb is at the top, so a point 4 px above the track's end lies below it, also after the
  // first page.
  const Point below{g.thumb.x + g.thumb.width / 2, g.track.bottom() - 4};
  f.window.mouse_down(below, MouseButton::Left);
  f.window.mouse_up(below, MouseButton::Left);
  f.frame();
  EXPECT_EQ(f.scroll.offset(), 200);
  f.window.mouse_down(below, MouseButton::Left);
  f.window.mouse_up(below, MouseButton::Left);
  f.frame();
  EXPECT_EQ(f.scroll.offset(), 400);
  // At offset 400 the thumb has gone 400 / 19,800, about 2 %, of its way, which leaves only a few
  // pixels of track above it. Hence a press just 2 px from the top.
  const Point above{below.x, g.track.y + 2};
  f.window.mouse_down(above, MouseButton::Left);
  f.window.mouse_up(above, MouseButton::Left);
  f.frame();
  EXPECT_EQ(f.scroll.offset(), 200);
  EXPECT_TRUE(f.clicked.empty());
  // Left of the bar the rows take their clicks.
  f.window.mouse_down({100, 30}, MouseButton::Left);
  f.window.mouse_up({100, 30}, MouseButton::Left);
  // The list stands at 200, so y = 30 is 230 px into the content, and 230 / 20 gives row 11.
  EXPECT_EQ(f.clicked, std::vector<std::size_t>{11});
}

TEST(Scrollbar, WidensUnderThePointerAndWhileDragged) {
  ListFixture f;
  const ScrollbarGeometry g = f.bar();
  f.window.mouse_move({296, 100});
  EXPECT_TRUE(f.window.frame_requested()) << "the wider thumb needs a frame";
  f.frame();
  EXPECT_EQ(f.bar().thumb.width, kScrollbarWide);
  f.window.mouse_move({150, 100});
  f.frame();
  EXPECT_EQ(f.bar().thumb.width, kScrollbarSlim);
  // Dragged, it stays wide wherever the pointer goes, and narrows when let go away from it.
  f.window.mouse_down(centre(g.thumb), MouseButton::Left);
  f.window.mouse_move({20, 20});
  f.frame();
  EXPECT_EQ(f.bar().thumb.width, kScrollbarWide);
  f.window.mouse_up({20, 20}, MouseButton::Left);
  f.frame();
  EXPECT_EQ(f.bar().thumb.width, kScrollbarSlim);
}

TEST(Scrollbar, IsAbsentWhenEverythingFits) {
  ListFixture f(5);
  // Five rows make 100 px in a 200 px list: there is nothing to scroll and so no geometry at all.
  EXPECT_FALSE(scrollbar_geometry(*f.window.find("list")).has_value());
  f.window.mouse_down({296, 10}, MouseButton::Left);
  f.window.mouse_up({296, 10}, MouseButton::Left);
  EXPECT_EQ(f.clicked, std::vector<std::size_t>{0}) << "the right edge belongs to the rows";
}

TEST(Scrollbar, ScrollContainersHaveOneToo) {
  Window window({200, 100});
  // The child must not shrink: squeezed into the 100 px page it would leave nothing to scroll.
  window.set_render([](Window&) {
    return div().size_full().child(
        div().id("page").size_full().overflow_y_scroll().flex_col().child(div().h(px(400)).flex_shrink_0()));
  });
  window.layout_frame();
  auto g = scrollbar_geometry(*window.find("page"));
  ASSERT_TRUE(g);
  // The track is 96 px and a quarter of the content is visible, so the thumb is 24 px high.
  EXPECT_EQ(g->thumb.height, 96.0f * 100 / 400);
  const Point grab = centre(g->thumb);
  window.mouse_down(grab, MouseButton::Left);
  window.mouse_move({grab.x, grab.y + 24});
  window.mouse_up({grab.x, grab.y + 24}, MouseButton::Left);
  window.layout_frame();
  g = scrollbar_geometry(*window.find("page"));
  EXPECT_NEAR(g->thumb.y, 2 + 24, 0.01);
  // The thumb has 96 - 24 = 72 px of free track for 400 - 100 = 300 px of scrolling, so 24 px of
  // drag scroll 100 px.
  EXPECT_NEAR(window.find("page")->scroll->offset, 24 * 300 / 72.0f, 0.01);
}

TEST(Scrollbar, IsDrawnInItsColourOverTheRows) {
  ListFixture f;
  const ScrollbarGeometry g = f.bar();
  const QImage image = f.window.render_image().convertToFormat(QImage::Format_ARGB32);
  const Point c = centre(g.thumb);
  EXPECT_EQ(image.pixelColor(static_cast<int>(c.x), static_cast<int>(c.y + 4)), QColor(0x33, 0x66, 0x99));
  // The rows have no background, so alpha 0 here also shows that the track itself is not painted.
  EXPECT_EQ(qAlpha(image.pixel(static_cast<int>(c.x), static_cast<int>(g.thumb.bottom() + 4))), 0)
      << "nothing below the thumb at rest";
  // At density 2 a layout coordinate falls on twice its value in pixels.
  const QImage two = f.window.render_image(2).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(two.pixelColor(static_cast<int>(c.x * 2), static_cast<int>(c.y * 2)), QColor(0x33, 0x66, 0x99));
}

}  // namespace
}  // namespace vornacle::gui

// Input through the hit areas of the last frame: clicks by id, propagation, the bubble phase, hover,
// blocking the mouse, focus and keys, cursors, and the virtualised list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/element.h"
#include "gui/window.h"

namespace vornacle::gui {
namespace {

struct Log {
  std::vector<std::string> events;
  void add(std::string e) { events.push_back(std::move(e)); }
};

// Clicks by id are resolved against the last laid-out frame, so `layout_frame` has to run first.
// An id that the frame does not contain makes `simulate_click` return false.
TEST(Events, ClickByIdReachesTheListenerWithCountAndSource) {
  Window window({200, 100});
  std::vector<ClickEvent> clicks;
  window.set_render([&](Window&) {
    return div().size_full().flex_row().items_start().child(div().id("btn").w(px(50)).h(px(20)).on_click(
        [&](const ClickEvent& e, Window&) { clicks.push_back(e); }));
  });
  window.layout_frame();
  ASSERT_TRUE(window.simulate_click("btn"));
  ASSERT_TRUE(window.simulate_click("btn", 2));
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].click_count, 1);
  EXPECT_FALSE(clicks[0].keyboard);
  EXPECT_EQ(clicks[1].click_count, 2);
  EXPECT_FALSE(window.simulate_click("missing"));

  // Pressed on the button, released outside it: no click.
  window.mouse_down({10, 10}, MouseButton::Left);
  // The button covers 50 by 20 pixels from the origin, so the press at (10, 10) is inside it and
  // the release at (150, 80) is outside.
  window.mouse_up({150, 80}, MouseButton::Left);
  EXPECT_EQ(clicks.size(), 2u);
  // The right button never clicks.
  window.mouse_down({10, 10}, MouseButton::Right);
  window.mouse_up({10, 10}, MouseButton::Right);
  EXPECT_EQ(clicks.size(), 2u);
}

TEST(Events, ClicksBubbleOutwardUntilAListenerStopsThem) {
  Window window({200, 100});
  Log log;
  bool stop = false;
  window.set_render([&](Window&) {
    return div()
        .id("outer")
        .size_full()
        .on_click([&](const ClickEvent&, Window&) { log.add("outer"); })
        .child(div()
                   .id("chip")
                   .w(px(80))
                   .h(px(30))
                   .on_click([&](const ClickEvent&, Window&) { log.add("chip"); })
                   .child(div().id("x").w(px(20)).h(px(20)).on_click([&](const ClickEvent&, Window& w) {
                     log.add("x");
                     if (stop) w.stop_propagation();
                   })));
  });
  window.layout_frame();
  window.simulate_click("x");
  EXPECT_EQ(log.events, (std::vector<std::string>{"x", "chip", "outer"}));
  log.events.clear();
  // The listener captured `stop` by reference, so the flip takes effect without another layout.
  stop = true;
  window.simulate_click("x");
  EXPECT_EQ(log.events, (std::vector<std::string>{"x"}));
  log.events.clear();
  window.simulate_click("chip");  // at the chip's centre, beside the x
  // The chip is 80 by 30, which puts its centre at (40, 15), while x reaches only to 20. The click
  // therefore starts at the chip and still bubbles to the outer element, since only x stops it.
  EXPECT_EQ(log.events, (std::vector<std::string>{"chip", "outer"}));
}

// The panel covers 100 by 50 pixels inside a root of 200 by 100: (10, 10) lies in both, (150, 80)
// only in the root.
TEST(Events, MouseDownListenersRunInTheBubblePhaseOnlyOverTheirElement) {
  Window window({200, 100});
  Log log;
  window.set_render([&](Window&) {
    return div()
        .id("root")
        .size_full()
        .on_mouse_down(MouseButton::Left, [&](const MouseDownEvent&, Window&) { log.add("root"); })
        .child(div()
                   .id("panel")
                   .w(px(100))
                   .h(px(50))
                   .on_mouse_down(MouseButton::Left,
                                  [&](const MouseDownEvent&, Window& w) {
                                    log.add("panel");
                                    w.stop_propagation();
                                  })
                   .on_mouse_down(MouseButton::Right,
                                  [&](const MouseDownEvent&, Window&) { log.add("panel-right"); }));
  });
  window.layout_frame();
  window.mouse_down({10, 10}, MouseButton::Left);
  EXPECT_EQ(log.events, (std::vector<std::string>{"panel"}));
  log.events.clear();
  window.mouse_down({150, 80}, MouseButton::Left);
  EXPECT_EQ(log.events, (std::vector<std::string>{"root"}));
  log.events.clear();
  window.mouse_down({10, 10}, MouseButton::Right);
  // The right-button listener does not stop propagation; the root is absent because its own
  // listener is for the left button only.
  EXPECT_EQ(log.events, (std::vector<std::string>{"panel-right"}));
}

// The backdrop starts at y 50 and is added after the element it covers, so it lies on top of the
// lower half: (20, 70) is in both, (20, 20) only in "under".
TEST(Events, AnOverlayThatBlocksTheMouseHidesWhatLiesBehindIt) {
  Window window({200, 100});
  Log log;
  window.set_render([&](Window&) {
    return div()
        .id("root")
        .size_full()
        .relative()
        .child(div()
                   .id("under")
                   .w(px(100))
                   .h(px(100))
                   .hover([](HoverStyle s) { return s.bg(rgb(0xff0000)); })
                   .on_click([&](const ClickEvent&, Window&) { log.add("under"); }))
        .child(div()
                   .id("backdrop")
                   .absolute()
                   .top(px(50))
                   .left(px(0))
                   .right(px(0))
                   .bottom(px(0))
                   .block_mouse()
                   .on_mouse_down(MouseButton::Left,
                                  [&](const MouseDownEvent&, Window&) { log.add("backdrop"); }));
  });
  window.layout_frame();
  window.mouse_move({20, 70});
  EXPECT_FALSE(window.is_hovered("under"));
  EXPECT_TRUE(window.is_hovered("backdrop"));
  window.mouse_down({20, 70}, MouseButton::Left);
  window.mouse_up({20, 70}, MouseButton::Left);
  // A full press and release over the covered half gives the element behind neither a hover nor a
  // click; only the backdrop's own press listener runs.
  EXPECT_EQ(log.events, (std::vector<std::string>{"backdrop"}));
  log.events.clear();
  // Above the backdrop the element is reachable.
  window.mouse_down({20, 20}, MouseButton::Left);
  window.mouse_up({20, 20}, MouseButton::Left);
  EXPECT_EQ(log.events, (std::vector<std::string>{"under"}));
  EXPECT_TRUE(window.is_hovered("under"));
}

TEST(Events, HoverRefinementIsPaintedAndAsksForAFrame) {
  Window window({100, 100});
  window.set_render([&](Window&) {
    return div()
        .size_full()
        .bg(rgb(0x000000))
        .child(div().id("b").w(px(50)).h(px(50)).bg(rgb(0x0000ff)).cursor_pointer().hover([](HoverStyle s) {
          return s.bg(rgb(0x00ff00));
        }));
  });
  QImage before = window.render_image();
  EXPECT_EQ(before.pixelColor(10, 10), QColor(0, 0, 255));
  // Rendering leaves no frame pending, which makes the request after the move attributable to the
  // hover change alone.
  EXPECT_FALSE(window.frame_requested());
  window.mouse_move({10, 10});
  EXPECT_TRUE(window.frame_requested()) << "a hover change redraws";
  // The cursor is already updated by the move itself, before the next frame is drawn.
  EXPECT_EQ(window.cursor(), Cursor::PointingHand);
  QImage after = window.render_image();
  EXPECT_EQ(after.pixelColor(10, 10), QColor(0, 255, 0));
  EXPECT_FALSE(window.frame_requested()) << "a frame drawn with the pointer resting on it asks for no other";
  window.mouse_move({12, 12});
  EXPECT_FALSE(window.frame_requested()) << "moving within the same element changes nothing";
  window.mouse_move({80, 80});
  EXPECT_EQ(window.cursor(), Cursor::Default);
  // Leaving the element drops the refinement, so the same pixel returns to the base blue.
  EXPECT_EQ(window.render_image().pixelColor(10, 10), QColor(0, 0, 255));
}

// The innermost element under the pointer that sets a cursor decides: the chip's hand wins over
// the text cursor of the search box around it, and where nothing sets one the default applies.
TEST(Events, CursorsFollowThePointer) {
  Window window({200, 100});
  window.set_render([&](Window&) {
    return div()
        .size_full()
        .flex_row()
        .child(div().id("search").w(px(100)).cursor_text().child(
            div().id("chip").w(px(30)).h(px(30)).cursor_pointer()))
        .child(div().id("plain").w(px(50)));
  });
  window.layout_frame();
  // The search box sets no height; the row stretches it to the window's height, so y 50 is inside
  // it but below the 30-pixel chip.
  window.mouse_move({60, 50});
  EXPECT_EQ(window.cursor(), Cursor::IBeam);
  window.mouse_move({10, 10});
  EXPECT_EQ(window.cursor(), Cursor::PointingHand);
  window.mouse_move({150, 10});
  EXPECT_EQ(window.cursor(), Cursor::Default);
}

// Order of a key press: the key hook first, then capture listeners, then key listeners from the
// focused element out to the root, and last the click that Enter triggers on the focused element.
TEST(Events, KeysGoToTheFocusedElementAndBubbleToTheRoot) {
  Window window({200, 100});
  Log log;
  FocusHandle root_focus, field_focus;
  window.set_render([&](Window&) {
    return div()
        .id("root")
        .track_focus(root_focus)
        .size_full()
        .capture_key_down([&](const KeyEvent& e, Window&) { log.add("capture " + e.key); })
        .on_key_down([&](const KeyEvent& e, Window&) { log.add("root " + e.key + " " + e.text); })
        .child(div()
                   .id("field")
                   .track_focus(field_focus)
                   .w(px(50))
                   .h(px(20))
                   .on_key_down([&](const KeyEvent& e, Window& w) {
                     log.add("field " + e.key);
                     if (e.key == "escape") w.stop_propagation();
                   })
                   .on_click([&](const ClickEvent& e, Window&) {
                     log.add(e.keyboard ? "click keyboard" : "click mouse");
                   }));
  });
  window.layout_frame();
  window.key_down({"a", "a", {}, false});
  EXPECT_EQ(log.events, (std::vector<std::string>{"capture a", "root a a"}))
      << "no focus: the root takes the keys";
  log.events.clear();

  field_focus.focus(window);
  EXPECT_TRUE(field_focus.is_focused(window));
  EXPECT_FALSE(root_focus.is_focused(window));
  // The key name and the typed text are separate: with shift held the key is still "b" while the
  // text is "B", and the root logs both.
  window.key_down({"b", "B", {.shift = true}, false});
  EXPECT_EQ(log.events, (std::vector<std::string>{"capture b", "field b", "root b B"}));
  log.events.clear();
  window.key_down({"escape", "", {}, false});
  // The field stops the bubble phase, so the root's key listener is not reached. Its capture
  // listener has already run by then.
  EXPECT_EQ(log.events, (std::vector<std::string>{"capture escape", "field escape"}));
  log.events.clear();
  window.key_down({"enter", "", {}, false});
  // Enter carries no text, hence the trailing space in "root enter ". The field does not stop this
  // key, and the click that follows is marked as coming from the keyboard.
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"capture enter", "field enter", "root enter ", "click keyboard"}));
  log.events.clear();

  // The application's bindings see keys first and may consume them.
  window.set_key_hook([](const KeyEvent& e) { return e.key == "q" && e.modifiers.secondary(); });
  window.key_down({"q", "", {.platform = true}, false});
  EXPECT_TRUE(log.events.empty());
  window.key_down({"q", "q", {}, false});
  // The focus is still on the field, so plain q gives one entry each for capture, field and root,
  // and no click.
  EXPECT_EQ(log.events.size(), 3u);
}

TEST(Events, HitTestingRespectsClipping) {
  Window window({200, 200});
  int clicks = 0;
  window.set_render([&](Window&) {
    // `flex_shrink_0` keeps the child 150 wide inside its 50-pixel parent. If layout could shrink
    // it, the press at x 100 would miss it for that reason and say nothing about clipping.
    return div().size_full().child(div().w(px(50)).h(px(50)).overflow_hidden().child(
        div().id("wide").w(px(150)).h(px(20)).flex_shrink_0().on_click(
            [&](const ClickEvent&, Window&) { ++clicks; })));
  });
  window.layout_frame();
  window.mouse_down({100, 10}, MouseButton::Left);
  window.mouse_up({100, 10}, MouseButton::Left);
  EXPECT_EQ(clicks, 0) << "the clipped-away part takes no clicks";
  window.mouse_down({10, 10}, MouseButton::Left);
  window.mouse_up({10, 10}, MouseButton::Left);
  EXPECT_EQ(clicks, 1);
}

// Only the first request after a frame calls the hook; further ones find a frame already pending.
// Laying out clears the pending state, so the next request calls the hook a second time.
TEST(Events, FrameRequestsCoalesce) {
  Window window({100, 100});
  int hooks = 0;
  window.set_frame_hook([&] { ++hooks; });
  window.set_render([](Window&) { return div().size_full(); });
  window.request_frame();
  window.request_frame();
  window.request_frame();
  EXPECT_EQ(hooks, 1);
  window.layout_frame();
  EXPECT_FALSE(window.frame_requested());
  window.request_frame();
  EXPECT_EQ(hooks, 2);
}

// A 330-pixel window less the 30-pixel header leaves a 300-pixel viewport, or ten rows of 30. All
// 5000 rows together are 150000 high.
TEST(List, BuildsOnlyTheVisibleRowsAndScrollsARowIntoView) {
  Window window({300, 330});
  ScrollHandle scroll;
  std::vector<std::pair<std::size_t, std::size_t>> asked;
  int clicked = -1;
  window.set_render([&](Window&) {
    return div()
        .size_full()
        .flex_col()
        .child(div().h(px(30)).flex_shrink_0())
        .child(uniform_list(
                   "lines", 5000,
                   [&](std::size_t first, std::size_t last, Window&) {
                     // The ranges are half-open, so `last - first` is the number of rows built by
                     // one call.
                     asked.emplace_back(first, last);
                     std::vector<AnyElement> rows;
                     for (std::size_t i = first; i < last; ++i) {
                       // `i` is captured by value because the loop variable is gone by the time
                       // the row is clicked.
                       rows.emplace_back(div().id("row", i).h(px(30)).on_click(
                           [&clicked, i](const ClickEvent&, Window&) { clicked = static_cast<int>(i); }));
                     }
                     return rows;
                   })
                   .track_scroll(scroll)
                   .flex_1()
                   .min_h(px(0)));
  });
  window.layout_frame();
  std::size_t built = 0;
  for (auto [f, l] : asked) built += l - f;
  // The row height is unknown at first, so one extra row may be built to measure it: 1 + 10 = 11.
  EXPECT_LE(built, 11u) << "10 rows in view, plus the measured first row";
  EXPECT_EQ(scroll.row_height(), 30);
  EXPECT_EQ(scroll.viewport_height(), 300);
  EXPECT_EQ(scroll.content_height(), 150000);
  ASSERT_TRUE(window.bounds_of(ElementId("row", 0)));
  // Row 10 would start at 30 + 10 * 30 = 330, just below the window. It is never built, so it has
  // no bounds.
  EXPECT_FALSE(window.bounds_of(ElementId("row", 10)));

  scroll.scroll_to_item(2500);
  // Forgets the first frame's ranges, so that the count below covers only the frame laid out next.
  asked.clear();
  window.layout_frame();
  const auto row = window.bounds_of(ElementId("row", 2500));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->bottom(), 330) << "scrolled the least distance: the row sits at the bottom";
  // The bottom edge of row 2500 is at 2501 * 30 = 75030 in the content; less the 300-pixel
  // viewport that gives an offset of 74730.
  EXPECT_EQ(scroll.offset(), 2501 * 30 - 300);
  built = 0;
  for (auto [f, l] : asked) built += l - f;
  EXPECT_EQ(built, 10u) << "once the row height is known, only the rows in view are built";
  window.simulate_click(ElementId("row", 2500));
  EXPECT_EQ(clicked, 2500);

  // Scrolling back up to a row above the view puts it at the top.
  scroll.scroll_to_item(100);
  window.layout_frame();
  // The offset is now 100 * 30 = 3000, and the row appears directly below the 30-pixel header.
  EXPECT_EQ(window.bounds_of(ElementId("row", 100))->y, 30);
  // The wheel moves the list and asks for a frame; the offset stays within the content.
  window.scroll_wheel({100, 100}, 45);
  // The wheel changes the offset at once, 3000 + 45, without waiting for a layout.
  EXPECT_EQ(scroll.offset(), 3045);
  EXPECT_TRUE(window.frame_requested());
  // An index past the last row is accepted, and the offset ends at its maximum, 149700, with row
  // 4999 in view.
  scroll.scroll_to_item(99999);
  window.layout_frame();
  EXPECT_EQ(scroll.offset(), 150000 - 300);
  EXPECT_TRUE(window.bounds_of(ElementId("row", 4999)));
}

// The measured row height must not be kept for good: it decides the row positions, the content
// height and which rows are built.
TEST(List, ARowHeightThatChangesIsMeasuredAgain) {
  Window window({100, 100});
  ScrollHandle scroll;
  float height = 20;
  window.set_render([&](Window&) {
    return div().size_full().flex_col().child(uniform_list("lines", 50,
                                                           [&](std::size_t first, std::size_t last, Window&) {
                                                             std::vector<AnyElement> rows;
                                                             for (std::size_t i = first; i < last; ++i)
                                                               rows.emplace_back(
                                                                   div().id("row", i).h(px(height)));
                                                             return rows;
                                                           })
                                                  .track_scroll(scroll)
                                                  .flex_1()
                                                  .min_h(px(0)));
  });
  window.layout_frame();
  EXPECT_EQ(scroll.row_height(), 20);
  EXPECT_EQ(window.bounds_of(ElementId("row", 3))->y, 60);
  // The builder reads `height` by reference, so the next layout makes taller rows. Row 3 moves
  // from 3 * 20 = 60 to 3 * 25 = 75.
  height = 25;
  window.layout_frame();
  EXPECT_EQ(scroll.row_height(), 25);
  EXPECT_EQ(window.bounds_of(ElementId("row", 3))->y, 75);
  EXPECT_EQ(scroll.content_height(), 50 * 25);
}

// With a count of zero there is no first row to measure, so the builder must not be called even
// for that; a builder may rely on the rows it is asked for existing.
TEST(List, AnEmptyListBuildsNothing) {
  Window window({100, 100});
  int calls = 0;
  window.set_render([&](Window&) {
    return div().size_full().child(uniform_list("empty", 0, [&](std::size_t, std::size_t, Window&) {
                                     ++calls;
                                     return std::vector<AnyElement>{};
                                   }).flex_1());
  });
  window.layout_frame();
  EXPECT_EQ(calls, 0);
}

// The content is 150 + 50 = 200 high in a 100-pixel viewport, so the offset can reach 100 at most.
// No scroll handle is attached, yet the offset has to survive the tree being rebuilt for each
// frame.
TEST(ScrollContainer, APageTallerThanTheWindowScrollsAndKeepsItsOffset) {
  Window window({200, 100});
  window.set_render([&](Window&) {
    return div().size_full().flex_col().child(
        div()
            .id("auto-scroll")
            .flex_1()
            .min_h(px(0))
            .flex_col()
            .overflow_y_scroll()
            .child(div()
                       .id("column")
                       .flex_col()
                       .child(div().h(px(150)).flex_shrink_0())
                       .child(div().id("end").h(px(50)).flex_shrink_0())));
  });
  window.layout_frame();
  // `min_h(px(0))` lets the container be smaller than its content; the usual flex minimum would
  // hold it at the content's 200 and leave nothing to scroll.
  EXPECT_EQ(window.bounds_of("auto-scroll")->height, 100);
  EXPECT_EQ(window.bounds_of("end")->y, 150);
  window.scroll_wheel({50, 50}, 80);
  window.layout_frame();
  // 150 - 80 = 70. The next wheel step asks for 500 more, but only 20 remain, which leaves the end
  // at 150 - 100 = 50.
  EXPECT_EQ(window.bounds_of("end")->y, 70);
  window.scroll_wheel({50, 50}, 500);
  window.layout_frame();
  EXPECT_EQ(window.bounds_of("end")->y, 50) << "clamped at the end of the content";
}

}  // namespace
}  // namespace vornacle::gui

#include "gui/view.h"

namespace vornacle::gui {
namespace {

struct Counter {
  int count = 0;
};

// A listener made by `update_view` must not keep its view alive. The render function captures
// `view` by reference, so it adds no owner either, and the frame is laid out before the release
// because rendering afterwards would pass a null view.
TEST(View, ListenersReachTheViewWhileItExistsAndAskForAFrame) {
  auto view = std::make_shared<Counter>();
  Window window({100, 100});
  window.set_render([&](Window&) {
    return div().size_full().child(
        div().id("add").size_full().on_click(update_view(view, [](Counter& c, const ClickEvent&, Window& w) {
          ++c.count;
          w.request_frame();
        })));
  });
  window.layout_frame();
  window.simulate_click("add");
  EXPECT_EQ(view->count, 1);
  EXPECT_TRUE(window.frame_requested());
  window.layout_frame();
  std::weak_ptr<Counter> weak = view;
  view.reset();
  // Expiry right after the reset shows that neither the window nor the listener in the last frame
  // holds a strong reference.
  EXPECT_TRUE(weak.expired());
  // The last frame still contains the element, so the click finds its target and returns true even
  // though the view is gone.
  EXPECT_TRUE(window.simulate_click("add")) << "the listener of a released view does nothing";
}

}  // namespace
}  // namespace vornacle::gui

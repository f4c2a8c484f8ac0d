// The first size and position of a window on screens large and small.
#include "gui/placement.h"

#include <gtest/gtest.h>

#include <optional>

namespace vornacle::gui {
namespace {

TEST(Placement, TheWindowFitsTheScreenWithItsFrame) {
  const Size wanted{1200, 800};
  const Size minimum{960, 580};
  // A title bar of 31 px and borders of 8 px, as Windows draws them at 100 %.
  const FrameMargins frame{31, 8, 8, 8};
  struct Row {
    const char* screen;
    Rect available;
    FrameMargins frame;
    Size size;
    Size minimum;
    Point frame_position;
  };
  const Row rows[] = {
      // Room enough: the wanted size, centred.
      {"1920 x 1040", {0, 0, 1920, 1040}, frame, {1200, 800}, minimum, {352, 100.5f}},
      // 1366 x 768 with a 40 px task bar: the height shrinks, the title bar stays on the screen.
      {"1366 x 728", {0, 0, 1366, 728}, frame, {1200, 689}, minimum, {75, 0}},
      // No frame known (a display without a window manager).
      {"1366 x 768 bare", {0, 0, 1366, 768}, {}, {1200, 768}, minimum, {83, 0}},
      // Smaller than the minimum: the minimum gives way, so the frame stays on the screen.
      {"800 x 560", {0, 0, 800, 560}, frame, {784, 521}, {784, 521}, {0, 0}},
      // A second screen to the left of and above the first.
      {"offset", {-1366, -100, 1366, 728}, frame, {1200, 689}, minimum, {-1291, -100}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.screen);
    const Placement placement = place_window(wanted, minimum, true, row.available, row.frame);
    EXPECT_EQ(placement.size, row.size);
    EXPECT_EQ(placement.minimum, std::optional<Size>(row.minimum));
    EXPECT_EQ(placement.frame_position, std::optional<Point>(row.frame_position));
  }
}

TEST(Placement, AWindowThatIsNotCentredOrHasNoScreenKeepsItsSize) {
  const Placement free = place_window({1200, 800}, std::nullopt, false, {0, 0, 1366, 768}, {});
  EXPECT_EQ(free.size, (Size{1200, 768}));
  EXPECT_EQ(free.minimum, std::nullopt);
  EXPECT_EQ(free.frame_position, std::nullopt);
  const Placement nowhere = place_window({1200, 800}, Size{960, 580}, true, {}, {});
  EXPECT_EQ(nowhere.size, (Size{1200, 800}));
  EXPECT_EQ(nowhere.minimum, (std::optional<Size>(Size{960, 580})));
  EXPECT_EQ(nowhere.frame_position, std::nullopt);
}

}  // namespace
}  // namespace vornacle::gui

// Pictures of the main window's screens, drawn through the real render of the main view and compared
// with the committed images. After an intended change of the drawing, remake them with
// `vornacle_ui_gallery tests/ui/data` and look at every one.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "support/committed_picture.h"
#include "support/picture_diff.h"
#include "ui/gallery/screens.h"

namespace vornacle::ui {
namespace {

using vornacle::test::differing_share;

TEST(Picture, EveryScreenMatchesItsCommittedImage) {
  const gallery::Fixture fixture;
  test::expect_committed_screens(gallery::screen_names(), [&](std::string_view screen, bool dark) {
    return gallery::render_screen(screen, dark, fixture);
  });
}

TEST(Picture, TheBuildingBlocksMatchTheirCommittedImage) {
  for (const bool dark : {false, true}) {
    test::expect_committed_picture(gallery::render_blocks(dark),
                                   dark ? "blocks-dark.png" : "blocks-light.png");
  }
}

TEST(Picture, TwiceThePixelDensityDrawsTheSameScreen) {
  const gallery::Fixture fixture;
  for (const char* screen : {"results", "welcome"}) {
    const QImage one = gallery::render_screen(screen, false, fixture, 1);
    const QImage two = gallery::render_screen(screen, false, fixture, 2);
    ASSERT_EQ(two.width(), 2400);
    const QImage down = two.scaled(1200, 800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LE(differing_share(one, down, 64), 0.03) << screen;
  }
}

TEST(Picture, ThemeColoursLandWhereTheyShould) {
  const gallery::Fixture fixture;
  const QImage light =
      gallery::render_screen("welcome", false, fixture).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(light.pixelColor(1190, 790), QColor(0xef, 0xf1, 0xf5));
  const QImage dark = gallery::render_screen("welcome", true, fixture).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(dark.pixelColor(1190, 790), QColor(0x1e, 0x1e, 0x2e));
}

}  // namespace
}  // namespace vornacle::ui

// Icons: how they size themselves in a layout, and how they land on the pixel grid at 1× and 2×.
#include "gui/icon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "gui/layout.h"
#include "gui/paint.h"
#include "gui/window.h"

namespace vornacle::gui {
namespace {

TEST(Icon, SizesFromItsStyleOrItsTextSize) {
  Window window({200, 100});
  window.set_render([](Window&) {
    return div()
        .id("row")
        .flex_row()
        .items_center()
        .gap(px(4))
        .text_size(13)
        .child(div().id("plain").child(icon(IconShape::Search)))
        .child(div().id("sized").child(icon(IconShape::Check).size(px(12))))
        .child(div().id("wide").child(icon(IconShape::Cross).w(px(20))))
        .child("label");
  });
  window.layout_frame();
  EXPECT_EQ(window.bounds_of("plain")->width, 13) << "a square as large as the text";
  EXPECT_EQ(window.bounds_of("plain")->height, 13);
  EXPECT_EQ(window.bounds_of("sized")->width, 12);
  EXPECT_EQ(window.bounds_of("sized")->height, 12);
  EXPECT_EQ(window.bounds_of("wide")->height, 20) << "one side given: still a square";
}

// Paints one icon of `side` logical pixels, black on transparent, at `scale` device pixels per logical one.
QImage draw(IconShape shape, float side, float scale, float offset = 2) {
  auto node = div()
                  .size_full()
                  .child(icon(shape)
                             .size(px(side))
                             .margin_left(px(offset))
                             .margin_top(px(offset))
                             .text_colour(rgb(0x102030)))
                  .into_node();
  const int logical = static_cast<int>(side + 2 * offset);
  layout_tree(*node, {static_cast<float>(logical), static_cast<float>(logical)}, {});
  PaintCache cache;
  QImage image(static_cast<int>(logical * scale), static_cast<int>(logical * scale),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paint_tree(painter, *node, cache);
  painter.end();
  return image;
}

int alpha(const QImage& image, int x, int y) {
  return qAlpha(image.pixel(x, y));
}

TEST(Icon, EveryShapeDrawsInsideItsBoxInTheTextColour) {
  for (const IconShape shape : ALL_ICON_SHAPES) {
    for (const float scale : {1.0f, 2.0f}) {
      const QImage image = draw(shape, 16, scale);
      const int margin = static_cast<int>(2 * scale), side = static_cast<int>(16 * scale);
      int inked = 0, outside = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (alpha(image, x, y) == 0) continue;
          const bool inside = x >= margin && y >= margin && x < margin + side && y < margin + side;
          (inside ? inked : outside) += 1;
        }
      }
      const std::string name(icon_name(shape));
      EXPECT_GE(inked, side) << name << " at " << scale << "x draws something";
      EXPECT_EQ(outside, 0) << name << " at " << scale << "x stays inside its box";
      // Somewhere the stroke is solid, in the colour asked for.
      bool solid = false;
      for (int y = 0; y < image.height() && !solid; ++y) {
        for (int x = 0; x < image.width() && !solid; ++x) {
          solid = image.pixel(x, y) == qRgb(0x10, 0x20, 0x30);
        }
      }
      EXPECT_TRUE(solid) << name << " at " << scale << "x has fully covered pixels";
    }
  }
}

TEST(Icon, StraightStrokesLandOnWholeDevicePixels) {
  // The dash of a mixed checkbox: every row it touches is either fully covered in its middle or not
  // touched at all, at both densities and at sizes whose stroke is an odd and an even number of pixels.
  for (const float scale : {1.0f, 2.0f}) {
    for (const float side : {10.0f, 12.0f, 16.0f}) {
      const QImage image = draw(IconShape::Dash, side, scale);
      const int mid = image.width() / 2;
      int covered = 0;
      for (int y = 0; y < image.height(); ++y) {
        const int a = alpha(image, mid, y);
        EXPECT_TRUE(a == 0 || a == 255) << "row " << y << " of a " << side << " px dash at " << scale
                                        << "x is partly covered (" << a << ")";
        if (a == 255) ++covered;
      }
      EXPECT_GE(covered, 1);
    }
  }
  // The box of the external-link arrow: its left edge is one solid column.
  const QImage box = draw(IconShape::ExternalLink, 16, 1);
  int solid_columns = 0;
  for (int x = 0; x < box.width(); ++x) {
    if (alpha(box, x, 12) == 255 && alpha(box, x, 9) == 255) ++solid_columns;
  }
  EXPECT_GE(solid_columns, 1);
}

TEST(Icon, FollowsTheHoverTextColour) {
  Window window({40, 40});
  window.set_render([](Window&) {
    return div()
        .size_full()
        .bg(rgb(0xffffff))
        .child(div()
                   .id("x")
                   .size(px(20))
                   .text_colour(rgb(0x000000))
                   .hover([](HoverStyle s) { return s.text_colour(rgb(0xff0000)); })
                   .child(icon(IconShape::Plus).size(px(20))));
  });
  window.layout_frame();
  QImage before = window.render_image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(before.pixel(10, 10), qRgb(0, 0, 0));
  window.mouse_move({10, 10});
  window.layout_frame();
  QImage after = window.render_image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(after.pixel(10, 10), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace vornacle::gui

// Pictures: the gallery page drawn through the whole stack and compared with the committed images, and
// the OpenGL surface's drawing compared with the raster one where an OpenGL context can be made.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include "gui/gallery/page.h"
#include "gui/window.h"
#include "support/picture_diff.h"

namespace vornacle::gui {
namespace {

using test::differing_share;

// Draws element trees into images and checks their pixels, either against another picture or at
// chosen points. The gallery tests go through the whole page and tolerate a small differing share,
// because text and edges are antialiased. The smaller tests turn a tree into a node, lay it out
// and paint it with a PaintCache they own, which lets them count cache misses or sample exact
// spots. Layout has to come before painting, and a painter has to be finished before its image is
// read.
QString test_data(const char* name) {
  return test::committed_pictures_folder(VORNACLE_GUI_TEST_DATA, "VORNACLE_GUI_TEST_DATA") +
         QLatin1Char('/') + QString::fromLatin1(name);
}

TEST(Picture, GalleryMatchesTheCommittedImages) {
  if (QGuiApplication::platformName() == QLatin1String("windows")) {
    // The committed pictures hold FreeType's glyphs (Linux, and the offscreen platform on Windows).
    GTEST_SKIP() << "Windows draws text with DirectWrite: the gallery is compared on the offscreen platform";
  }
  for (const bool dark : {false, true}) {
    const char* name = dark ? "gallery-dark.png" : "gallery-light.png";
    QImage expected(test_data(name));
    // A file that cannot be loaded gives a null QImage, so the test stops here before comparing
    // against nothing.
    ASSERT_FALSE(expected.isNull()) << name;
    const QImage got = gallery::render_gallery(dark);
    ASSERT_EQ(got.width(), 1200);
    ASSERT_EQ(got.height(), 800);
    const double share = differing_share(got, expected);
    // The picture is saved only past the tolerance, and before the check reports it. The suffix is
    // appended to the full name, as in gallery-dark.png.actual.png, so the committed file is not
    // overwritten.
    if (share > 0.002) got.save(test_data(name) + ".actual.png");
    EXPECT_LE(share, 0.002) << name
                            << ": the drawing changed; the new picture is saved beside it as .actual.png";
  }
}

TEST(Picture, TheGalleryColoursLandWhereTheyShould) {
  // The window background of each colour set, well away from any element.
  for (const auto& [dark, bg] :
       {std::pair{false, QColor(0xf4, 0xf4, 0xf5)}, std::pair{true, QColor(0x18, 0x18, 0x1b)}}) {
    // ARGB32 has 8 bits per channel, so the colour read back can equal the QColor exactly. The
    // sampled point is 10 px in from the bottom right corner.
    const QImage image = gallery::render_gallery(dark).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.pixelColor(1190, 790), bg) << (dark ? "dark" : "light");
  }
}

TEST(Picture, TwiceThePixelDensityDrawsTheSameLayout) {
  const QImage one = gallery::render_gallery(false, 1);
  const QImage two = gallery::render_gallery(false, 2);
  ASSERT_EQ(two.width(), 2400);
  // Smooth scaling brings the picture back to 1200x800 so the two can be compared. Glyphs and
  // edges drawn at twice the density do not come back pixel for pixel, hence the wider allowance
  // of 3%.
  const QImage down = two.scaled(1200, 800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  EXPECT_LE(differing_share(one, down, 64), 0.03);
}

TEST(Picture, TheOpenGlSurfaceDrawsTheRasterPicture) {
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  // makeCurrent is tried only if the context was created. The context is declared after the
  // surface and before the framebuffer, so on leaving the test the framebuffer goes first, while
  // its context still exists.
  if (!context.create() || !context.makeCurrent(&surface))
    GTEST_SKIP() << "no OpenGL context on this display";
  gallery::Page page;
  Window window({1200, 800});
  window.set_render([&page](Window& w) { return page.render(w); });
  // Scrolling before the first layout puts both pictures in the middle of the long list, not at
  // its start.
  page.list_scroll.scroll_to_item(2500);
  window.layout_frame();
  const QImage raster = window.render_image();
  QOpenGLFramebufferObjectFormat format;
  format.setSamples(4);
  // Qt's OpenGL painter clips with the stencil buffer, so a framebuffer without one would draw
  // clipped content wrongly.
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  QOpenGLFramebufferObject fbo(1200, 800, format);
  ASSERT_TRUE(fbo.bind());
  {
    // The inner scope ends the painter, and with it the drawing, before the framebuffer is
    // released and read back.
    QOpenGLPaintDevice device(1200, 800);
    QPainter painter(&device);
    painter.fillRect(QRect(0, 0, 1200, 800), Qt::transparent);
    window.layout_frame();
    window.paint(painter);
  }
  fbo.release();
  const QImage gl = fbo.toImage();
  EXPECT_LE(differing_share(raster, gl, 48), 0.02);
}

}  // namespace
}  // namespace vornacle::gui

#include "gui/layout.h"
#include "gui/paint.h"

namespace vornacle::gui {
namespace {

TEST(Picture, ShadowsAreBlurredOnceAndThenTakenFromTheCache) {
  auto node =
      div()
          .size_full()
          .child(div()
                     .w(px(200))
                     .h(px(120))
                     .margin(px(40))
                     .rounded(12)
                     .bg(rgb(0x181825))
                     .shadow({{black().alpha(0.1f), {0, 10}, 15, -3}, {black().alpha(0.1f), {0, 4}, 6, -4}}))
          .into_node();
  layout_tree(*node, {400, 300}, {});
  // The cache outlives the loop while the painter does not. Two shadow layers and one rounded box
  // make 3 misses in the first frame, and the next two frames must add none.
  PaintCache cache;
  QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
  for (int frame = 0; frame < 3; ++frame) {
    image.fill(Qt::white);
    QPainter painter(&image);
    paint_tree(painter, *node, cache);
  }
  EXPECT_EQ(cache.misses, 3u)
      << "one blur per shadow layer and the rounded box itself, for the first frame only";
  // The shadow lies below the box, darker near it and fading out.
  const QColor close = image.pixelColor(140, 163);
  // The box ends at y = 40 + 120 = 160, so the two samples lie 3 px and 18 px below it, at the
  // middle of its width.
  const QColor away = image.pixelColor(140, 178);
  EXPECT_LT(close.lightness(), 255);
  EXPECT_LT(close.lightness(), away.lightness());
}

TEST(Picture, ASurfaceNeedNotClearUnderAnOpaqueRoot) {
  // every_pixel is true only for a root that covers the window with an opaque colour. A surface
  // that skipped clearing under one of the others would let old pixels show through.
  struct Case {
    const char* name;
    std::function<AnyElement()> root;
    bool every_pixel;
  };
  const Case cases[] = {
      {"opaque and whole", [] { return div().size_full().bg(rgb(0xeff1f5)); }, true},
      {"no background", [] { return div().size_full(); }, false},
      {"translucent", [] { return div().size_full().bg(rgb(0xeff1f5).alpha(0.5f)); }, false},
      {"smaller than the window", [] { return div().w(px(100)).h(px(100)).bg(rgb(0xeff1f5)); }, false},
      {"rounded", [] { return div().size_full().rounded(8).bg(rgb(0xeff1f5)); }, false},
  };
  for (const Case& c : cases) {
    Window window({300, 200});
    window.set_render([&c](Window&) { return c.root(); });
    window.layout_frame();
    EXPECT_EQ(window.paints_every_pixel(), c.every_pixel) << c.name;
  }
}

TEST(Picture, GroupOpacityDrawsOverlappingChildrenAsOne) {
  // The squares cover 0 to 60 and 30 to 90 on both axes and overlap from 30 to 60. Black at half
  // opacity over white gives about 128; blending each square separately would darken the overlap
  // to about 64.
  auto node =
      div()
          .size_full()
          .bg(rgb(0xffffff))
          .child(div()
                     .w(px(100))
                     .h(px(100))
                     .relative()
                     .opacity(0.5f)
                     .child(div().absolute().left(px(0)).top(px(0)).w(px(60)).h(px(60)).bg(rgb(0x000000)))
                     .child(div().absolute().left(px(30)).top(px(30)).w(px(60)).h(px(60)).bg(rgb(0x000000))))
          .into_node();
  layout_tree(*node, {200, 200}, {});
  PaintCache cache;
  // A new QImage has undefined contents. The opaque white root fills it, so no separate fill is
  // needed.
  QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  paint_tree(painter, *node, cache);
  painter.end();
  // Where the two squares overlap the grey is the same as where only one lies.
  EXPECT_EQ(image.pixelColor(45, 45), image.pixelColor(10, 10));
  EXPECT_NEAR(image.pixelColor(10, 10).red(), 128, 2);
}

TEST(Picture, RoundedClippingHasAntialiasedEdges) {
  auto node = div()
                  .size_full()
                  .bg(rgb(0xffffff))
                  .child(div().w(px(100)).h(px(100)).rounded(30).overflow_hidden().child(
                      div().w(px(100)).h(px(100)).flex_shrink_0().bg(rgb(0x000000))))
                  .into_node();
  layout_tree(*node, {100, 100}, {});
  PaintCache cache;
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  paint_tree(painter, *node, cache);
  painter.end();
  // The corner's circle is centred at 30,30. The point 2,2 is about 40 px from it, outside the
  // radius of 30.
  EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 255, 255)) << "the corner is cut away";
  EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 0, 0));
  // Along the curve some pixels are partly covered.
  int partial = 0;
  // The diagonal crosses the curve at 30 - 30 / √2, about 8.8, so these 30 pixels go from white to
  // black. A hard-edged clip would leave no value in between.
  for (int i = 0; i < 30; ++i) {
    const int v = image.pixelColor(i, i).red();
    if (v > 10 && v < 245) ++partial;
  }
  EXPECT_GE(partial, 1);
}

}  // namespace
}  // namespace vornacle::gui

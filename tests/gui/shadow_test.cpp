// Shadows: one blurred image per shape, blur and colour, cut in nine and stretched to every size, and a
// paint cache that stays within its byte budget.
#include "gui/shadow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "gui/gallery/page.h"
#include "gui/layout.h"
#include "gui/paint.h"
#include "gui/window.h"

namespace vornacle::gui {
namespace {

// Paints small element trees into images and checks both the pixels and the counters of the paint
// cache. The first test compares the stretched shadow with a reference blurred in one piece, using
// `compare` and `canvas`. The others change sizes, blur radii or colours and watch misses, bytes
// and entries, where a miss means that an image had to be made. Layout has to run before painting,
// and a cache has to be kept between paints for its counts to mean anything.
struct Diff {
  int max = 0;
  double mean = 0;
};

// Takes the largest of the four channel differences at each pixel, then the maximum and the mean
// of those. Both images must have 32-bit pixels, and `b` must be at least as large as `a`, whose
// size sets the loops.
Diff compare(const QImage& a, const QImage& b) {
  Diff d;
  // The largest canvas here is 680 x 420 at 2x, or 1,142,400 pixels. At 255 each that is about 291
  // million, which fits even a 32-bit long.
  long sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int v = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                              std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
      d.max = std::max(d.max, v);
      sum += v;
    }
  }
  d.mean = static_cast<double>(sum) / (static_cast<double>(a.width()) * a.height());
  return d;
}

// Width and height are in layout units. The device pixel ratio lets a painter use the same units
// at each scale.
QImage canvas(int w, int h, float scale) {
  QImage image(static_cast<int>(w * scale), static_cast<int>(h * scale), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  // A new QImage holds uninitialised memory, so it must be cleared before anything is blended onto
  // it.
  image.fill(Qt::transparent);
  return image;
}

TEST(Shadow, TheStretchedShadowMatchesTheOneBlurredWhole) {
  struct Case {
    const char* name;
    float w, h, radius;
    BoxShadow shadow;
  };
  const Case cases[] = {
      {"panel", 560, 300, 12, {black(), {0, 10}, 15, -3}},
      {"tight", 300, 120, 8, {rgb(0x203040), {0, 4}, 6, -4}},
      {"no radius, spread out", 200, 90, 0, {black().alpha(0.6f), {3, 3}, 10, 4}},
      {"pill, one axis too short to cut", 400, 30, 9999, {black(), {0, 6}, 12, -2}},
  };
  for (const Case& c : cases) {
    for (const float scale : {1.0f, 2.0f}) {
      auto node =
          div()
              .size_full()
              .child(div().margin(px(60)).w(px(c.w)).h(px(c.h)).flex_shrink_0().rounded(c.radius).shadow(
                  {c.shadow}))
              .into_node();
      // The box has a margin of 60 px, so 120 px more on each axis leaves room for the shadow on
      // all sides.
      const int W = static_cast<int>(c.w) + 120, H = static_cast<int>(c.h) + 120;
      layout_tree(*node, {static_cast<float>(W), static_cast<float>(H)}, {});
      PaintCache cache;
      QImage cut = canvas(W, H, scale);
      {
        QPainter painter(&cut);
        paint_tree(painter, *node, cache);
      }
      // The reference: the whole shape blurred in one piece, drawn where the shadow falls.
      const float spread = c.shadow.spread;
      // The radius is first limited to half the shorter side, then grown by the spread. For the
      // pill that is min(9999, 200, 15) - 2 = 13. The outer max keeps a strongly negative spread
      // from making it negative.
      const float r = std::max(0.0f, std::min({c.radius, c.w / 2, c.h / 2}) + spread);
      const float margin = shadow_margin(c.shadow.blur);
      const QImage whole = blurred_shape({c.w + 2 * spread, c.h + 2 * spread}, {r, r, r, r}, c.shadow.blur,
                                         c.shadow.colour, scale);
      QImage reference = canvas(W, H, scale);
      {
        QPainter painter(&reference);
        // The box starts at 60; the spread moves that edge outwards, the offset shifts it, and the
        // blurred image begins one margin earlier. For "panel" that is x = 63 and y = 73, each
        // less the margin.
        painter.drawImage(
            QPointF(60 - spread + c.shadow.offset.x - margin, 60 - spread + c.shadow.offset.y - margin),
            whole);
      }
      // A few levels of difference are allowed for resampling; the low mean keeps them from
      // covering the whole shadow.
      const Diff d = compare(cut, reference);
      EXPECT_LE(d.max, 3) << c.name << " at " << scale << "x";
      EXPECT_LE(d.mean, 0.25) << c.name << " at " << scale << "x";
      // The box has no background, so its shadow is the only image cached.
      ASSERT_EQ(cache.entries.size(), 1u);
      // A wider box takes the same image.
      auto wider = div()
                       .size_full()
                       .child(div()
                                  .margin(px(60))
                                  .w(px(c.w + 100))
                                  .h(px(c.h))
                                  .flex_shrink_0()
                                  .rounded(c.radius)
                                  .shadow({c.shadow}))
                       .into_node();
      layout_tree(*wider, {static_cast<float>(W + 100), static_cast<float>(H)}, {});
      QImage again = canvas(W + 100, H, scale);
      {
        QPainter painter(&again);
        paint_tree(painter, *wider, cache);
      }
      // Still the one miss from the first paint. Only the width has grown: the pill is too short
      // to be cut along its height.
      EXPECT_EQ(cache.misses, 1u) << c.name << " at " << scale << "x";
    }
  }
}

TEST(Shadow, ResizingNeverBlursAgain) {
  Window window({600, 400});
  window.set_render([](Window&) {
    return div().size_full().padding(px(30)).child(div().flex_1().rounded(12).bg(white()).shadow(
        {{black().alpha(0.1f), {0, 10}, 15, -3}, {black().alpha(0.1f), {0, 4}, 6, -4}}));
  });
  for (int i = 0; i < 40; ++i) {
    window.resize({600.0f + 7 * i, 400.0f + 3 * i});
    (void)window.render_image(i % 2 == 0 ? 1 : 2);
  }
  // Two shadows and one box at two densities make 3 x 2 = 6. Images made anew for each of the 40
  // sizes would come to 120.
  EXPECT_EQ(window.paint_cache().misses, 6u)
      << "one blur per layer and the box's own image, per pixel density";
}

TEST(Shadow, TheCacheStaysWithinItsBudget) {
  // 120 shadows of other blur radii and colours, each a new image: the oldest go once the budget is full.
  PaintCache cache;
  // 2 MiB, small enough that the 120 shadows below can't all stay.
  cache.budget = 2 << 20;
  std::size_t most = 0;
  // i / 60 is a whole-number division: alpha is 0.2 for the first 60 rounds and 0.3 for the rest,
  // while the blur runs from 4 to 33.5 in each half. No pair occurs twice.
  for (int i = 0; i < 120; ++i) {
    auto node = div()
                    .size_full()
                    .child(div().margin(px(40)).w(px(300)).h(px(200)).rounded(10).shadow(
                        {{black().alpha(0.2f + 0.1f * static_cast<float>(i / 60)),
                          {0, 4},
                          4 + 0.5f * static_cast<float>(i % 60),
                          0}}))
                    .into_node();
    layout_tree(*node, {500, 400}, {});
    QImage image = canvas(500, 400, 2);
    QPainter painter(&image);
    paint_tree(painter, *node, cache);
    painter.end();
    most = std::max(most, cache.bytes);
    std::size_t counted = 0;
    for (const auto& e : cache.entries) counted += static_cast<std::size_t>(e.image.sizeInBytes());
    // The running total must match the images really held, or the budget would be enforced against
    // a wrong figure. The index must likewise lose an entry whenever the list does.
    ASSERT_EQ(counted, cache.bytes);
    ASSERT_EQ(cache.index.size(), cache.entries.size());
  }
  EXPECT_LE(most, cache.budget);
  EXPECT_EQ(cache.misses, 120u);
  // Shows that the limit was really reached; without this the budget check could pass with nothing
  // ever dropped.
  EXPECT_LT(cache.entries.size(), 120u) << "old shadows were let go";
}

TEST(Shadow, AResizeSweepOfTheGalleryStaysWithinTheDefaultBudget) {
  // Declared before the window, whose render callback refers to it.
  gallery::Page page;
  Window window({960, 580});
  window.set_render([&page](Window& w) { return page.render(w); });
  auto sweep = [&](bool up) {
    // 21 sizes from 960 x 580 to 1600 x 1000. The way down begins at the size where the way up
    // ended.
    for (int step = 0; step <= 20; ++step) {
      const int i = up ? step : 20 - step;
      window.resize({960.0f + 32 * i, 580.0f + 21 * i});
      (void)window.render_image(2);
      EXPECT_LE(window.paint_cache().bytes, PaintCache{}.budget);
    }
  };
  sweep(true);
  // What a larger window brings into view is drawn once; going back over the same sizes makes nothing.
  const std::uint64_t misses = window.paint_cache().misses;
  sweep(false);
  // This holds only if nothing needed again was dropped on the way up, so the default budget must
  // have room for what the gallery uses at density 2 across these sizes.
  EXPECT_EQ(window.paint_cache().misses, misses) << "no shadow or box was made again";
}

}  // namespace
}  // namespace vornacle::gui

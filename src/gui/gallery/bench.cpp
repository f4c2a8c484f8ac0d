// Frame benchmark: builds, lays out and paints the gallery (with its 5,000-row list) into a 1200 x 800
// raster image, many times, and prints the median and other percentiles of the whole frame and of its
// phases. Not a test: run it by hand on a quiet machine.
//
//   gui_frame_bench [frames]
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gui/gallery/common.h"
#include "gui/gallery/page.h"
#include "gui/layout.h"
#include "gui/paint.h"
#include "gui/window.h"

namespace {
double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}
}  // namespace

int main(int argc, char** argv) {
  using namespace vornacle::gui;
  gallery::prepare_headless();
  QApplication app(argc, argv);
  gallery::load_fonts();
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  gallery::Page page;
  Window window({1200, 800});
  window.set_render([&page](Window& w) { return page.render(w); });
  page.list_scroll.scroll_to_item(2500);
  QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  std::vector<double> total, layout, paint;
  for (int i = 0; i < frames + 10; ++i) {
    QElapsedTimer t;
    t.start();
    window.layout_frame();
    const double a = static_cast<double>(t.nsecsElapsed()) / 1e6;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    window.paint(painter);
    painter.end();
    const double b = static_cast<double>(t.nsecsElapsed()) / 1e6;
    if (i < 10) continue;  // warm-up: fonts, glyph and shadow caches
    layout.push_back(a);
    paint.push_back(b - a);
    total.push_back(b);
  }
  std::printf("frames: %d (1200 x 800, raster, %zu list rows built per frame)\n", frames, page.rows_built);
  std::printf("build + layout + hit areas: median %.3f ms, p90 %.3f ms\n", percentile(layout, 0.5),
              percentile(layout, 0.9));
  std::printf("paint:                      median %.3f ms, p90 %.3f ms\n", percentile(paint, 0.5),
              percentile(paint, 0.9));
  std::printf("whole frame:                median %.3f ms, p90 %.3f ms, max %.3f ms\n",
              percentile(total, 0.5), percentile(total, 0.9), percentile(total, 1.0));

  // The palette panel's two-layer shadow: blurred (no cache) against taken from the cache.
  auto panel = div()
                   .size_full()
                   .child(div().margin(px(40)).w(px(760)).h(px(400)).rounded(12).shadow(
                       {{black().alpha(0.1f), {0, 10}, 15, -3}, {black().alpha(0.1f), {0, 4}, 6, -4}}))
                   .into_node();
  layout_tree(*panel, {1200, 800}, {});
  std::vector<double> fresh, cached;
  for (int i = 0; i < 20; ++i) {
    PaintCache cache;
    for (auto* out : {&fresh, &cached}) {
      QElapsedTimer t;
      t.start();
      QPainter painter(&image);
      paint_tree(painter, *panel, cache);
      painter.end();
      out->push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
  }
  std::printf("760 x 400 panel shadow:     uncached median %.3f ms, cached %.3f ms\n", percentile(fresh, 0.5),
              percentile(cached, 0.5));
  return 0;
}

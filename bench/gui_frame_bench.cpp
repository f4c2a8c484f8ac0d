// Frame benchmark: builds, lays out and paints the gallery (with its 5,000-row list) into a raster image
// of 1200 x 800 logical pixels, at one and at two device pixels per logical pixel, many times, and
// prints the median and other percentiles of the whole frame and of its phases; then a resize sweep
// (every frame at another window size, as while the user drags a window edge) with the bytes the paint
// cache holds, and the cost of one large shadow. Not a test: run it by hand on a quiet machine.
//
//   gui_frame_bench [frames] [case]     case: 1x, 2x, resize-1x, resize-2x or shadow (all when left out)
//   gui_frame_bench 0 start             an empty window on the display (through gui::App, which picks the
//                                       surface), the time from main to its first frame and the memory
//                                       resident then; bench/first_frame.sh runs it on Xvfb
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gui/app.h"
#include "gui/gallery/common.h"
#include "gui/gallery/page.h"
#include "gui/layout.h"
#include "gui/paint.h"
#include "gui/window.h"

namespace {

using namespace vornacle::gui;

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

double ms_since(const QElapsedTimer& t) {
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

QImage surface(Size size, int scale) {
  QImage image(static_cast<int>(size.width) * scale, static_cast<int>(size.height) * scale,
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  return image;
}

double mib(std::size_t bytes) {
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The same frames again and again: the steady state of a window that redraws for hover or scrolling.
void steady_frames(int frames, int scale) {
  gallery::Page page;
  Window window({1200, 800});
  window.set_render([&page](Window& w) { return page.render(w); });
  page.list_scroll.scroll_to_item(2500);
  QImage image = surface(window.size(), scale);
  std::vector<double> total, layout, paint;
  for (int i = 0; i < frames + 10; ++i) {
    QElapsedTimer t;
    t.start();
    window.layout_frame();
    const double a = ms_since(t);
    // As the window's surface does: cleared only where the frame leaves pixels unpainted.
    if (!window.paints_every_pixel()) image.fill(Qt::transparent);
    QPainter painter(&image);
    window.paint(painter);
    painter.end();
    const double b = ms_since(t);
    if (i < 10) continue;  // warm-up: fonts, glyph and shadow caches
    layout.push_back(a);
    paint.push_back(b - a);
    total.push_back(b);
  }
  std::printf("gallery at %dx: %d frames (1200 x 800 logical, raster, %zu list rows built per frame)\n",
              scale, frames, page.rows_built);
  std::printf("  build + layout + hit areas: median %.3f ms, p90 %.3f ms\n", percentile(layout, 0.5),
              percentile(layout, 0.9));
  std::printf("  paint:                      median %.3f ms, p90 %.3f ms\n", percentile(paint, 0.5),
              percentile(paint, 0.9));
  std::printf("  whole frame:                median %.3f ms, p90 %.3f ms, max %.3f ms\n",
              percentile(total, 0.5), percentile(total, 0.9), percentile(total, 1.0));
}

// A window edge dragged from 960 x 580 to 1600 x 1000: every frame has a size of its own, so the
// panel's shadow, the list and the wrapped texts all meet new sizes.
void resize_sweep(int scale) {
  gallery::Page page;
  Window window({960, 580});
  window.set_render([&page](Window& w) { return page.render(w); });
  page.list_scroll.scroll_to_item(2500);
  std::vector<double> total;
  std::size_t peak = 0;
  const int steps = 80;
  for (int i = 0; i <= steps; ++i) {
    const Size size{960.0f + 8.0f * static_cast<float>(i), 580.0f + 5.25f * static_cast<float>(i)};
    window.resize({std::round(size.width), std::round(size.height)});
    QImage image = surface(window.size(), scale);
    image.fill(Qt::transparent);
    QElapsedTimer t;
    t.start();
    window.layout_frame();
    QPainter painter(&image);
    window.paint(painter);
    painter.end();
    total.push_back(ms_since(t));
    peak = std::max(peak, window.paint_cache().bytes);
  }
  std::printf("resize sweep at %dx: %d frames from 960 x 580 to 1600 x 1000\n", scale, steps + 1);
  std::printf(
      "  whole frame: median %.3f ms, p90 %.3f ms, max %.3f ms; paint cache %.1f MiB at the end, "
      "%.1f MiB at most (%zu entries)\n",
      percentile(total, 0.5), percentile(total, 0.9), percentile(total, 1.0), mib(window.paint_cache().bytes),
      mib(peak), window.paint_cache().entries.size());
}

// A large panel with a two-layer shadow: blurred (no cache) against taken from the cache.
void panel_shadow() {
  QImage image = surface({1200, 800}, 1);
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
      out->push_back(ms_since(t));
    }
  }
  std::printf("760 x 400 panel shadow: uncached median %.3f ms, cached %.3f ms\n", percentile(fresh, 0.5),
              percentile(cached, 0.5));
}

// The resident set of this process in KiB, from /proc (0 where there is none).
long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

// An empty window opened as the program opens its own: from main to the end of its first frame.
int first_frame(int argc, char** argv, const QElapsedTimer& since_main) {
  App app(argc, argv);
  double frame_ms = -1;
  const OpenResult opened = app.open_window({{1200, 800}, true, std::nullopt, "start"}, [&](Window&) {
    return [&](Window&) -> AnyElement {
      if (frame_ms < 0) {
        // The first frame's tree is being built; it is painted and shown before the event loop turns.
        QTimer::singleShot(0, [&] {
          frame_ms = ms_since(since_main);
          std::printf("surface=%s first_frame_ms=%.1f resident_mib=%.1f\n",
                      app.surface() == Surface::OpenGL ? "opengl" : "raster", frame_ms,
                      static_cast<double>(resident_kib()) / 1024.0);
          app.quit(0);
        });
        frame_ms = 0;
      }
      return div().size_full();
    };
  });
  if (!opened.handle) {
    std::fprintf(stderr, "gui_frame_bench: the window did not open\n");
    return 1;
  }
  return app.run();
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer since_main;
  since_main.start();
  if (argc > 2 && std::string(argv[2]) == "start") return first_frame(argc, argv, since_main);
  gallery::prepare_headless();
  QApplication app(argc, argv);
  gallery::load_fonts();
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  const std::string only = argc > 2 ? argv[2] : "";
  auto run = [&only](const char* name) { return only.empty() || only == name; };
  if (run("1x")) steady_frames(frames, 1);
  if (run("2x")) steady_frames(frames, 2);
  if (run("resize-1x")) resize_sweep(1);
  if (run("resize-2x")) resize_sweep(2);
  if (run("shadow")) panel_shadow();
  return 0;
}

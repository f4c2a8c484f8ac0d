// Frame benchmark of the main window's results layout: the real render of the main view with 5,000 and
// 100,000 results (rows rebuilt, grouped and counted every frame), laid out and painted into a
// 1200 x 800 raster image at 1x and 2x. Prints the median and the 90th percentile of whole frames and
// of their two phases. Not a test: run it by hand on a quiet machine.
//
//   ui_frame_bench [frames]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/text.h"
#include "gui/window.h"
#include "ui/gallery/screens.h"

namespace {

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

void run_case(std::size_t results, float scale, int frames, const vornacle::ui::gallery::Fixture& fixture) {
  using namespace vornacle;
  const auto view = ui::gallery::results_view(results, false, fixture);
  gui::Window window({1200, 800});
  window.set_root_view(view);
  // The middle of the list, with the pointer over a row, as while a user browses it.
  window.layout_frame();
  view->list_scroll.scroll_to_item(view->rows.size() / 2);
  window.layout_frame();
  window.mouse_move({300, 300});
  QImage image(static_cast<int>(std::ceil(1200 * scale)), static_cast<int>(std::ceil(800 * scale)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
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
    if (i < 10) continue;  // warm-up: fonts, text widths, glyph and shadow caches
    layout.push_back(a);
    paint.push_back(b - a);
    total.push_back(b);
  }
  std::printf(
      "%7zu results at %gx: frame median %6.2f ms, p90 %6.2f ms  (render + layout median %6.2f ms, "
      "paint median %6.2f ms)\n",
      results, static_cast<double>(scale), percentile(total, 0.5), percentile(total, 0.9),
      percentile(layout, 0.5), percentile(paint, 0.5));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vornacle;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (const std::string failed = gui::load_embedded_fonts(); !failed.empty()) {
    std::fprintf(stderr, "could not load bundled fonts: %s\n", failed.c_str());
  }
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  const ui::gallery::Fixture fixture;
  std::printf("results layout, 1200 x 800, raster, %d frames per case\n", frames);
  for (const std::size_t results : {std::size_t{5000}, std::size_t{100000}}) {
    for (const float scale : {1.0f, 2.0f}) run_case(results, scale, frames, fixture);
  }
  return 0;
}

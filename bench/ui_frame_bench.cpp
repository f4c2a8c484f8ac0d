// Frame benchmark of the main window's results layout: the real render of the main view with 5,000 and
// 100,000 results (rows rebuilt, grouped and counted every frame), laid out and painted into a
// 1200 x 800 raster image at 1x and 2x. Prints the median and the 90th percentile of whole frames and
// of their two phases. Not a test: run it by hand on a quiet machine.
//
//   ui_frame_bench [frames] [filters]     ("filters": only the filter cases)
//   ui_frame_bench [frames] kept          only the kept-path cases: frames of the results and of the
//                                         settings page, and the tick taking 100,000 results, with no, a
//                                         few and ten thousand kept paths ("kept-frames": the frames only)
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

#include "gui/paint.h"
#include "gui/text.h"
#include "gui/window.h"
#include "scanner/scan.h"
#include "ui/core/model/chip.h"
#include "ui/gallery/screens.h"
#include "ui/gallery/settings_screens.h"

namespace {

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// A 1200 x 800 raster image at `scale` device pixels per logical pixel.
QImage frame_image(float scale) {
  QImage image(static_cast<int>(std::ceil(1200 * scale)), static_cast<int>(std::ceil(800 * scale)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  return image;
}

// `count` kept folders beside the results' projects (in the same folder, none of them holding a
// result), so that the kept test walks down to the projects' folder for every item.
std::vector<std::filesystem::path> kept_paths(std::size_t count,
                                              const vornacle::ui::gallery::Fixture& fixture) {
  std::vector<std::filesystem::path> kept;
  for (std::size_t i = 0; i < count; ++i)
    kept.push_back(fixture.home() / "code" / ("kept-" + std::to_string(i)));
  return kept;
}

void keep(vornacle::ui::Vornacle& view, std::vector<std::filesystem::path> kept) {
  view.settings.keep = std::move(kept);
  view.keep_changed();
}

void run_case(std::size_t results, float scale, int frames, const vornacle::ui::gallery::Fixture& fixture,
              std::size_t kept = 0) {
  using namespace vornacle;
  const auto view = ui::gallery::results_view(results, false, fixture);
  if (kept > 0) keep(*view, kept_paths(kept, fixture));
  gui::Window window({1200, 800});
  window.set_root_view(view);
  // The middle of the list, with the pointer over a row, as while a user browses it.
  window.layout_frame();
  view->list_scroll.scroll_to_item(view->rows.size() / 2);
  window.layout_frame();
  window.mouse_move({300, 300});
  QImage image = frame_image(scale);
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
      "%7zu results at %gx%s: frame median %6.2f ms, p90 %6.2f ms  (render + layout median %6.2f ms, "
      "paint median %6.2f ms)\n",
      results, static_cast<double>(scale),
      kept > 0 ? (", " + std::to_string(kept) + " kept paths").c_str() : "", percentile(total, 0.5),
      percentile(total, 0.9), percentile(layout, 0.5), percentile(paint, 0.5));
}

// Whole frames (render, layout, paint) at `scale` after `step` changes the view, as the filters change it.
template <class Step>
std::vector<double> filter_frames(vornacle::ui::Vornacle& view, vornacle::gui::Window& window, float scale,
                                  int frames, Step step) {
  QImage image = frame_image(scale);
  std::vector<double> total;
  for (int i = 0; i < frames + 10; ++i) {
    step(view, i);
    QElapsedTimer t;
    t.start();
    window.layout_frame();
    image.fill(Qt::transparent);
    QPainter painter(&image);
    window.paint(painter);
    painter.end();
    if (i >= 10) total.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  return total;
}

// One whole frame, unmeasured.
void draw_once(vornacle::gui::Window& window) {
  QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
  window.layout_frame();
  QPainter painter(&image);
  window.paint(painter);
}

void print(const char* what, const std::vector<double>& frames) {
  std::printf("%-62s frame median %6.2f ms, p90 %6.2f ms\n", what, percentile(frames, 0.5),
              percentile(frames, 0.9));
}

// The filters over `results` results spread over one project for every 20 of them (5,000 for 100,000)
// at `scale`: typing one character into the open palette (suggestions rebuilt and counted every frame),
// the palette open with nothing typed, and committing a chip (rows rebuilt).
void run_filters(std::size_t results, float scale, int frames,
                 const vornacle::ui::gallery::Fixture& fixture) {
  using namespace vornacle;
  const auto view = ui::gallery::results_view(results, false, fixture);
  const std::size_t projects = std::max<std::size_t>(1, results / 20);
  for (std::size_t i = 0; i < view->results.size(); ++i) {
    scanner::ScanItem& item = view->results[i].item;
    if (scanner::is_shared_kind(item.kind)) continue;
    item.path = fixture.home() / "code" / ("project-" + std::to_string(i % projects)) / item.label;
  }
  gui::Window window({1200, 800});
  window.set_root_view(view);
  window.layout_frame();
  view->palette.palette_open = true;
  char what[96];
  const auto title = [&](const char* action) {
    std::snprintf(what, sizeof what, "%zu results at %gx, %s", results, static_cast<double>(scale), action);
    return what;
  };
  print(title("typing one character (\"n\" / \"no\")"),
        filter_frames(*view, window, scale, frames, [](ui::Vornacle& v, int i) {
          v.palette.query = i % 2 == 0 ? "n" : "no";
          v.palette.highlighted = 0;
        }));
  print(title("typing one character (\"2\" / \"2g\")"),
        filter_frames(*view, window, scale, frames, [](ui::Vornacle& v, int i) {
          v.palette.query = i % 2 == 0 ? "2" : "2g";
          v.palette.highlighted = 0;
        }));
  print(title("palette open, nothing typed"),
        filter_frames(*view, window, scale, frames, [](ui::Vornacle& v, int) { v.palette.query.clear(); }));
  view->palette.palette_open = false;
  view->palette.query.clear();
  std::vector<ui::FilterChip> text(1), size_and_language(2), other_size(2);
  text[0].value = ui::FilterChip::Text{"node"};
  size_and_language[0].value = ui::FilterChip::Size{1ull << 20};
  size_and_language[1].value = ui::FilterChip::Language{"Rust"};
  other_size[0].value = ui::FilterChip::Size{2ull << 20};
  other_size[1].value = ui::FilterChip::Language{"Rust"};
  print(title("committing a text chip (\"node\")"),
        filter_frames(*view, window, scale, frames, [&](ui::Vornacle& v, int i) {
          v.palette.chips = i % 2 == 0 ? text : std::vector<ui::FilterChip>();
        }));
  print(title("committing a size chip and a language chip"),
        filter_frames(*view, window, scale, frames, [&](ui::Vornacle& v, int i) {
          v.palette.chips = i % 2 == 0 ? size_and_language : other_size;
        }));
  if (results != 100000 || scale != 1.0f) return;
  // The panel's height follows the number of suggestions (82 px for one, up to 380 px). Each line is
  // the first frame at a new height: its paint-cache misses are what that frame had to draw afresh
  // (a shadow blurred again would show here; rounded boxes of a new width show as one miss each).
  view->palette.chips.clear();
  view->palette.palette_open = true;
  for (const char* query : {"ledger", "2gb", "node", "s", "o", "", "e"}) {
    const std::uint64_t before = window.paint_cache().misses;
    view->palette.query = query;
    draw_once(window);
    const std::size_t n = view->palette.suggestions.size();
    std::printf(
        "palette with %5zu suggestions (list %3.0f px high): %llu paint-cache misses in its first frame\n", n,
        n == 0 ? 96.0 : std::min(62.0 * static_cast<double>(n) + 20, 380.0),
        static_cast<unsigned long long>(window.paint_cache().misses - before));
  }
}

// One tick that takes `results` new items from the scan, as the window's tick takes a scan's output,
// with `kept` kept paths: the kept test of each arriving item, the sort and the search keys. The
// gallery's results are 6 shared items in 14, whose kept test also reads the canonical form of their
// path from the disk; with `projects_only` the shared ones are left out, as in a real scan, where
// they are a few dozen.
void run_tick(std::size_t results, std::size_t kept, const vornacle::ui::gallery::Fixture& fixture,
              bool projects_only = false) {
  using namespace vornacle;
  std::vector<double> times;
  std::size_t taken = 0;
  for (int round = 0; round < 5; ++round) {
    const auto view = ui::gallery::results_view(results, false, fixture);
    gui::Window window({1200, 800});
    window.set_root_view(view);
    std::vector<scanner::ScanItem> items;
    for (ui::ResultRow& row : view->results) {
      if (!projects_only || !scanner::is_shared_kind(row.item.kind)) items.push_back(std::move(row.item));
    }
    taken = items.size();
    view->results.clear();
    keep(*view, kept_paths(kept, fixture));
    const scanner::ScanHandle scan{std::make_shared<scanner::SharedScanState>(),
                                   std::make_shared<scanner::CancelFlag>(false)};
    scan.state->state.items = std::move(items);
    view->scan = scan;
    view->scanning = true;
    QElapsedTimer t;
    t.start();
    view->tick(window);
    times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  std::printf("tick taking %zu %s with %5zu kept paths: median of 5 %8.1f ms\n", taken,
              projects_only ? "project items" : "results", kept, percentile(times, 0.5));
}

// The settings page scrolled to its lists of folders and kept paths, with `kept` kept paths, at 1x.
void run_settings(std::size_t kept, int frames, const vornacle::ui::gallery::Fixture& fixture) {
  using namespace vornacle;
  const auto view = ui::gallery::settings_view("settings-where", false, fixture);
  std::vector<std::filesystem::path> paths;
  for (std::size_t i = 0; i < kept; ++i)
    paths.push_back(fixture.home() / "code" / ("project-" + std::to_string(i)));
  keep(*view, std::move(paths));
  gui::Window window({1200, 800});
  window.set_root_view(view);
  window.layout_frame();
  if (const auto page = window.bounds_of("auto-scroll"), target = window.bounds_of("add-folder");
      page && target)
    window.scroll_wheel({page->x + page->width / 2, page->y + 40}, target->y - page->y - 80);
  char what[96];
  std::snprintf(what, sizeof what, "settings page with %zu kept paths at 1x", kept);
  print(what, filter_frames(*view, window, 1.0f, frames, [](ui::Vornacle&, int) {}));
}

void run_kept(int frames, const vornacle::ui::gallery::Fixture& fixture, bool frames_only) {
  // The frames first: the ticks leave the heap with many freed rows behind.
  for (const std::size_t kept : {std::size_t{3}, std::size_t{10000}})
    run_case(100000, 1.0f, frames, fixture, kept);
  for (const std::size_t kept : {std::size_t{3}, std::size_t{10}, std::size_t{10000}})
    run_settings(kept, frames, fixture);
  if (frames_only) return;
  for (const std::size_t kept : {std::size_t{0}, std::size_t{3}, std::size_t{1000}, std::size_t{10000}})
    run_tick(100000, kept, fixture);
  for (const std::size_t kept : {std::size_t{0}, std::size_t{10000}}) run_tick(100000, kept, fixture, true);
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
  const bool only_filters = argc > 2 && std::string(argv[2]) == "filters";
  const ui::gallery::Fixture fixture;
  if (argc > 2 && std::string(argv[2]).starts_with("kept")) {
    run_kept(frames, fixture, std::string(argv[2]) == "kept-frames");
    return 0;
  }
  std::printf("results layout, 1200 x 800, raster, %d frames per case\n", frames);
  if (!only_filters) {
    for (const std::size_t results : {std::size_t{5000}, std::size_t{100000}}) {
      for (const float scale : {1.0f, 2.0f}) run_case(results, scale, frames, fixture);
    }
  }
  for (const std::size_t results : {std::size_t{100000}, std::size_t{5000}}) {
    for (const float scale : {1.0f, 2.0f}) run_filters(results, scale, frames, fixture);
  }
  return 0;
}

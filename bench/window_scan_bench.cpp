// Scans one folder the way the window does and prints how long it took:
//   window_scan_bench FOLDER
// Opens the real main window (Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise) with the
// folder as its start folder, and waits until the main view's tick has taken the whole scan.
// Output: items=N seconds=S
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "gui/app.h"
#include "gui/text.h"
#include "ui/core/app.h"
#include "ui/core/vornacle.h"

int main(int argc, char** argv) {
  using namespace vornacle;
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_scan_bench FOLDER\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::filesystem::path folder = argv[1];
  int qt_argc = 1;
  gui::App app(qt_argc, argv);
  (void)gui::load_embedded_fonts();
  const auto start = std::chrono::steady_clock::now();
  ui::open_main_window(app, {folder}, false);
  std::shared_ptr<ui::Vornacle> view;
  if (const ui::MainWindow* main_window = app.global<ui::MainWindow>(); main_window && main_window->handle) {
    (void)main_window->handle->update([&](gui::Window& window) { view = window.root_view<ui::Vornacle>(); });
  }
  if (!view) {
    std::fprintf(stderr, "window_scan_bench: the window did not open\n");
    return 1;
  }
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (view->scanning) return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("items=%zu seconds=%.3f\n", view->results.size(), elapsed.count());
    app.quit(0);
  });
  poll.start(1);
  return app.run();
}

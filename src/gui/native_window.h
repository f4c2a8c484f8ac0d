#pragma once
// Inside the framework: an open window of the application, its frame on the surface the application
// chose.
#include <QPointer>
#include <QWidget>

#include "gui/app.h"
#include "gui/surface_widget.h"
#include "gui/window.h"

namespace vornacle::gui {

// The first size and position of a window, clamped to the screen it opens on (see place_window). The
// frame's margins are known once the native window exists, which is made here for that.
void place_first(QWidget& widget, const WindowOptions& options);

class NativeWindow {
 public:
  NativeWindow(App& app, const WindowOptions& options) : app_(app) {
    auto closed = [this] { app_.window_closed(this); };
    QWidget* widget = nullptr;
    if (app.surface() == Surface::OpenGL) {
      widget = new GlSurface(frame_, closed);
    } else {
      widget = new RasterSurface(frame_, closed);
    }
    widget->setWindowTitle(QString::fromStdString(options.title));
    place_first(*widget, options);
    widget_ = widget;
    frame_.resize({static_cast<float>(widget->width()), static_cast<float>(widget->height())});
    frame_.set_frame_hook([w = QPointer<QWidget>(widget_)] {
      if (w) w->update();
    });
    frame_.set_appearance_source([&app] { return app.appearance(); });
    // The application's key bindings come before any element's listener, whatever holds the focus.
    frame_.set_key_hook([&app](const KeyEvent& e) { return app.handle_key_binding(e); });
  }
  ~NativeWindow() { delete widget_.data(); }
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  Window& frame() { return frame_; }
  QWidget* widget() const { return widget_.data(); }

 private:
  App& app_;
  Window frame_;
  QPointer<QWidget> widget_;
};

}  // namespace vornacle::gui

#include "gui/native_window.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWindow>
#include <functional>
#include <optional>
#include <string>

#include "gui/placement.h"

namespace vornacle::gui {

void place_first(QWidget& widget, const WindowOptions& options) {
  Rect available;
  FrameMargins frame;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    available = {static_cast<float>(area.x()), static_cast<float>(area.y()), static_cast<float>(area.width()),
                 static_cast<float>(area.height())};
    widget.winId();
    if (const QWindow* native = widget.windowHandle()) {
      const QMargins m = native->frameMargins();
      frame = {static_cast<float>(m.top()), static_cast<float>(m.right()), static_cast<float>(m.bottom()),
               static_cast<float>(m.left())};
    }
  }
  const Placement placement =
      place_window(options.size, options.minimum_size, options.centred, available, frame);
  widget.resize(static_cast<int>(placement.size.width), static_cast<int>(placement.size.height));
  if (placement.minimum) {
    widget.setMinimumSize(static_cast<int>(placement.minimum->width),
                          static_cast<int>(placement.minimum->height));
  }
  // A top-level widget's position is its frame's.
  if (placement.frame_position) {
    widget.move(static_cast<int>(placement.frame_position->x), static_cast<int>(placement.frame_position->y));
  }
}

// ---- WindowHandle

std::optional<std::string> WindowHandle::update(const std::function<void(Window&)>& step) const {
  const auto w = window_.lock();
  if (!w) return std::string("window not found");
  step(w->frame());
  return std::nullopt;
}

bool WindowHandle::activate() const {
  const auto w = window_.lock();
  if (!w || w->widget() == nullptr) return false;
  w->widget()->show();
  w->widget()->raise();
  w->widget()->activateWindow();
  return true;
}

bool WindowHandle::close() const {
  const auto w = window_.lock();
  if (!w || w->widget() == nullptr) return false;
  w->widget()->close();
  return true;
}

}  // namespace vornacle::gui

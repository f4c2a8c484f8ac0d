#pragma once
// Inside the framework: the widgets that show a window's frames on the raster engine or on OpenGL.
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QPainter>
#include <QStyleHints>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include "gui/keys.h"
#include "gui/qt_input.h"
#include "gui/window.h"

namespace vornacle::gui {

// The widget that shows a window's frames and turns Qt's input into the frame's. `Base` is QWidget
// (the raster engine) or QOpenGLWidget; both paint through the same QPainter code.
template <class Base>
class SurfaceWidget : public Base {
 public:
  SurfaceWidget(Window& frame, std::function<void()> on_close)
      : frame_(frame), on_close_(std::move(on_close)) {
    this->setMouseTracking(true);
    this->setFocusPolicy(Qt::StrongFocus);
    this->setAttribute(Qt::WA_OpaquePaintEvent);
    if constexpr (std::is_same_v<Base, QOpenGLWidget>) {
      QSurfaceFormat format = QSurfaceFormat::defaultFormat();
      format.setSamples(4);
      this->setFormat(format);
    }
  }

 protected:
  void draw() {
    frame_.resize({static_cast<float>(this->width()), static_cast<float>(this->height())});
    frame_.layout_frame();
    QPainter painter(this);
    // A full-frame fill costs as much as the rest of a simple frame at 2x: only where the frame itself
    // leaves pixels unpainted.
    if (!frame_.paints_every_pixel())
      painter.fillRect(QRectF(0, 0, this->width(), this->height()), Qt::black);
    frame_.paint(painter);
    this->setCursor(qt_cursor(frame_.cursor()));
  }
  void paintEvent(QPaintEvent* event) override {
    if constexpr (std::is_same_v<Base, QOpenGLWidget>) {
      Base::paintEvent(event);
    } else {
      (void)event;
      draw();
    }
  }
  void paintGLImpl() { draw(); }
  void resizeEvent(QResizeEvent* event) override {
    Base::resizeEvent(event);
    frame_.resize({static_cast<float>(this->width()), static_cast<float>(this->height())});
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    frame_.mouse_move(point(e));
    this->setCursor(qt_cursor(frame_.cursor()));
  }
  void leaveEvent(QEvent* e) override {
    frame_.mouse_leave();
    Base::leaveEvent(e);
  }
  void mousePressEvent(QMouseEvent* e) override { press(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { press(e); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    frame_.mouse_up(point(e), button_from_qt(e->button()), modifiers_from_qt(e->modifiers()), clicks_);
  }
  void wheelEvent(QWheelEvent* e) override {
    // A notch of the wheel is 120 units; it scrolls three lines of about 16 px.
    const float dy = !e->pixelDelta().isNull() ? static_cast<float>(-e->pixelDelta().y())
                                               : static_cast<float>(-e->angleDelta().y()) / 120.0f * 48.0f;
    frame_.scroll_wheel({static_cast<float>(e->position().x()), static_cast<float>(e->position().y())}, dy);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (const auto k = key_event_from_qt(*e)) frame_.key_down(*k);
  }
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key like any other
  void closeEvent(QCloseEvent* e) override {
    Base::closeEvent(e);
    if (on_close_) QTimer::singleShot(0, this, [cb = on_close_] { cb(); });
  }

 private:
  static Point point(QMouseEvent* e) {
    return {static_cast<float>(e->position().x()), static_cast<float>(e->position().y())};
  }
  void press(QMouseEvent* e) {
    const Point p = point(e);
    const bool again = last_press_.isValid() &&
                       last_press_.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                       e->button() == last_button_ && std::abs(p.x - last_point_.x) <= 4 &&
                       std::abs(p.y - last_point_.y) <= 4;
    clicks_ = again ? clicks_ + 1 : 1;
    last_press_.start();
    last_button_ = e->button();
    last_point_ = p;
    frame_.mouse_down(p, button_from_qt(e->button()), modifiers_from_qt(e->modifiers()), clicks_);
  }

  Window& frame_;
  std::function<void()> on_close_;
  QElapsedTimer last_press_;
  Qt::MouseButton last_button_ = Qt::NoButton;
  Point last_point_;
  int clicks_ = 1;
};

class RasterSurface : public SurfaceWidget<QWidget> {
 public:
  using SurfaceWidget<QWidget>::SurfaceWidget;
};

class GlSurface : public SurfaceWidget<QOpenGLWidget> {
 public:
  using SurfaceWidget<QOpenGLWidget>::SurfaceWidget;

 protected:
  void paintGL() override { paintGLImpl(); }
};

}  // namespace vornacle::gui

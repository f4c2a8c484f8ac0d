#include "gui/app.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "gui/placement.h"
#include "gui/services.h"

namespace vornacle::gui {

namespace {

App* g_app = nullptr;

Modifiers modifiers_from_qt(Qt::KeyboardModifiers m) {
  Modifiers out;
  out.control = m.testFlag(Qt::ControlModifier);
  out.alt = m.testFlag(Qt::AltModifier);
  out.shift = m.testFlag(Qt::ShiftModifier);
  out.platform = m.testFlag(Qt::MetaModifier);
  return out;
}

struct NamedKey {
  int key;
  const char* name;
};

// Keys that have a name rather than a character.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Return, "enter"},  {Qt::Key_Enter, "enter"},   {Qt::Key_Escape, "escape"},
    {Qt::Key_Tab, "tab"},       {Qt::Key_Backtab, "tab"},   {Qt::Key_Backspace, "backspace"},
    {Qt::Key_Delete, "delete"}, {Qt::Key_Up, "up"},         {Qt::Key_Down, "down"},
    {Qt::Key_Left, "left"},     {Qt::Key_Right, "right"},   {Qt::Key_Home, "home"},
    {Qt::Key_End, "end"},       {Qt::Key_PageUp, "pageup"}, {Qt::Key_PageDown, "pagedown"},
    {Qt::Key_Space, "space"},   {Qt::Key_Insert, "insert"},
};

Qt::CursorShape qt_cursor(Cursor c) {
  switch (c) {
    case Cursor::PointingHand:
      return Qt::PointingHandCursor;
    case Cursor::IBeam:
      return Qt::IBeamCursor;
    case Cursor::Default:
      break;
  }
  return Qt::ArrowCursor;
}

MouseButton button_from_qt(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      return MouseButton::Left;
  }
}

// Turns "the application became active" into a re-open when no window shows.
class StateWatch : public QObject {
 public:
  explicit StateWatch(App& app) : app_(app) {
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState state) {
                       if (state != Qt::ApplicationActive) return;
                       for (const WindowHandle& w : app_.windows()) {
                         bool visible = false;
                         (void)w.update([&](Window& frame) {
                           QWidget* widget = app_.widget_of(frame);
                           visible = widget != nullptr && widget->isVisible();
                         });
                         if (visible) return;
                       }
                       app_.reopen();
                     });
  }

 private:
  App& app_;
};

}  // namespace

std::optional<KeyEvent> key_event_from_qt(const QKeyEvent& event) {
  const int key = event.key();
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_unknown:
      return std::nullopt;
    default:
      break;
  }
  KeyEvent out;
  out.modifiers = modifiers_from_qt(event.modifiers());
  out.repeat = event.isAutoRepeat();
  for (const NamedKey& k : kNamedKeys) {
    if (k.key == key) out.key = k.name;
  }
  if (out.key.empty() && key >= Qt::Key_F1 && key <= Qt::Key_F12)
    out.key = "f" + std::to_string(key - Qt::Key_F1 + 1);
  if (out.key.empty()) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
      out.key = std::string(1, static_cast<char>('a' + (key - Qt::Key_A)));
    } else if (key > 0 && key < 0x110000) {
      const auto code = static_cast<char32_t>(key);
      out.key = QString::fromUcs4(&code, 1).toLower().toStdString();
    }
  }
  // Printable text only: nothing typed under Ctrl, Alt or the Windows key, and no control characters.
  if (!out.modifiers.control && !out.modifiers.alt && !out.modifiers.platform) {
    const QString text = event.text();
    bool printable = !text.isEmpty();
    for (QChar c : text) printable = printable && c.isPrint();
    if (printable) out.text = text.toStdString();
  }
  return out;
}

std::optional<Keystroke> Keystroke::parse(std::string_view text) {
  Keystroke k;
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t start = 0;
  while (true) {
    const std::size_t dash = lower.find('-', start);
    // A trailing "-" is the minus key itself ("ctrl--").
    if (dash == std::string::npos || dash + 1 == lower.size()) {
      k.key = lower.substr(start);
      break;
    }
    const std::string part = lower.substr(start, dash - start);
    if (part == "ctrl" || part == "control") {
      k.modifiers.control = true;
    } else if (part == "alt") {
      k.modifiers.alt = true;
    } else if (part == "shift") {
      k.modifiers.shift = true;
    } else if (part == "cmd" || part == "super" || part == "win" || part == "meta") {
      k.modifiers.platform = true;
    } else {
      return std::nullopt;
    }
    start = dash + 1;
  }
  if (k.key.empty()) return std::nullopt;
  return k;
}

bool Keystroke::matches(const KeyEvent& e) const {
  if (e.key != key) return false;
  if (e.modifiers.alt != modifiers.alt || e.modifiers.shift != modifiers.shift) return false;
  if (modifiers.control) return e.modifiers.secondary();
  if (modifiers.platform) return e.modifiers.platform && !e.modifiers.control;
  return !e.modifiers.control && !e.modifiers.platform;
}

// ---- Timer

Timer::Timer(Timer&& o) noexcept : timer_(std::exchange(o.timer_, nullptr)), alive_(std::move(o.alive_)) {}
Timer& Timer::operator=(Timer&& o) noexcept {
  if (this != &o) {
    stop();
    timer_ = std::exchange(o.timer_, nullptr);
    alive_ = std::move(o.alive_);
  }
  return *this;
}
Timer::~Timer() {
  stop();
}
void Timer::stop() {
  if (timer_ != nullptr && alive_ && *alive_) {
    *alive_ = false;
    timer_->stop();
    timer_->deleteLater();
  }
  timer_ = nullptr;
}
bool Timer::active() const {
  return timer_ != nullptr && alive_ && *alive_ && timer_->isActive();
}
std::chrono::milliseconds Timer::interval() const {
  return timer_ != nullptr && alive_ && *alive_ ? std::chrono::milliseconds(timer_->interval())
                                                : std::chrono::milliseconds(0);
}
bool Timer::repeating() const {
  return timer_ != nullptr && alive_ && *alive_ && !timer_->isSingleShot();
}

// ---- Surfaces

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

// The first size and position of a window, clamped to the screen it opens on (see place_window). The
// frame's margins are known once the native window exists, which is made here for that.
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

// ---- The surface choice

namespace {

// The renderer of a plain context (no multisampling: the cheapest context the driver makes), or none
// when no context can be made and used.
std::optional<std::string> default_renderer() {
  QOpenGLContext context;
  if (!context.create()) return std::nullopt;
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  std::string renderer = text != nullptr ? text : "";
  context.doneCurrent();
  return renderer;
}

// Renderers that draw on the processor (Mesa's, and the one Windows falls back to without a display
// driver): the raster engine draws the same frames for less, where a multisampled OpenGL surface
// costs a slow first frame and about 135 MiB more.
constexpr std::string_view SOFTWARE_RENDERERS[] = {"llvmpipe", "softpipe", "Microsoft Basic Render Driver"};

}  // namespace

bool is_software_renderer(std::string_view renderer) {
  return std::any_of(std::begin(SOFTWARE_RENDERERS), std::end(SOFTWARE_RENDERERS),
                     [&](std::string_view name) { return renderer.find(name) != std::string_view::npos; });
}

// ---- App

App::App(int& argc, char** argv) {
  if (QApplication::instance() == nullptr) owned_app_ = std::make_unique<QApplication>(argc, argv);
  context_ = new QObject();
  g_app = this;

  const QByteArray wanted = qgetenv("VORNACLE_SURFACE");
  const QString platform = QGuiApplication::platformName();
  // Without a display adapter there is no hardware renderer to find, and loading OpenGL to learn that
  // (a software renderer's libraries) would cost the first frame more than its whole drawing.
  if (wanted != "raster" && platform != "offscreen" && platform != "minimal" && has_graphics_adapter()) {
    const std::optional<std::string> renderer = default_renderer();
    if (renderer && !is_software_renderer(*renderer)) surface_ = Surface::OpenGL;
  }
  if (wanted == "opengl" && surface_ == Surface::Raster) {
    QOpenGLContext probe;
    if (probe.create()) surface_ = Surface::OpenGL;
  }
  appearance_watch_ = watch_appearance(*this);
  state_watch_ = std::make_unique<StateWatch>(*this);
}

void App::set_name(const std::string& name) {
  const QString text = QString::fromStdString(name);
  QCoreApplication::setApplicationName(text);
  QGuiApplication::setApplicationDisplayName(text);
}

App::~App() {
  windows_.clear();
  state_watch_.reset();
  appearance_watch_.reset();
  delete context_;
  if (g_app == this) g_app = nullptr;
}

App* App::current() {
  return g_app;
}

void App::reopen() {
  for (const auto& handler : std::vector(reopen_handlers_)) handler(*this);
}

int App::run() {
  // A quit asked for before the loop runs ends it at once.
  if (quitting_) return exit_code_;
  running_ = true;
  const int code = QApplication::exec();
  running_ = false;
  return code;
}

void App::quit(int code) {
  quitting_ = true;
  exit_code_ = code;
  if (running_) QCoreApplication::exit(code);
}

void App::set_quit_on_last_window_closed(bool quit) {
  QGuiApplication::setQuitOnLastWindowClosed(quit);
}

void App::on_action(std::string name, std::function<void(DispatchPhase, App&)> listener) {
  actions_[std::move(name)].push_back(std::move(listener));
}

bool App::bind_key(std::string_view keystroke, std::string action) {
  const auto k = Keystroke::parse(keystroke);
  if (!k) return false;
  bindings_.emplace_back(*k, std::move(action));
  return true;
}

bool App::dispatch_action(const std::string& name) {
  auto it = actions_.find(name);
  if (it == actions_.end() || it->second.empty()) return false;
  const auto listeners = it->second;  // a listener may register others
  for (const auto& l : listeners) l(DispatchPhase::Capture, *this);
  for (const auto& l : listeners) l(DispatchPhase::Bubble, *this);
  return true;
}

bool App::handle_key_binding(const KeyEvent& event) {
  for (const auto& [stroke, action] : bindings_) {
    if (stroke.matches(event)) return dispatch_action(action);
  }
  return false;
}

void App::post(std::function<void()> step) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  QMetaObject::invokeMethod(app, std::move(step), Qt::QueuedConnection);
}

Timer App::start_timer(std::chrono::milliseconds period, bool repeat, std::function<void()> tick) {
  auto* timer = new QTimer(context_);
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(static_cast<int>(period.count()));
  timer->setSingleShot(!repeat);
  Timer handle(timer);
  handle.alive_ = std::make_shared<bool>(true);
  // The application deletes its timers when it goes; a handle kept past that (by a view that something
  // else still holds at exit) must not touch the deleted timer.
  QObject::connect(timer, &QObject::destroyed, [alive = handle.alive_] { *alive = false; });
  QObject::connect(timer, &QTimer::timeout, context_,
                   [tick = std::move(tick), alive = handle.alive_, timer, repeat] {
                     if (!*alive) return;
                     if (!repeat) {
                       *alive = false;
                       timer->deleteLater();
                     }
                     tick();
                   });
  timer->start();
  return handle;
}

OpenResult App::open_window(const WindowOptions& options,
                            const std::function<Window::RenderFn(Window&)>& build) {
  if (quitting_) return {std::nullopt, "app is quitting"};
  auto window = std::make_shared<NativeWindow>(*this, options);
  Window::RenderFn render = build(window->frame());
  if (render) window->frame().set_render(std::move(render));
  windows_.push_back(window);
  window->widget()->show();
  window->frame().request_frame();
  return {WindowHandle(window), {}};
}

std::vector<WindowHandle> App::windows() const {
  std::vector<WindowHandle> out;
  for (const auto& w : windows_) out.push_back(WindowHandle(w));
  return out;
}

QWidget* App::widget_of(const Window& window) const {
  for (const auto& w : windows_) {
    if (&w->frame() == &window) return w->widget();
  }
  return nullptr;
}

void App::activate() {
  for (const auto& w : windows_) {
    QWidget* widget = w->widget();
    if (widget == nullptr || !widget->isVisible()) continue;
    widget->raise();
    widget->activateWindow();
    return;
  }
}

void App::window_closed(NativeWindow* window) {
  auto it =
      std::find_if(windows_.begin(), windows_.end(), [window](const auto& w) { return w.get() == window; });
  if (it == windows_.end()) return;
  const std::shared_ptr<NativeWindow> keep = *it;  // the view may outlive the call, not the window
  windows_.erase(it);
  for (const auto& observer : std::vector(closed_observers_)) observer(*this);
}

void App::set_appearance(Appearance appearance) {
  if (appearance == appearance_) return;
  appearance_ = appearance;
  for (const auto& w : windows_) w->frame().request_frame();
  for (const auto& observer : appearance_observers_) observer(appearance);
}

}  // namespace vornacle::gui

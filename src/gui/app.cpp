/*
 * Runs the application on top of Qt: one App adopts or creates the QApplication, owns the open
 * windows and carries out actions, key bindings, timers and quitting. Open windows live in
 * `windows_` as shared pointers, while callers hold only weak handles, so a window leaves the
 * application through `window_closed`. Keystrokes lead through `bindings_` to an action name, and
 * from there to that name's listeners. Several callback lists are copied before they are called,
 * so a callback may register another one.
 */
#include "gui/app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/native_window.h"

namespace vornacle::gui {

namespace {

App* g_app = nullptr;

// Turns "the application became active" into a re-open when no window shows.
class StateWatch : public QObject {
 public:
  explicit StateWatch(App& app) : app_(app) {
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState state) {
                       // Only activation with no visible window counts as a re-open; a window that
                       // has closed leaves `visible` false and the search goes on.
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

App::App(int& argc, char** argv) {
  if (QApplication::instance() == nullptr) owned_app_ = std::make_unique<QApplication>(argc, argv);
  // Parent of every timer from `start_timer`, so deleting it in the destructor deletes those still
  // left.
  context_ = new QObject();
  g_app = this;

  surface_ = choose_surface();
  appearance_watch_ = watch_appearance(*this);
  state_watch_ = std::make_unique<StateWatch>(*this);
}

void App::set_name(const std::string& name) {
  const QString text = QString::fromStdString(name);
  QCoreApplication::setApplicationName(text);
  QGuiApplication::setApplicationDisplayName(text);
}

App::~App() {
  // Windows go first, while the QApplication still exists: `owned_app_` is the first member
  // declared and so is destroyed last, after this body.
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

// Before `run`, this only records the code: `quit(3)` makes a later `run()` return 3 without
// entering the loop.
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
  // With listeners A and B the calls are A, B in capture, then A, B in bubble. One added meanwhile
  // waits for the next dispatch.
  const auto listeners = it->second;  // a listener may register others
  for (const auto& l : listeners) l(DispatchPhase::Capture, *this);
  for (const auto& l : listeners) l(DispatchPhase::Bubble, *this);
  return true;
}

bool App::handle_key_binding(const KeyEvent& event) {
  for (const auto& [stroke, action] : bindings_) {
    // The first matching binding in order of registration decides; if its action has no listeners
    // the result is false and later bindings are not tried.
    if (stroke.matches(event)) return dispatch_action(action);
  }
  return false;
}

void App::post(std::function<void()> step) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // Queued even when called on the UI thread, so `step` never runs inside `post` itself.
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
                       // Deferred because the timer is still emitting its signal, and deleting it
                       // here would also destroy this running lambda and its `tick`.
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
  // The window is not in `windows_` yet, so `windows()` and `widget_of` do not find it while
  // `build` runs.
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
  // Removed before the observers run, so `windows()` no longer lists it for them; a second call
  // for the same window returns above without notifying anyone.
  windows_.erase(it);
  for (const auto& observer : std::vector(closed_observers_)) observer(*this);
}

void App::set_appearance(Appearance appearance) {
  if (appearance == appearance_) return;
  // Stored before the observers run, so `appearance()` already gives them the new value.
  appearance_ = appearance;
  for (const auto& w : windows_) w->frame().request_frame();
  for (const auto& observer : appearance_observers_) observer(appearance);
}

}  // namespace vornacle::gui

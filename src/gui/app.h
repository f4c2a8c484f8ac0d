#pragma once
// The application: run loop, quit, windows with their surfaces, actions and key bindings, the menu,
// values kept by type, UI-thread tasks and timers, background work, and the system's appearance.
//
// Everything here runs on the UI thread except `post` and the body of `background`, which may be
// called or run from any thread.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gui/keys.h"
#include "gui/surface.h"
#include "gui/timer.h"
#include "gui/window.h"

class QApplication;
class QObject;
class QWidget;

namespace vornacle::gui {

class App;
class NativeWindow;

struct WindowOptions {
  Size size{1200, 800};
  bool centred = true;
  std::optional<Size> minimum_size;
  std::string title;
};

// A handle of an open window that fails cleanly once the window is gone.
class WindowHandle {
 public:
  WindowHandle() = default;
  [[nodiscard]] bool alive() const { return !window_.expired(); }
  // Runs `step` on the window; "window not found" when it has closed.
  [[nodiscard]] std::optional<std::string> update(const std::function<void(Window&)>& step) const;
  // Shows the window and brings it to the front; false when it has closed.
  bool activate() const;
  // Closes the window; false when it has closed already.
  bool close() const;
  friend bool operator==(const WindowHandle& a, const WindowHandle& b) {
    return !a.window_.owner_before(b.window_) && !b.window_.owner_before(a.window_);
  }

 private:
  friend class App;
  explicit WindowHandle(std::weak_ptr<NativeWindow> w) : window_(std::move(w)) {}
  std::weak_ptr<NativeWindow> window_;
};

// A window handle, or why the window did not open.
struct OpenResult {
  std::optional<WindowHandle> handle;
  std::string error;
};

// One item of the application menu: a label and the action it dispatches.
struct MenuItem {
  std::string label;
  std::string action;
};
struct Menu {
  std::string name;
  std::vector<MenuItem> items;
};

class App {
 public:
  // Makes the QApplication (or adopts the one that exists) and registers nothing else.
  App(int& argc, char** argv);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The application of this process, or nullptr.
  [[nodiscard]] static App* current();

  // The name the desktop shows for the program: the tray host's item title, notifications' sender,
  // window groups.
  void set_name(const std::string& name);

  // Runs the event loop until `quit`; returns the exit code. Runs once: after a quit it returns at once.
  int run();
  void quit(int code = 0);
  [[nodiscard]] bool quitting() const { return quitting_; }
  // Whether closing the last window ends the run (Qt's default is yes).
  void set_quit_on_last_window_closed(bool quit);
  // Called when the application is brought to the front while it shows no window (started again from
  // the desktop, or activated from a tray or dock).
  void on_reopen(std::function<void(App&)> handler) { reopen_handlers_.push_back(std::move(handler)); }
  // Runs the re-open handlers.
  void reopen();
  // Called after any window of the application has closed.
  void on_window_closed(std::function<void(App&)> observer) {
    closed_observers_.push_back(std::move(observer));
  }

  // Actions: one listener per action name, called with the phase of the dispatch (capture, then bubble).
  void on_action(std::string name, std::function<void(DispatchPhase, App&)> listener);
  // Binds a keystroke ("ctrl-q") to an action, in every window whatever holds the focus.
  bool bind_key(std::string_view keystroke, std::string action);
  // Runs the action's listeners; false when it has none.
  bool dispatch_action(const std::string& name);
  void set_menus(std::vector<Menu> menus) { menus_ = std::move(menus); }
  [[nodiscard]] const std::vector<Menu>& menus() const { return menus_; }
  // The key bindings' dispatch for one key press; true when a binding took it.
  bool handle_key_binding(const KeyEvent& event);

  // Values kept by type for the life of the application.
  template <class T>
  void set_global(T value) {
    globals_[std::type_index(typeid(T))] = std::make_shared<T>(std::move(value));
  }
  template <class T>
  [[nodiscard]] T* global() {
    auto it = globals_.find(std::type_index(typeid(T)));
    return it == globals_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Runs `step` on the UI thread at the next turn of the event loop; may be called from any thread.
  static void post(std::function<void()> step);
  // Calls `tick` after `period`, once or every period.
  [[nodiscard]] Timer start_timer(std::chrono::milliseconds period, bool repeat, std::function<void()> tick);
  // Runs `work` on a thread of its own and hands its result to `done` on the UI thread.
  template <class R>
  static void background(std::function<R()> work, std::function<void(R)> done) {
    std::thread([work = std::move(work), done = std::move(done)]() mutable {
      auto result = std::make_shared<R>(work());
      post([result, done = std::move(done)] { done(std::move(*result)); });
    }).detach();
  }

  // Opens a window whose frames `build` renders ("app is quitting" while the application shuts down).
  OpenResult open_window(const WindowOptions& options, const std::function<Window::RenderFn(Window&)>& build);
  // Opens a window whose root view `build` makes; the view's `render(Window&)` draws every frame and the
  // window owns the view (`Window::root_view<V>()` finds it again).
  template <class V>
  OpenResult open_window_with_view(const WindowOptions& options,
                                   const std::function<std::shared_ptr<V>(Window&)>& build) {
    return open_window(options, [&build](Window& w) -> Window::RenderFn {
      w.set_root_view(build(w));
      return nullptr;  // the root view renders
    });
  }
  [[nodiscard]] std::vector<WindowHandle> windows() const;
  // The widget that shows `window`, for dialogs that need a parent; nullptr when unknown.
  [[nodiscard]] QWidget* widget_of(const Window& window) const;
  // Brings the application to the front.
  void activate();

  // The system's appearance, cached; refreshed when the system reports a change.
  [[nodiscard]] Appearance appearance() const { return appearance_; }
  void set_appearance(Appearance appearance);
  void on_appearance_changed(std::function<void(Appearance)> observer) {
    appearance_observers_.push_back(std::move(observer));
  }

  // The surface chosen at start: OpenGL with 4x multisampling when the machine has a display adapter
  // (has_graphics_adapter) and a plain context's renderer is no software renderer (and
  // VORNACLE_SURFACE is not "raster"; "opengl" takes it whenever a context can be made), the raster
  // engine otherwise.
  [[nodiscard]] Surface surface() const { return surface_; }

 private:
  friend class NativeWindow;
  void window_closed(NativeWindow* window);

  std::unique_ptr<QApplication> owned_app_;
  QObject* context_ = nullptr;
  bool quitting_ = false;
  bool running_ = false;
  int exit_code_ = 0;
  Surface surface_ = Surface::Raster;
  Appearance appearance_ = Appearance::Light;
  std::vector<std::shared_ptr<NativeWindow>> windows_;
  std::vector<std::function<void(App&)>> closed_observers_;
  std::vector<std::function<void(App&)>> reopen_handlers_;
  std::unique_ptr<QObject> state_watch_;
  std::vector<std::function<void(Appearance)>> appearance_observers_;
  std::unordered_map<std::string, std::vector<std::function<void(DispatchPhase, App&)>>> actions_;
  std::vector<std::pair<Keystroke, std::string>> bindings_;
  std::vector<Menu> menus_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> globals_;
  std::unique_ptr<QObject> appearance_watch_;
};

// Starts watching the system's light or dark appearance for `app` (the desktop portal's colour scheme
// over D-Bus on Linux with the palette's lightness as fallback; the AppsUseLightTheme registry value on
// Windows). Returns the watcher, which the application keeps.
std::unique_ptr<QObject> watch_appearance(App& app);

}  // namespace vornacle::gui

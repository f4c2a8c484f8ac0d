// The application object on Qt's offscreen platform: windows and their handles, frames on demand,
// key bindings, tasks, timers, background work, values by type, and the appearance.
#include "gui/app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "gui/services.h"
#include "support/event_loop.h"

namespace vornacle::gui {
namespace {

using test_support::spin_until;

using namespace std::chrono_literals;

// Gives each test an application of its own. The app is declared last, so the argument count and
// the null-terminated argument array exist before it and outlive it; Qt's application classes need
// both to stay valid for their whole life.
class AppTest : public testing::Test {
 protected:
  int argc = 1;
  char name[8] = "tests";
  char* argv[2] = {name, nullptr};
  App app{argc, argv};
};

// The renderer of a plain context on this display, as the driver names it; empty without one.
std::string renderer_here() {
  QOpenGLContext context;
  QOffscreenSurface surface;
  if (!context.create()) return {};
  // The surface takes the format the context really got, since makeCurrent needs the two to be
  // compatible.
  surface.setFormat(context.format());
  surface.create();
  if (!context.makeCurrent(&surface)) return {};
  const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  // glGetString may return null, which must not reach the std::string constructor. The text is
  // copied while the context is still current.
  std::string renderer = text != nullptr ? text : "";
  context.doneCurrent();
  return renderer;
}

// The order of the cases matters: the offscreen platform expects Raster even if the variable asks
// for OpenGL, and a request for OpenGL is looked at before the adapter is.
TEST_F(AppTest, ChoosesItsSurfaceOnceAtStart) {
  const QByteArray wanted = qgetenv("VORNACLE_SURFACE");
  if (QGuiApplication::platformName() == "offscreen") {
    EXPECT_EQ(app.surface(), Surface::Raster) << "no display, no OpenGL";
  } else if (wanted == "opengl") {
    // Asking for OpenGL is not enough: where no context can be created, Raster is still the right
    // answer.
    QOpenGLContext probe;
    EXPECT_EQ(app.surface(), probe.create() ? Surface::OpenGL : Surface::Raster) << "asked for OpenGL";
  } else if (!has_graphics_adapter()) {
    EXPECT_EQ(app.surface(), Surface::Raster) << "no display adapter, only software renderers";
  } else if (wanted != "raster") {
    const std::string renderer = renderer_here();
    // An empty name means no usable context. It needs its own test here because
    // is_software_renderer is false for an empty string.
    EXPECT_EQ(app.surface(),
              renderer.empty() || is_software_renderer(renderer) ? Surface::Raster : Surface::OpenGL)
        << "renderer: " << renderer;
  }
  EXPECT_EQ(App::current(), &app);
}

TEST(SoftwareRenderer, NamesTheRenderersThatDrawOnTheProcessor) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // Some rows are there to trap a loose match. The AMD name contains "LLVM" without being
  // llvmpipe, and the D3D12 name holds the basic driver's name in the middle, so comparing only
  // the start of the text would miss it.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Microsoft Basic Render Driver", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6800 XT (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_software_renderer(c.renderer), c.software) << c.renderer;
}

TEST_F(AppTest, TimersKeepTheExactPeriodsAskedFor) {
  int ticks = 0;
  Timer tick = app.start_timer(120ms, true, [&] { ++ticks; });
  Timer poll = app.start_timer(250ms, true, [] {});
  // Far too long to fire during the test, so only its state is checked: active after the start,
  // inactive after the stop.
  Timer later = app.start_timer(900s, false, [] {});
  EXPECT_EQ(tick.interval(), 120ms);
  EXPECT_TRUE(tick.repeating());
  EXPECT_EQ(poll.interval(), 250ms);
  EXPECT_EQ(later.interval(), 900s);
  EXPECT_FALSE(later.repeating());
  EXPECT_TRUE(later.active());
  later.stop();
  EXPECT_FALSE(later.active());

  bool fired = false;
  // Even a delay of zero needs the event loop to deliver the tick, which spin_until runs while it
  // waits.
  Timer once = app.start_timer(0ms, false, [&] { fired = true; });
  EXPECT_TRUE(spin_until([&] { return fired; }));
  EXPECT_FALSE(once.active()) << "a one-shot timer ends after its tick";
  EXPECT_TRUE(spin_until([&] { return ticks >= 2; })) << "a repeating timer keeps ticking";
  tick.stop();
  const int stopped_at = ticks;
  // The condition is never true, so this just runs the event loop for 300 ms. That is two and a
  // half periods of 120 ms: a timer still running would have raised the count.
  spin_until([] { return false; }, 300ms);
  EXPECT_EQ(ticks, stopped_at);
}

TEST_F(AppTest, PostedStepsAndBackgroundResultsRunOnTheUiThread) {
  QThread* ui = QThread::currentThread();
  std::atomic<bool> posted_on_ui{false};
  std::atomic<bool> posted{false};
  std::thread worker([&] {
    App::post([&] {
      // The thread check is stored before the flag that ends the wait, so the test can't read it
      // too early.
      posted_on_ui = QThread::currentThread() == ui;
      posted = true;
    });
  });
  // The UI thread is blocked here and runs no events, so this returns only because post does not
  // wait for its step to run.
  worker.join();
  EXPECT_TRUE(spin_until([&] { return posted.load(); }));
  EXPECT_TRUE(posted_on_ui);

  std::atomic<bool> worked_off_ui{false};
  std::optional<int> result;
  bool done_on_ui = false;
  App::background<int>(
      [&] {
        worked_off_ui = QThread::currentThread() != ui;
        return 42;
      },
      [&](int r) {
        // Plain variables are enough for the result, unlike the atomic written by the work step:
        // this callback runs on the thread that waits. Both are set in one call, so the wait can't
        // end between them.
        result = r;
        done_on_ui = QThread::currentThread() == ui;
      });
  EXPECT_TRUE(spin_until([&] { return result.has_value(); }));
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(worked_off_ui);
  EXPECT_TRUE(done_on_ui);
}

TEST_F(AppTest, BecomingActiveWithoutAWindowReopens) {
  int reopened = 0;
  app.on_reopen([&](App&) { ++reopened; });
  // No window was opened, and the handler is expected to have run by the time the call returns:
  // the event loop is not run before the check.
  app.reopen();
  EXPECT_EQ(reopened, 1);
}

TEST_F(AppTest, ValuesAreKeptByType) {
  struct MainWindowSlot {
    int value;
  };
  // Null stands for no value of this type; the type itself is the key, even one local to this
  // function.
  EXPECT_EQ(app.global<MainWindowSlot>(), nullptr);
  app.set_global(MainWindowSlot{7});
  ASSERT_NE(app.global<MainWindowSlot>(), nullptr);
  EXPECT_EQ(app.global<MainWindowSlot>()->value, 7);
  // A second value of the same type replaces the first, so 7 becomes 8.
  app.set_global(MainWindowSlot{8});
  EXPECT_EQ(app.global<MainWindowSlot>()->value, 8);
}

TEST_F(AppTest, WindowsOpenDrawOnDemandAndFailCleanlyOnceClosed) {
  int renders = 0;
  WindowOptions options;
  options.size = {640, 480};
  options.minimum_size = Size{320, 200};
  options.title = "Vornacle";
  const OpenResult opened = app.open_window(options, [&](Window&) {
    return [&](Window&) -> AnyElement {
      ++renders;
      return div().id("root").size_full().bg(rgb(0x1e1e2e));
    };
  });
  ASSERT_TRUE(opened.handle) << opened.error;
  const WindowHandle handle = *opened.handle;
  QWidget* widget = nullptr;
  // update returns an error text or nothing, so an empty result is the success and the assertion
  // is on false.
  ASSERT_FALSE(handle.update([&](Window& w) { widget = app.widget_of(w); }));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->windowTitle(), QString("Vornacle"));
  EXPECT_EQ(widget->minimumSize(), QSize(320, 200));
  EXPECT_EQ(widget->size(), QSize(640, 480));
  EXPECT_TRUE(spin_until([&] { return renders >= 1; })) << "the first frame is drawn";

  // Several requests make one frame.
  spin_until([] { return false; }, 50ms);
  // The 50 ms before this let frames still due from the opening run, so that the count is at rest
  // when it is taken.
  const int before = renders;
  ASSERT_FALSE(handle.update([](Window& w) {
    w.request_frame();
    w.request_frame();
    w.request_frame();
  }));
  spin_until([&] { return renders > before; });
  // The wait above ends at the first new frame. Another 100 ms give a second or third one the time
  // to show up, which would make the count more than one higher.
  spin_until([] { return false; }, 100ms);
  EXPECT_EQ(renders, before + 1);

  int closed = 0;
  // The app has to go on without a window here: the handle is still checked after the close, and
  // quitting is tested separately at the end.
  app.set_quit_on_last_window_closed(false);
  app.on_window_closed([&](App&) { ++closed; });
  EXPECT_TRUE(handle.close());
  EXPECT_TRUE(spin_until([&] { return closed == 1; }));
  EXPECT_FALSE(handle.alive());
  // A handle may outlive its window. The call then returns this text instead of failing hard.
  EXPECT_EQ(handle.update([](Window&) {}), std::optional<std::string>("window not found"));
  EXPECT_FALSE(handle.activate());
  EXPECT_TRUE(app.windows().empty());

  app.quit();
  // The same options worked before, so the refusal comes from the quit alone; there is no handle,
  // and the reason is in the error.
  const OpenResult refused =
      app.open_window(options, [](Window&) { return [](Window&) { return AnyElement(div()); }; });
  EXPECT_FALSE(refused.handle);
  EXPECT_EQ(refused.error, "app is quitting");
}

struct MainView {
  int frames = 0;
  AnyElement render(Window&) {
    ++frames;
    return div().id("root").size_full();
  }
};
// No window holds a view of this type; it serves to show that a lookup by the wrong type gives
// null.
struct OtherView {};

TEST_F(AppTest, AWindowOwnsItsRootViewAndFindsItByType) {
  // A weak pointer watches the view without keeping it alive. Once the builder has returned, the
  // window's side holds the only strong reference, so expiry shows that the window let go of it.
  std::weak_ptr<MainView> weak;
  const OpenResult opened = app.open_window_with_view<MainView>({}, [&](Window&) {
    auto view = std::make_shared<MainView>();
    weak = view;
    return view;
  });
  ASSERT_TRUE(opened.handle);
  bool found = false;
  ASSERT_FALSE(opened.handle->update([&](Window& w) {
    found = w.root_view<MainView>() != nullptr;
    EXPECT_EQ(w.root_view<OtherView>(), nullptr) << "a root view of another type is not found";
    // Runs a frame at once instead of waiting for the event loop, so the view has been rendered at
    // least once when its counter is read.
    w.layout_frame();
  }));
  EXPECT_TRUE(found);
  EXPECT_GE(weak.lock()->frames, 1);
  app.set_quit_on_last_window_closed(false);
  (void)opened.handle->close();
  EXPECT_TRUE(spin_until([&] { return weak.expired(); })) << "the view goes with its window";
}

TEST_F(AppTest, CtrlQReachesItsActionWhateverHoldsTheFocus) {
  int quits = 0;
  std::vector<DispatchPhase> phases;
  app.on_action("vornacle::Quit", [&](DispatchPhase phase, App&) {
    phases.push_back(phase);
    // One key press calls the handler twice, on the way down (Capture) and on the way up (Bubble).
    // Counting only the second makes one press count as one quit.
    if (phase == DispatchPhase::Bubble) ++quits;
  });
  ASSERT_TRUE(app.bind_key("ctrl-q", "vornacle::Quit"));
  app.set_menus({{"Vornacle", {{"Quit Vornacle", "vornacle::Quit"}}}});
  int keys_seen = 0;
  FocusHandle inner;
  const OpenResult opened = app.open_window({}, [&](Window& w) {
    // The focus goes to the inner element while the key listener sits on its parent, so a key that
    // is not taken by a binding reaches the listener from the focused child.
    inner.focus(w);
    return [&](Window&) -> AnyElement {
      return div()
          .size_full()
          .on_key_down([&](const KeyEvent&, Window&) { ++keys_seen; })
          .child(div().id("field").track_focus(inner).w(px(10)).h(px(10)));
    };
  });
  ASSERT_TRUE(opened.handle);
  QWidget* widget = nullptr;
  (void)opened.handle->update([&](Window& w) {
    widget = app.widget_of(w);
    // Lays out the elements before the first key is sent, so that the focused field and the
    // listener are in place.
    w.layout_frame();
  });
  ASSERT_NE(widget, nullptr);
  // With Ctrl held, the text of Q is the control character 0x11 and not a letter, so the binding
  // has to go by the key. sendEvent delivers at once, and the counts can be read right after it.
  QKeyEvent ctrl_q(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, "\x11");
  QCoreApplication::sendEvent(widget, &ctrl_q);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(phases, (std::vector<DispatchPhase>{DispatchPhase::Capture, DispatchPhase::Bubble}));
  QKeyEvent meta_q(QEvent::KeyPress, Qt::Key_Q, Qt::MetaModifier, "q");
  QCoreApplication::sendEvent(widget, &meta_q);
  EXPECT_EQ(quits, 2) << "the Windows key counts as Ctrl";
  EXPECT_EQ(keys_seen, 0) << "a bound key is not also typed";
  // The same key without a modifier matches no binding: it leaves the quits at 2 and is the first
  // one the listener sees.
  QKeyEvent plain_q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
  QCoreApplication::sendEvent(widget, &plain_q);
  EXPECT_EQ(quits, 2);
  EXPECT_EQ(keys_seen, 1);

  // The menu item dispatches the same action.
  ASSERT_EQ(app.menus().size(), 1u);
  EXPECT_TRUE(app.dispatch_action(app.menus()[0].items[0].action));
  EXPECT_EQ(quits, 3);
  // An action without a handler is reported as false.
  EXPECT_FALSE(app.dispatch_action("nothing"));
  (void)opened.handle->close();
}

TEST(Keys, QtKeyEventsBecomeNamedKeysWithPrintableText) {
  struct Row {
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
    const char* want_key;
    const char* want_text;
    Modifiers want_mods;
  };
  // The key name stays lower case and Shift shows only in the text: Shift+A gives key "a" with
  // text "A". Control characters such as 0x06 for Ctrl+F are dropped from the text, and so is the
  // plain "f" typed with the Windows key. Space is the one key here with a spelled-out name that
  // keeps its text.
  const Row rows[] = {
      {Qt::Key_A, Qt::NoModifier, "a", "a", "a", {}},
      {Qt::Key_A, Qt::ShiftModifier, "A", "a", "A", {.shift = true}},
      {Qt::Key_F, Qt::ControlModifier, "\x06", "f", "", {.control = true}},
      {Qt::Key_F, Qt::MetaModifier, "f", "f", "", {.platform = true}},
      {Qt::Key_Return, Qt::NoModifier, "\r", "enter", "", {}},
      {Qt::Key_Return, Qt::ControlModifier, "\r", "enter", "", {.control = true}},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", "escape", "", {}},
      {Qt::Key_Backspace, Qt::NoModifier, "\b", "backspace", "", {}},
      {Qt::Key_Up, Qt::NoModifier, "", "up", "", {}},
      {Qt::Key_Space, Qt::NoModifier, " ", "space", " ", {}},
      {Qt::Key_2, Qt::NoModifier, "2", "2", "2", {}},
      {Qt::Key_F5, Qt::NoModifier, "", "f5", "", {}},
  };
  for (const Row& r : rows) {
    const QKeyEvent e(QEvent::KeyPress, r.key, r.mods, QString::fromLatin1(r.text));
    const auto k = key_event_from_qt(e);
    ASSERT_TRUE(k) << r.want_key;
    EXPECT_EQ(k->key, r.want_key);
    EXPECT_EQ(k->text, r.want_text) << r.want_key;
    EXPECT_EQ(k->modifiers, r.want_mods) << r.want_key;
  }
  // Pressing a modifier alone gives no key event at all.
  EXPECT_FALSE(key_event_from_qt(QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier)));
  // 0xdc is the Unicode number of this letter, which Qt uses as its key code. The text must come
  // out as UTF-8, where the letter takes two bytes.
  const QKeyEvent umlaut(QEvent::KeyPress, 0xdc, Qt::ShiftModifier, QString::fromUtf8("Ü"));
  EXPECT_EQ(key_event_from_qt(umlaut)->text, "Ü");
}

TEST(Keys, KeystrokesParseAndMatch) {
  const auto ctrl_q = Keystroke::parse("ctrl-q");
  ASSERT_TRUE(ctrl_q);
  EXPECT_TRUE(ctrl_q->matches({"q", "", {.control = true}, false}));
  EXPECT_TRUE(ctrl_q->matches({"q", "", {.platform = true}, false}));
  EXPECT_FALSE(ctrl_q->matches({"q", "q", {}, false}));
  // Modifiers must match exactly: an extra Shift is enough to refuse the key. The one freedom is
  // that the platform key may stand in for Ctrl.
  EXPECT_FALSE(ctrl_q->matches({"q", "", {.control = true, .shift = true}, false}));
  EXPECT_FALSE(ctrl_q->matches({"w", "", {.control = true}, false}));
  // The hyphen is both the separator and a key, so "ctrl--" has to be read as Ctrl and "-", not as
  // Ctrl and an empty name.
  const auto minus = Keystroke::parse("ctrl--");
  ASSERT_TRUE(minus);
  EXPECT_EQ(minus->key, "-");
  EXPECT_TRUE(Keystroke::parse("shift-alt-f4"));
  // An unknown modifier refuses the whole text instead of being skipped.
  EXPECT_FALSE(Keystroke::parse("hyper-q"));
  EXPECT_FALSE(Keystroke::parse(""));
}

TEST_F(AppTest, AppearanceIsCachedAndAChangeRedrawsEveryWindow) {
  std::vector<Appearance> seen;
  app.on_appearance_changed([&](Appearance a) { seen.push_back(a); });
  const Appearance start = app.appearance();
  const OpenResult opened =
      app.open_window({}, [](Window&) { return [](Window&) { return AnyElement(div()); }; });
  ASSERT_TRUE(opened.handle);
  (void)opened.handle->update([&](Window& w) {
    w.layout_frame();
    EXPECT_EQ(w.appearance(), start);
  });
  // The starting appearance depends on the system, so the test switches to the opposite one; a
  // fixed choice might be no change at all.
  const Appearance other = start == Appearance::Dark ? Appearance::Light : Appearance::Dark;
  app.set_appearance(other);
  (void)opened.handle->update([&](Window& w) {
    // The event loop has not run since the change, so the request is still waiting.
    EXPECT_TRUE(w.frame_requested());
    EXPECT_EQ(w.appearance(), other);
  });
  app.set_appearance(other);
  // The second call with the same value adds nothing, so the list holds one entry.
  EXPECT_EQ(seen, std::vector<Appearance>{other}) << "only a change is reported";
  (void)opened.handle->close();
}

}  // namespace
}  // namespace vornacle::gui

#include <QMouseEvent>
#include <QWheelEvent>

namespace vornacle::gui {
namespace {

TEST_F(AppTest, TheSurfaceTurnsQtInputIntoFrameInput) {
  std::vector<int> clicks;
  float offset_seen = 0;
  ScrollHandle scroll;
  // In the 300 by 200 window the button takes the top 40 pixels and the list the 160 below. A
  // pointer at (20, 20) is therefore on the button and one at (20, 100) on the list, whose 100
  // rows of 20 make 2000 pixels, more than enough to scroll.
  const OpenResult opened = app.open_window({{300, 200}, false, std::nullopt, "input"}, [&](Window&) {
    return [&](Window&) -> AnyElement {
      return div()
          .size_full()
          .flex_col()
          .child(div().id("button").h(px(40)).cursor_pointer().on_click(
              [&](const ClickEvent& e, Window&) { clicks.push_back(e.click_count); }))
          .child(uniform_list("lines", 100,
                              [](std::size_t first, std::size_t last, Window&) {
                                // The list asks for the rows from first up to but not including
                                // last, and the row number is part of the id to keep the ids
                                // distinct.
                                std::vector<AnyElement> rows;
                                for (std::size_t i = first; i < last; ++i)
                                  rows.emplace_back(div().id("row", i).h(px(20)));
                                return rows;
                              })
                     .track_scroll(scroll)
                     .flex_1()
                     .min_h(px(0)));
    };
  });
  ASSERT_TRUE(opened.handle);
  QWidget* widget = nullptr;
  (void)opened.handle->update([&](Window& w) {
    widget = app.widget_of(w);
    w.layout_frame();
  });
  ASSERT_NE(widget, nullptr);
  // In a Qt mouse event the single button is the one that changed and the set holds those still
  // down, so a release names the left button with an empty set.
  auto send_mouse = [&](QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, p, widget->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
  };
  send_mouse(QEvent::MouseMove, {20, 20}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
  send_mouse(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
  send_mouse(QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton, Qt::NoButton);
  // Qt sends a double-click event in place of the second press, so the surface has to treat it as
  // a press too. Otherwise the release after it would have nothing to complete and the second
  // click would be lost.
  send_mouse(QEvent::MouseButtonDblClick, {20, 20}, Qt::LeftButton, Qt::LeftButton);
  send_mouse(QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(clicks, (std::vector<int>{1, 2})) << "the second press soon after is a double click";
  send_mouse(QEvent::MouseMove, {20, 100}, Qt::NoButton, Qt::NoButton);
  // The pointer has left the button for the list, so the hand must not stay behind.
  EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);

  // One notch of the wheel down scrolls the list under the pointer.
  QWheelEvent wheel({20, 100}, widget->mapToGlobal(QPointF(20, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &wheel);
  offset_seen = scroll.offset();
  // A wheel delta of -120 is one standard notch towards the user. The sign turns round: the offset
  // grows as the content moves up, here to 48 pixels, or 2.4 rows.
  EXPECT_EQ(offset_seen, 48);
  (void)opened.handle->close();
}

}  // namespace
}  // namespace vornacle::gui

#include "gui/gallery/page.h"

namespace vornacle::gui {
namespace {

// Gives the share of pixels, from 0 to 1, in which red, green or blue differs by more than 48. A
// red of 100 against 148 still passes, against 149 it counts. Pictures of different sizes count as
// wholly different.
double share_differing(const QImage& a, const QImage& b) {
  // Both pictures are brought to one format without alpha, so that only the colours are compared.
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  if (x.size() != y.size()) return 1;
  long bad = 0;
  for (int r = 0; r < x.height(); ++r) {
    for (int c = 0; c < x.width(); ++c) {
      const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
      if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
          std::abs(qBlue(p) - qBlue(q)) > 48)
        ++bad;
    }
  }
  return static_cast<double>(bad) / (x.width() * x.height());
}

TEST_F(AppTest, TheWindowsSurfaceDrawsThePictureOfTheImage) {
  gallery::Page page;
  const OpenResult opened = app.open_window({{1200, 800}, false, std::nullopt, "gallery"}, [&](Window&) {
    return [&page](Window& w) { return page.render(w); };
  });
  ASSERT_TRUE(opened.handle);
  QWidget* widget = nullptr;
  (void)opened.handle->update([&](Window& w) { widget = app.widget_of(w); });
  ASSERT_NE(widget, nullptr);
  // Runs the event loop for a while so that the window can be shown and drawn before its picture
  // is taken.
  spin_until([] { return false; }, 100ms);
  const QImage shot = widget->grab().toImage();
  // The grab has to be as wide as the window was asked to be, one image pixel per unit; on a
  // scaled display the comparison would fail on size alone.
  ASSERT_EQ(shot.width(), 1200);

  // A second page, rendered into an image without a widget, gives the expected picture and shares
  // no state with the one on screen.
  gallery::Page same;
  Window window({1200, 800});
  window.set_render([&same](Window& w) { return same.render(w); });
  const QImage image = window.render_image();
  // Raster allows no pixel beyond the tolerance of 48. OpenGL may differ in 2 percent, which is
  // 19,200 of the 960,000 pixels.
  EXPECT_LE(share_differing(shot, image), app.surface() == Surface::OpenGL ? 0.02 : 0.0);
  (void)opened.handle->close();
}

}  // namespace
}  // namespace vornacle::gui

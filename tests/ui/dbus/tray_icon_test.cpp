// The real tray icon as a desktop's tray host sees it: a status-notifier item on the session bus (a
// private dbus-daemon with a stand-in host), its tooltip and icon, and its menu over dbusmenu, chosen
// from the bus as a click in the desktop's menu would. Runs on a virtual X display, where Qt offers the
// status-notifier tray; the offscreen platform has none.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "auto/settings.h"
#include "gui/app.h"
#include "gui/image.h"
#include "support/event_loop.h"
#include "support/fake_desktop.h"
#include "support/fake_tray_host.h"
#include "support/temp_tree.h"
#include "ui/core/tray.h"

namespace vornacle::ui {
namespace {

using namespace std::chrono_literals;

// A call from the stand-ins' connection, answered while this thread's event loop runs (the item is
// served from it).
QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                  const QString& member, const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
  message.setArguments(arguments);
  QDBusPendingCall pending = gui::test::fake_connection().asyncCall(message, 5000);
  (void)gui::test_support::spin_until([&] { return pending.isFinished(); }, 6s);
  return pending.reply();
}

QVariant plain(const QVariant& value) {
  return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

struct Pixmap {
  int width = 0;
  int height = 0;
  QByteArray argb;  // 32-bit ARGB, network byte order
};

// a(iiay)
std::vector<Pixmap> read_pixmaps(const QDBusArgument& argument) {
  std::vector<Pixmap> pixmaps;
  argument.beginArray();
  while (!argument.atEnd()) {
    Pixmap p;
    argument.beginStructure();
    argument >> p.width >> p.height >> p.argb;
    argument.endStructure();
    pixmaps.push_back(p);
  }
  argument.endArray();
  return pixmaps;
}

// (sa(iiay)ss): icon name, icon pixmaps, title, description.
struct ToolTip {
  QString title;
  QString text;
};
ToolTip read_tooltip(const QDBusArgument& argument) {
  ToolTip tip;
  QString icon_name;
  argument.beginStructure();
  argument >> icon_name;
  (void)read_pixmaps(argument);
  argument >> tip.title >> tip.text;
  argument.endStructure();
  return tip;
}

// One entry of a dbusmenu layout, (ia{sv}av), and the children of the root.
struct Entry {
  int id = 0;
  QVariantMap properties;
};
std::vector<Entry> read_children(const QDBusArgument& layout) {
  std::vector<Entry> children;
  int id = 0;
  QVariantMap properties;
  layout.beginStructure();
  layout >> id >> properties;
  layout.beginArray();
  while (!layout.atEnd()) {
    QDBusVariant child;
    layout >> child;
    const QDBusArgument entry = child.variant().value<QDBusArgument>();
    Entry e;
    entry.beginStructure();
    entry >> e.id >> e.properties;
    entry.endStructure();
    children.push_back(e);
  }
  layout.endArray();
  layout.endStructure();
  return children;
}

std::string describe(const Entry& e) {
  const QVariantMap& p = e.properties;
  if (p.value("type").toString() == "separator") return "---";
  std::string text = p.value("label").toString().toStdString();
  if (p.contains("enabled") && !p.value("enabled").toBool()) text += " [disabled]";
  if (p.value("toggle-type").toString() == "checkmark") {
    text += p.value("toggle-state").toInt() == 1 ? " [checked]" : " [unchecked]";
  }
  return text;
}

// The tray on a virtual X display, in a temporary home, with an application of its own.
class TrayIconOnTheBus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      GTEST_SKIP() << "the status-notifier tray needs a desktop platform (runs on a virtual X display)";
    }
    if (!gui::test::fake_connection().isConnected())
      GTEST_SKIP() << "no dbus-daemon for a private session bus";
  }
  static QString bus_address() { return QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")); }
  static std::unique_ptr<gui::App> make_app() {
    static int argc = 1;
    static char name[] = "ui_tray_tests";
    static char* argv[] = {name, nullptr};
    return std::make_unique<gui::App>(argc, argv);
  }

  test::TempTree tree;
  test::ScopedEnv home{"HOME", tree.folder("home").string()};
  test::ScopedEnv config{"XDG_CONFIG_HOME", tree.folder("config").string()};
  test::ScopedEnv surface{"VORNACLE_SURFACE", "raster"};  // no OpenGL probe: the test opens no window
};

// A tray host that holds its name and never answers: Qt's own check would hold the UI thread for the
// bus's default 25 s before the window's first frame. The tray is asked for off the UI thread, which
// goes on meanwhile, and there is no tray.
TEST_F(TrayIconOnTheBus, AHostThatNeverAnswersHoldsNeitherTheUiThreadNorTheStart) {
  gui::test::FakeTrayHost hung(bus_address(), gui::test::FakeTrayHost::Answers::No);
  ASSERT_TRUE(hung.running());
  const std::unique_ptr<gui::App> app = make_app();

  autoclean::Settings settings;
  settings.tray = true;
  std::optional<bool> built;
  bool ui_went_on = false;
  start_tray(*app, settings, [&](bool made) { built = made; });
  gui::App::post([&] { ui_went_on = !built.has_value(); });
  ASSERT_TRUE(gui::test_support::spin_until([&] { return built.has_value(); }, 20s));
  EXPECT_TRUE(ui_went_on) << "the UI thread ran while the host was being asked";
  EXPECT_FALSE(*built);
  EXPECT_EQ(gui::TrayIcon::current(), nullptr);
}

TEST_F(TrayIconOnTheBus, RegistersWithTheHostShowsTooltipIconAndMenuAndQuitsFromAClick) {
  gui::test::FakeTrayHost host(bus_address());
  ASSERT_TRUE(host.running());
  const std::unique_ptr<gui::App> owned = make_app();
  gui::App& app = *owned;

  autoclean::Settings settings;
  settings.tray = true;
  settings.disk_alerts = true;
  autoclean::save_settings(settings);
  std::optional<bool> started;
  start_tray(app, settings, [&](bool made) { started = made; });
  ASSERT_TRUE(gui::test_support::spin_until([&] { return started.has_value(); }, 10s));
  ASSERT_TRUE(*started);
  ASSERT_NE(gui::TrayIcon::current(), nullptr);
  ASSERT_TRUE(gui::test_support::spin_until([&] { return !host.items().isEmpty(); }, 5s));
  const QString item = host.items().front();

  // The item: our tooltip and the tray picture, and the path of its menu.
  const QDBusMessage all = call(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "GetAll",
                                {QStringLiteral("org.kde.StatusNotifierItem")});
  ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
  QVariantMap properties;
  all.arguments().value(0).value<QDBusArgument>() >> properties;
  EXPECT_EQ(read_tooltip(properties.value("ToolTip").value<QDBusArgument>()).title.toStdString(), "Vornacle");

  const auto pixels = gui::decode_png_rgba(gui::embedded_asset("tray.png"));
  ASSERT_TRUE(pixels);
  const std::vector<Pixmap> pixmaps = read_pixmaps(properties.value("IconPixmap").value<QDBusArgument>());
  // The icon goes through Qt's premultiplied pixmap, so colours are compared as they are drawn (scaled by
  // their alpha), to within the rounding of that trip.
  const auto same_as_tray_picture = [&](const Pixmap& p) {
    if (p.width != pixels->width || p.height != pixels->height ||
        p.argb.size() != qsizetype(pixels->bytes.size())) {
      return false;
    }
    for (std::size_t i = 0; i < pixels->bytes.size(); i += 4) {
      const auto* got = reinterpret_cast<const unsigned char*>(p.argb.constData()) + i;  // A R G B
      const std::uint8_t* want = &pixels->bytes[i];                                      // R G B A
      if (got[0] != want[3]) return false;
      for (int c = 0; c < 3; ++c) {
        if (std::abs(int(got[c + 1]) * want[3] - int(want[c]) * want[3]) > 255) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(std::any_of(pixmaps.begin(), pixmaps.end(), same_as_tray_picture))
      << pixmaps.size() << " pixmaps, none the tray picture at its own size";

  const QString menu_path = plain(properties.value("Menu")).value<QDBusObjectPath>().path();
  ASSERT_FALSE(menu_path.isEmpty());

  // The menu as the host draws it.
  const auto layout = [&] {
    const QDBusMessage reply =
        call(item, menu_path, "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return read_children(reply.arguments().value(1).value<QDBusArgument>());
  };
  const auto texts = [](const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(describe(e));
    return out;
  };
  std::vector<Entry> entries = layout();
  EXPECT_EQ(texts(entries),
            (std::vector<std::string>{"Open Vornacle", "Scan all drives", "---",
                                      "Checking free space\u2026 [disabled]",
                                      "Warn when a drive is almost full [checked]", "---", "Quit Vornacle"}));
  ASSERT_EQ(entries.size(), 7u);

  const auto click = [&](const Entry& e) {
    const QDBusMessage reply =
        call(item, menu_path, "com.canonical.dbusmenu", "Event",
             {e.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  };
  // The warn item flips in the menu and, at the loop's next pass, in the saved settings.
  click(entries[4]);
  ASSERT_TRUE(gui::test_support::spin_until([] { return !autoclean::load_settings().disk_alerts; }, 3s));
  EXPECT_EQ(describe(layout()[4]), "Warn when a drive is almost full [unchecked]");

  // Quit: the loop's next pass quits the application and removes the icon.
  click(entries[6]);
  ASSERT_TRUE(gui::test_support::spin_until(
      [&] { return app.quitting() && gui::TrayIcon::current() == nullptr; }, 3s));
  const QDBusMessage gone = call(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "GetAll",
                                 {QStringLiteral("org.kde.StatusNotifierItem")});
  EXPECT_EQ(gone.type(), QDBusMessage::ErrorMessage) << "the item has left the bus";
}

}  // namespace
}  // namespace vornacle::ui

// Desktop services on Linux: the Qt folder dialog, and the freedesktop.org D-Bus interfaces for the
// colour scheme (the desktop portal), the file manager and notifications; the device files of the
// display adapters.
#include <QAbstractItemView>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPalette>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "gui/app.h"
#include "gui/services.h"
#include "gui/tray.h"

namespace vornacle::gui {

namespace {

QString qt_path(const std::filesystem::path& p) {
  return QString::fromStdString(p.string());
}

// The palette's window colour: a dark palette means a dark desktop when nothing better is known.
Appearance palette_appearance() {
  // Lightness runs from 0 to 255, so 128 splits it in half: a window colour of 0x1e1e2e has
  // lightness 38 and counts as dark, 0xeff1f5 has 242 and counts as light.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Appearance::Dark
                                                                              : Appearance::Light;
}

// 1 prefers dark, 2 prefers light, 0 (or anything else) has no preference.
std::optional<Appearance> scheme_appearance(const QVariant& value) {
  QVariant v = value;
  // The value may arrive wrapped in more than one D-Bus variant, so this peels until something
  // else is left: a variant holding a variant holding 1 ends as 1, which is Dark.
  while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
    v = v.value<QDBusVariant>().variant();
  bool ok = false;
  const uint scheme = v.toUInt(&ok);
  // A value that does not convert to a number is treated like no preference.
  if (!ok) return std::nullopt;
  if (scheme == 1) return Appearance::Dark;
  if (scheme == 2) return Appearance::Light;
  return std::nullopt;
}

// The notification server reads the body as markup, and some servers (those that format the summary
// into a marked-up line) the summary too: "&", "<" and ">" as entities show as themselves in either case.
QString notification_text(const std::string& text) {
  QString escaped;
  for (const QChar c : QString::fromStdString(text)) {
    if (c == u'&') {
      escaped += QStringLiteral("&amp;");
    } else if (c == u'<') {
      escaped += QStringLiteral("&lt;");
    } else if (c == u'>') {
      escaped += QStringLiteral("&gt;");
    } else {
      escaped += c;
    }
  }
  return escaped;
}

const QString kStatusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// The reply of a call that waited in vain, as the bus library reports it.
bool is_no_answer(const QDBusMessage& reply) {
  const QString error = reply.errorName();
  return error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
         error == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
         error == QLatin1String("org.freedesktop.DBus.Error.TimedOut");
}

// Shared by the signal subscription and the Read call, so both address the same portal object.
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

}  // namespace

// Keeps the application's appearance current: the portal's colour scheme when the desktop has one,
// else the palette; refreshed on the portal's change signal and on palette changes.
class AppearanceWatch : public QObject {
  Q_OBJECT

 public:
  // Sets the palette's answer first, so the application has an appearance before the portal
  // replies, or if it never does. The event filter goes in before the bus check, so palette
  // changes are still followed without a session bus. The subscription comes before the Read, so a
  // change made in between is not missed. `app` is held by reference and must outlive this object.
  explicit AppearanceWatch(App& app) : app_(app) {
    app_.set_appearance(palette_appearance());
    qApp->installEventFilter(this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // The slot takes the whole message: a slot typed (QString, QString, QDBusVariant) is refused.
    bus.connect(kPortal, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                SLOT(setting_changed(QDBusMessage)));
    QDBusMessage read =
        QDBusMessage::createMethodCall(kPortal, kPortalPath, kSettings, QStringLiteral("Read"));
    read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // Asynchronous, with a limit of 2000 ms, so startup does not wait for the portal. The watcher
    // is a child of this object and goes with it if the reply is still pending.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
      const QDBusPendingReply<QVariant> reply = *w;
      // On an error or timeout nothing is applied: the appearance stays as it was and palette
      // changes keep counting.
      if (!reply.isError()) apply(scheme_appearance(reply.value()), true);
      w->deleteLater();
    });
  }

  // A filter on the application sees the events of other objects too, hence the check on
  // `watched`. The palette is ignored while the portal has stated a preference. The base class
  // returns false, so the event still reaches its target.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !portal_known_) {
      app_.set_appearance(palette_appearance());
    }
    return QObject::eventFilter(watched, event);
  }

 public slots:
  // SettingChanged(namespace, key, value).
  void setting_changed(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    // The portal sends this signal for its other settings as well, so both namespace and key must
    // match.
    if (args.size() == 3 && args[0].toString() == QLatin1String("org.freedesktop.appearance") &&
        args[1].toString() == QLatin1String("color-scheme")) {
      apply(scheme_appearance(args[2]), true);
    }
  }

 private:
  // A portal value without a preference hands control back to the palette: scheme 0 arrives as
  // nullopt, portal_known_ turns false, and the palette decides now and on later palette changes.
  // A later signal with 1 sets Dark and shuts the palette out again.
  void apply(std::optional<Appearance> a, bool from_portal) {
    portal_known_ = from_portal && a.has_value();
    app_.set_appearance(a.value_or(palette_appearance()));
  }

  App& app_;
  bool portal_known_ = false;
};

// The caller owns the watch; destroying it ends the updates.
std::unique_ptr<QObject> watch_appearance(App& app) {
  return std::make_unique<AppearanceWatch>(app);
}

void pick_folders(Window* window, const std::filesystem::path& start,
                  std::function<void(std::vector<std::filesystem::path>)> chosen) {
  QWidget* parent = dialog_parent(window);
  auto* dialog = new QFileDialog(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("vornacle-folder-picker"));
  // Qt's own dialog: the platform dialogs of Linux desktops cannot choose several folders.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
  if (!start.empty()) dialog->setDirectory(qt_path(start));
  for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  }
  auto callback =
      std::make_shared<std::function<void(std::vector<std::filesystem::path>)>>(std::move(chosen));
  auto done = std::make_shared<bool>(false);
  QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [callback, done](const QStringList& files) {
    std::vector<std::filesystem::path> out;
    for (const QString& f : files) out.emplace_back(f.toStdString());
    *done = true;
    (*callback)(std::move(out));
  });
  QObject::connect(dialog, &QDialog::finished, dialog, [callback, done](int) {
    if (!*done) {
      *done = true;
      (*callback)({});
    }
  });
  apply_dialog_look(*dialog);
  dialog->open();
}

void reveal_path(const std::filesystem::path& path) {
  // Both fallbacks open this folder: for /a/b.txt it is /a.
  const QString parent = qt_path(path.parent_path());
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(parent));
    return;
  }
  QDBusMessage show = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  show << QStringList{QUrl::fromLocalFile(qt_path(path)).toString()} << QString();
  // Returns without waiting; the file manager has 3000 ms to reply, and a timeout counts as an
  // error below. The watcher has no parent, so the handler must delete it, and `parent` is
  // captured by value because this function has ended by then.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(show, 3000));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [parent](QDBusPendingCallWatcher* w) {
    // No file manager that selects items: open the folder that holds it.
    if (w->isError()) QDesktopServices::openUrl(QUrl::fromLocalFile(parent));
    w->deleteLater();
  });
}

bool open_url(const std::string& url) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

bool tray_host_silent(std::chrono::milliseconds limit) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  const int wait = static_cast<int>(limit.count());
  // The bus itself says whether a host holds the name; without one, Qt's own check finds none at once.
  QDBusMessage owner = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  owner << kStatusNotifierWatcher;
  const QDBusMessage owned = bus.call(owner, QDBus::Block, wait);
  if (owned.type() != QDBusMessage::ReplyMessage) return is_no_answer(owned);
  if (!owned.arguments().value(0).toBool()) return false;
  QDBusMessage get = QDBusMessage::createMethodCall(
      kStatusNotifierWatcher, QStringLiteral("/StatusNotifierWatcher"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kStatusNotifierWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
  // An error is an answer too: only waiting in vain makes the host silent.
  return is_no_answer(bus.call(get, QDBus::Block, wait));
}

bool has_graphics_adapter() {
  std::error_code error;
  if (std::filesystem::exists("/dev/nvidia0", error)) return true;
  for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return false;
}

bool notify(const std::string& title, const std::string& body, const std::string& app_name) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  call << QString::fromStdString(app_name) << uint{0} << QString() << notification_text(title)
       << notification_text(body) << QStringList() << QVariantMap() << int{-1};
  const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace vornacle::gui

#include "services_posix.moc"

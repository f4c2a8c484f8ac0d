/*
 * Turns Qt's menu and tray signals into queues that a caller empties by polling. The signal
 * handlers share ownership of the queues and hold no pointer to the menu or icon object, so they
 * only append. TrayIcon::create checks the host, the menu and the pixels, takes over the menu, and
 * shows the icon once its handler is connected. A file-wide pointer remembers the icon created
 * last until that icon is destroyed.
 */
#include "gui/tray.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace vornacle::gui {

namespace {
TrayIcon* g_icon = nullptr;
}

TrayMenu::TrayMenu()
    : menu_(std::make_unique<QMenu>()), events_(std::make_shared<std::vector<TrayMenuEvent>>()) {}
TrayMenu::~TrayMenu() = default;

TrayItemId TrayMenu::add_item(const std::string& text, bool enabled) {
  QAction* a = menu_->addAction(QString::fromStdString(text));
  a->setEnabled(enabled);
  actions_.push_back(a);
  // The id is the count after the push, so ids start at 1 and a separator uses up a number: item,
  // separator, item gives the two items ids 1 and 3.
  const auto id = static_cast<TrayItemId>(actions_.size());
  QObject::connect(a, &QAction::triggered, menu_.get(), [events = events_, id] { events->push_back({id}); });
  return id;
}

TrayItemId TrayMenu::add_check_item(const std::string& text, bool checked, bool enabled) {
  const TrayItemId id = add_item(text, enabled);
  QAction* a = action(id);
  a->setCheckable(true);
  // Works only once the action is checkable, and doesn't emit triggered, so the starting mark
  // queues no event.
  a->setChecked(checked);
  return id;
}

void TrayMenu::add_separator() {
  actions_.push_back(menu_->addSeparator());
}

QAction* TrayMenu::action(TrayItemId id) const {
  // Id 0 and ids past the end give nullptr, which the setters and getters turn into a no-op, an
  // empty text or false.
  return id >= 1 && id <= actions_.size() ? actions_[id - 1] : nullptr;
}

void TrayMenu::set_enabled(TrayItemId id, bool on) {
  if (QAction* a = action(id)) a->setEnabled(on);
}
void TrayMenu::set_text(TrayItemId id, const std::string& text) {
  if (QAction* a = action(id)) a->setText(QString::fromStdString(text));
}
std::string TrayMenu::text(TrayItemId id) const {
  const QAction* a = action(id);
  return a != nullptr ? a->text().toStdString() : std::string();
}
bool TrayMenu::enabled(TrayItemId id) const {
  const QAction* a = action(id);
  return a != nullptr && a->isEnabled();
}
bool TrayMenu::checked(TrayItemId id) const {
  const QAction* a = action(id);
  return a != nullptr && a->isChecked();
}
void TrayMenu::trigger(TrayItemId id) {
  if (QAction* a = action(id)) a->trigger();  // a disabled action ignores it, as the menu does
}
std::vector<TrayMenuEvent> TrayMenu::take_events() {
  // Swaps out the contents and not the shared vector itself, which the connected handlers go on
  // filling.
  return std::exchange(*events_, {});
}

bool TrayIcon::available() {
  return !tray_host_silent(TRAY_HOST_LIMIT) && QSystemTrayIcon::isSystemTrayAvailable();
}

std::unique_ptr<TrayIcon> TrayIcon::create(const RgbaPixels& pixels, const std::string& tooltip,
                                           std::unique_ptr<TrayMenu> menu) {
  if (!available() || !menu) return nullptr;
  // Four bytes per pixel with no row padding: 16 x 16 needs exactly 1024 bytes. The product is
  // taken in size_t, where large sizes don't overflow an int.
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.bytes.size() !=
          static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4) {
    return nullptr;
  }
  // The inner QImage only borrows the caller's bytes; copy() gives the image memory of its own.
  const QImage image =
      QImage(pixels.bytes.data(), pixels.width, pixels.height, pixels.width * 4, QImage::Format_RGBA8888)
          .copy();
  std::unique_ptr<TrayIcon> t(new TrayIcon());
  t->menu_ = std::move(menu);
  t->events_ = std::make_shared<std::vector<TrayIconEvent>>();
  t->icon_ = std::make_unique<QSystemTrayIcon>(QIcon(QPixmap::fromImage(image)));
  t->icon_->setToolTip(QString::fromStdString(tooltip));
  t->icon_->setContextMenu(t->menu_->menu());
  QObject::connect(
      t->icon_.get(), &QSystemTrayIcon::activated, t->icon_.get(),
      [events = t->events_](QSystemTrayIcon::ActivationReason reason) {
        // Qt names only the kind of activation, with no separate press and release, so each is
        // queued as Up; other reasons, such as Unknown, queue nothing.
        switch (reason) {
          case QSystemTrayIcon::Trigger:
            events->push_back({TrayIconEvent::Kind::Click, MouseButton::Left, TrayIconEvent::State::Up});
            break;
          case QSystemTrayIcon::DoubleClick:
            events->push_back(
                {TrayIconEvent::Kind::DoubleClick, MouseButton::Left, TrayIconEvent::State::Up});
            break;
          case QSystemTrayIcon::Context:
            events->push_back({TrayIconEvent::Kind::Click, MouseButton::Right, TrayIconEvent::State::Up});
            break;
          case QSystemTrayIcon::MiddleClick:
            events->push_back({TrayIconEvent::Kind::Click, MouseButton::Middle, TrayIconEvent::State::Up});
            break;
          default:
            break;
        }
      });
  t->icon_->show();
  g_icon = t.get();
  return t;
}

TrayIcon::~TrayIcon() {
  // With icon A created before B, destroying A leaves B current; destroying B leaves none, even if
  // A still exists.
  if (g_icon == this) g_icon = nullptr;
  if (icon_) icon_->hide();
}

void TrayIcon::set_tooltip(const std::string& tooltip) {
  icon_->setToolTip(QString::fromStdString(tooltip));
}
std::vector<TrayIconEvent> TrayIcon::take_events() {
  return std::exchange(*events_, {});
}
void TrayIcon::show_message(const std::string& title, const std::string& body) {
  icon_->showMessage(QString::fromStdString(title), QString::fromStdString(body),
                     QSystemTrayIcon::Information);
}
TrayIcon* TrayIcon::current() {
  return g_icon;
}

}  // namespace vornacle::gui

/*
 * Puts a main view into fixed sample states, lays it out in a window of 1200 by 800, scrolls the
 * wanted section into place and returns the picture. settings_view fills in the state and
 * render_settings_screen finds the scroll in screens(), so a screen's name has to be spelt alike
 * in both. The two tray names take another path: they are painted with QPainter over a mock
 * desktop and use neither the view nor the fixture. Sizes, times and texts are constants here, so
 * the sample data does not change from run to run.
 */
#include "ui/gallery/settings_screens.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "gui/image.h"
#include "scanner/drives.h"
#include "ui/core/tray.h"
#include "ui/window/palette.h"
#include "update/release.h"

namespace vornacle::ui::gallery {

namespace fs = std::filesystem;
using scanner::ScanItem;

namespace {

// Binary multiples held in 64 bits: the largest sample, 2048 * GB, is 2^41 and would not fit in
// 32.
constexpr std::uint64_t MB = 1ull << 20;
constexpr std::uint64_t GB = 1ull << 30;
// 2026-03-04 00:00 UTC and the days after it.
constexpr std::uint64_t MARCH_4_2026 = 1772582400;
constexpr std::uint64_t DAY = 86400;

// Nine items in falling order of size. The Auto-clean section lists PREVIEW_ROWS (8) of them, so
// with this data the preview also shows its closing "and 1 more" line.
std::vector<ScanItem> preview_items(const fs::path& home) {
  return {
      project_item(home, "ledger", "target", "Rust", 3 * GB + 410 * MB, 212),
      project_item(home, "shop", "node_modules", "Node.js", 1976 * MB, 94),
      project_item(home, "old-site", "node_modules", "Node.js", 1 * GB + 12 * MB, 420),
      project_item(home, "wasm-demo", "target", "Rust", 884 * MB, 61),
      project_item(home, "site", ".next", "Next.js", 412 * MB, 41),
      project_item(home, "android-kit", ".gradle", "Gradle", 301 * MB, 133),
      project_item(home, "notes", "vendor", "Composer", 96 * MB, 730),
      project_item(home, "scraper", "__pycache__", "Python", 38 * MB, 800),
      project_item(home, "blog", ".nuxt", "Nuxt", 12 * MB, 45),
  };
}

// Runs go from newest to oldest: the first is 24 March 12:00 UTC, the second 23 March 15:07, the
// last 20 March 12:09. settings_view replaces the note of entry 3 by its index, so inserting or
// reordering entries here changes which run gets the long text.
std::vector<autoclean::Run> sample_history() {
  const std::uint64_t noon = MARCH_4_2026 + 12 * 3600;
  return {
      {noon + 20 * DAY, true, 14, 2 * GB + 317 * MB, 1, std::nullopt},
      {noon + 19 * DAY + 3 * 3600 + 7 * 60, false, 3, 412 * MB, 0, std::nullopt},
      {noon + 19 * DAY, true, 0, 0, 0, std::nullopt},
      {noon + 18 * DAY, true, 0, 0, 0, std::string("Drive E: is not connected; nothing was scanned.")},
      {noon + 17 * DAY, true, 6, 1 * GB + 96 * MB, 0, std::nullopt},
      {noon + 16 * DAY + 9 * 60, true, 2, 38 * MB, 0, std::nullopt},
  };
}

// Where each screen scrolls: the element whose top is brought near the top of the page, and how far
// above it the view stops; or the very end of the page.
struct Scroll {
  // When set, this wins over to_end, which is looked at only for a null target.
  const char* target = nullptr;  // none: the top of the page
  // Logical pixels left between the top of the page and the target, so that the heading and rows
  // before the target stay in the picture.
  float above = 0;
  bool to_end = false;
};

struct Screen {
  std::string_view name;
  Scroll scroll;
};

// Holds only the screens drawn from the real page. The names are views of string literals, so the
// copies handed out by settings_screen_names stay valid for the whole run.
const std::vector<Screen>& screens() {
  static const std::vector<Screen> list = {
      {"settings-general", {}},
      {"settings-auto-clean", {"master", 96}},
      {"settings-where", {"add-folder", 80}},
      {"settings-preview", {"preview", 90}},
      {"settings-busy", {"preview", 90}},
      {"settings-turning", {"master", 96}},
      {"settings-history", {"share-copy", 330}},
      {"settings-history-long", {"share-copy", 330}},
      {"settings-about", {nullptr, 0, true}},
      {"settings-about-available", {nullptr, 0, true}},
      {"settings-about-checking", {nullptr, 0, true}},
      {"settings-about-failed", {nullptr, 0, true}},
  };
  return list;
}

}  // namespace

const std::vector<std::string_view>& settings_screen_names() {
  // Built once, on the first call, from screens(), so a screen added there is listed here too. The
  // tray names are added by hand because they have no scroll entry.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const Screen& s : screens()) n.push_back(s.name);
    n.push_back("tray-menu");
    n.push_back("tray-notification");
    return n;
  }();
  return names;
}

// Matches the whole name exactly; a prefix such as "settings-" alone is not a screen.
bool is_settings_screen(std::string_view name) {
  const auto& names = settings_screen_names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

namespace {

// The components are passed on unchanged, and fromHslF expects them between 0 and 1, the hue too:
// 0.5 stands for 180 degrees.
QColor qcolour(gui::Hsla c) {
  QColor q = QColor::fromHslF(c.h, c.s, c.l, c.a);
  return q;
}

// A desktop's top bar across the picture with the tray icon at its right end; where the icon sits.
QRect draw_desktop(QPainter& painter, const Palette& p, float scale) {
  // Coordinates are logical pixels. The caller sets the image's device pixel ratio before
  // painting, so the same numbers serve at every scale.
  const int w = 1200;
  painter.fillRect(QRect(0, 0, w, 800), qcolour(p.dark() ? p.bg : p.border));
  painter.fillRect(QRect(0, 0, w, 30), qcolour(p.panel));
  painter.fillRect(QRect(0, 30, w, 1), qcolour(p.border_strong));
  QFont font(QStringLiteral("Geist"));
  font.setPixelSize(13);
  painter.setFont(font);
  painter.setPen(qcolour(p.text));
  painter.drawText(QRect(0, 0, w - 16, 30), Qt::AlignVCenter | Qt::AlignRight,
                   QStringLiteral("Sat 26 Dec  12:04"));
  // 16 high in a bar of 30, so 7 above it centres it. The left edge is at 1200 - 150 = 1050, clear
  // of the right-aligned clock text.
  const QRect icon(w - 150, 7, 16, 16);
  // When the asset does not decode, the icon is left out, but its rectangle is still returned and
  // the menu is placed as usual.
  if (const auto pixels = gui::decode_png_rgba(gui::embedded_asset("tray.png"))) {
    // QImage wraps the decoded bytes without copying them, so `pixels` has to outlive it; both end
    // with this block. A row is width * 4 bytes, with no padding.
    const QImage image(reinterpret_cast<const uchar*>(pixels->bytes.data()), pixels->width, pixels->height,
                       pixels->width * 4, QImage::Format_RGBA8888);
    // Resampled to device pixels first, 32 by 32 at scale 2, then drawn into the 16 by 16 logical
    // rectangle. Scaling to 16 by 16 instead would lose detail at higher scales.
    painter.drawImage(icon,
                      image.scaled(QSize(16, 16) * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  return icon;
}

QImage tray_menu_picture(bool dark, float scale) {
  const Palette p = palette_for(dark);
  gui::TrayMenu menu;
  // The items come from the same builder as the real tray menu; only the status line is then given
  // the sample drive's text.
  const TrayItems items = build_tray_menu(menu, true);
  menu.set_text(items.status,
                tray_status_text(scanner::Drive{"C:\\", "Local disk", 512 * GB, 41 * GB, false}));
  QMenu* widget = menu.menu();
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, qcolour(p.panel));
  palette.setColor(QPalette::Base, qcolour(p.panel));
  palette.setColor(QPalette::WindowText, qcolour(p.text));
  palette.setColor(QPalette::Text, qcolour(p.text));
  palette.setColor(QPalette::ButtonText, qcolour(p.text));
  palette.setColor(QPalette::Button, qcolour(p.panel));
  palette.setColor(QPalette::Highlight, qcolour(p.highlight));
  palette.setColor(QPalette::HighlightedText, qcolour(p.text));
  // These follow the general colours on purpose: setColor without a group sets every group, so the
  // Disabled entries would be overwritten if they came first.
  palette.setColor(QPalette::Disabled, QPalette::WindowText, qcolour(p.muted));
  palette.setColor(QPalette::Disabled, QPalette::Text, qcolour(p.muted));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, qcolour(p.muted));
  // The disabled status line would be drawn embossed in the light colour; it matches the panel instead.
  palette.setColor(QPalette::Light, qcolour(p.panel));
  palette.setColor(QPalette::Mid, qcolour(p.border_strong));
  palette.setColor(QPalette::Dark, qcolour(p.border_strong));
  widget->setPalette(palette);
  QFont font(QStringLiteral("Geist"));
  font.setPixelSize(13);
  // Unhinted, as the window's own text is: Qt's default hinting differs between the systems (on
  // Windows it spaces the letters by whole pixels), and the pictures are to be drawn alike on both.
  font.setHintingPreference(QFont::PreferNoHinting);
  widget->setFont(font);
  widget->setMinimumWidth(260);
  // The size depends on the style, font and minimum width, so polishing and adjusting come after
  // those are set and before the grab.
  widget->ensurePolished();
  widget->adjustSize();
  const QPixmap drawn = widget->grab();

  // Allocated in device pixels, 2400 by 1600 at scale 2. The pixel ratio has to be set before the
  // painter opens, as it is what makes the painter work in logical units.
  QImage image(QSize(1200, 800) * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect icon = draw_desktop(painter, p, scale);
  // The menu's right edge lies a little past the icon's and its top just under the bar's border
  // line at y 30. QRect::right() is the last column inside, 1065, so a menu 260 wide starts at
  // 1065 + 8 - 260 = 813.
  const QPoint at(icon.right() + 8 - drawn.width(), 31);
  painter.drawPixmap(at, drawn);
  // Ends painting while the image is still in place, before it is handed to the caller.
  painter.end();
  return image;
}

QImage notification_picture(bool dark, float scale) {
  const Palette p = palette_for(dark);
  // About 4.2 GB free of 128 GB is a little over 3%, well under the 10% that the settings page
  // names for the warning.
  const LowDriveNotice notice =
      low_drive_notice(scanner::Drive{"C:\\", "Local disk", 128 * GB, 4 * GB + 205 * (GB / 1000), false});
  QImage image(QSize(1200, 800) * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  (void)draw_desktop(painter, p, scale);
  // Sits 16 from the right edge and 12 below the bar: x is 804 and y is 43.
  const QRectF card(1200 - 16 - 380, 31 + 12, 380, 96);
  // Stacks six translucent rounded rectangles, largest first, each grown by i and moved 3 down.
  // Their alpha adds up where they overlap, so the shadow is darkest next to the card and fades
  // outwards. The card is filled afterwards and covers the middle.
  for (int i = 6; i > 0; --i) {
    QPainterPath shadow;
    shadow.addRoundedRect(card.adjusted(-i, -i + 3, i, i + 3), 12 + i, 12 + i);
    painter.fillPath(shadow, QColor(0, 0, 0, dark ? 14 : 6));
  }
  QPainterPath path;
  path.addRoundedRect(card, 12, 12);
  painter.fillPath(path, qcolour(p.panel));
  painter.setPen(QPen(qcolour(p.border_strong), 1));
  painter.drawPath(path);
  if (const auto pixels = gui::decode_png_rgba(gui::embedded_asset("tray.png"))) {
    const QImage logo(reinterpret_cast<const uchar*>(pixels->bytes.data()), pixels->width, pixels->height,
                      pixels->width * 4, QImage::Format_RGBA8888);
    painter.drawImage(QRectF(card.x() + 16, card.y() + 16, 32, 32), logo);
  }
  QFont small(QStringLiteral("Geist"));
  small.setPixelSize(12);
  // Unhinted, as the tray menu's text above.
  small.setHintingPreference(QFont::PreferNoHinting);
  painter.setFont(small);
  painter.setPen(qcolour(p.muted));
  painter.drawText(QRectF(card.x() + 60, card.y() + 12, 300, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Vornacle \u00b7 now"));
  QFont title(QStringLiteral("Geist"));
  title.setPixelSize(14);
  title.setWeight(QFont::DemiBold);
  title.setHintingPreference(QFont::PreferNoHinting);
  painter.setFont(title);
  painter.setPen(qcolour(p.text));
  painter.drawText(QRectF(card.x() + 60, card.y() + 30, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(notice.title));
  QFont body(QStringLiteral("Geist"));
  body.setPixelSize(13);
  body.setHintingPreference(QFont::PreferNoHinting);
  painter.setFont(body);
  painter.setPen(qcolour(p.subtext));
  // The text starts 60 in and is 304 wide, which leaves the card's 16 margin on the right. It is
  // the only text here that wraps.
  painter.drawText(QRectF(card.x() + 60, card.y() + 52, 304, 36),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(notice.body));
  painter.end();
  return image;
}

}  // namespace

// Starts from the welcome screen's view, applies a state shared by all the settings screens, then
// the changes for `name`. A name without a branch below gets the shared state alone.
std::shared_ptr<Vornacle> settings_view(std::string_view name, bool dark, const Fixture& fixture) {
  auto view = screen_view("welcome", dark, fixture);
  Vornacle& v = *view;
  const fs::path& home = fixture.home();
  v.settings_open = true;
  v.drives = {scanner::Drive{"C:\\", "Local disk", 512 * GB, 41 * GB, false},
              scanner::Drive{"D:\\", "Projects", 2048 * GB, 1210 * GB, false},
              scanner::Drive{"E:\\", "BACKUP", 64 * GB, 5 * GB, true}};
  // One entry per drive, in the order of `drives`; the external third drive is shown switched off.
  v.drive_on = {true, true, false};
  v.settings.folders = {home / "code", home / "work" / "clients"};
  v.settings.keep = {home / "code" / "vornacle", home / "code" / "game",
                     home / "work" / "clients" / "acme-portal"};
  // Called once `keep` is filled, so that whatever it derives reflects the new list.
  v.keep_changed();
  v.settings.installers = true;
  v.auto_task = true;
  v.totals = {41 * GB + 310 * MB, 12345, MARCH_4_2026};
  v.history = sample_history();
  if (name == "settings-history-long") {
    v.history[3].note =
        "Drive E: is not connected, and D:\\work\\clients\\acme-portal and "
        "D:\\work\\clients\\northwind-intranet "
        "could not be read; nothing was scanned.";
  }
  // The busy screen needs both the items and the status: the status disables the buttons and
  // replaces the item count, while the listed rows stay.
  if (name == "settings-preview" || name == "settings-busy") v.preview = preview_items(home);
  if (name == "settings-busy") v.auto_status = "Scanning\u2026";
  if (name == "settings-turning") {
    v.auto_task = false;
    // The section recognises a switch in progress by the text beginning with "Turning", so that
    // word has to stay first.
    v.auto_status = "Turning on\u2026";
  }
  if (name == "settings-about-available")
    v.update.value = UpdateState::Available{update::Release{"0.3.1", "", ""}};
  if (name == "settings-about-checking") v.update.value = UpdateState::Checking{};
  if (name == "settings-about-failed") {
    v.update.value =
        UpdateState::Failed{"Couldn't check for updates: the server did not answer within 300 seconds"};
  }
  return view;
}

QImage render_settings_screen(std::string_view name, bool dark, const Fixture& fixture, float scale) {
  if (name == "tray-menu") return tray_menu_picture(dark, scale);
  if (name == "tray-notification") return notification_picture(dark, scale);
  const auto view = settings_view(name, dark, fixture);
  gui::Window window({1200, 800});
  window.set_root_view(view);
  // bounds_of answers from a finished layout, so one frame is laid out before anything is
  // measured.
  window.layout_frame();
  // A name not found in screens() keeps the default and shows the top of the page.
  Scroll scroll;
  for (const Screen& s : screens()) {
    if (s.name == name) scroll = s.scroll;
  }
  const auto page = window.bounds_of("auto-scroll");
  if (page && (scroll.target || scroll.to_end)) {
    // The wheel event is aimed at the middle of the page, so that it lands on the scrolling
    // element.
    const gui::Point inside{page->x + page->width / 2, page->y + page->height / 2};
    // Far more than the page's height, to run the scroll to its end.
    float delta = 1e6f;
    if (scroll.target) {
      const auto target = window.bounds_of(scroll.target);
      // With the page's top at 50, the target at 700 and 96 above, the delta is 554 and the target
      // comes to rest at 146. A target that was not laid out gives 0 and the page does not move.
      delta = target ? target->y - page->y - scroll.above : 0;
    }
    window.scroll_wheel(inside, delta);
    // A second layout takes up the new scroll offset before the picture is drawn.
    window.layout_frame();
    // Nothing under the pointer: the pictures show the page at rest.
    window.mouse_move({-1, -1});
  }
  return window.render_image(scale);
}

}  // namespace vornacle::ui::gallery

#include "ui/gallery/settings_screens.h"

#include <chrono>
#include <string>
#include <utility>

#include "scanner/drives.h"
#include "update/release.h"

namespace vornacle::ui::gallery {

namespace fs = std::filesystem;
using scanner::ItemKind;
using scanner::ScanItem;

namespace {

constexpr std::uint64_t MB = 1ull << 20;
constexpr std::uint64_t GB = 1ull << 30;
// 2026-03-04 00:00 UTC and the days after it.
constexpr std::uint64_t MARCH_4_2026 = 1772582400;
constexpr std::uint64_t DAY = 86400;

ScanItem preview_item(const fs::path& home, std::string_view project, std::string_view label, ItemKind kind,
                      std::uint64_t bytes, std::uint64_t idle) {
  ScanItem item;
  item.path = home / "code" / project / label;
  item.label = label;
  item.kind = kind;
  item.bytes = bytes;
  item.idle_days = idle;
  item.suggested = true;
  return item;
}

std::vector<ScanItem> preview_items(const fs::path& home) {
  return {
      preview_item(home, "ledger", "target", ItemKind::Build, 3 * GB + 410 * MB, 212),
      preview_item(home, "shop", "node_modules", ItemKind::Deps, 1976 * MB, 94),
      preview_item(home, "old-site", "node_modules", ItemKind::Deps, 1 * GB + 12 * MB, 420),
      preview_item(home, "wasm-demo", "target", ItemKind::Build, 884 * MB, 61),
      preview_item(home, "site", ".next", ItemKind::Build, 412 * MB, 41),
      preview_item(home, "android-kit", ".gradle", ItemKind::Cache, 301 * MB, 133),
      preview_item(home, "notes", "vendor", ItemKind::Deps, 96 * MB, 730),
      preview_item(home, "scraper", "__pycache__", ItemKind::Cache, 38 * MB, 800),
      preview_item(home, "blog", "dist", ItemKind::Build, 12 * MB, 45),
  };
}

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
  const char* target = nullptr;  // none: the top of the page
  float above = 0;
  bool to_end = false;
};

struct Screen {
  std::string_view name;
  Scroll scroll;
};

const std::vector<Screen>& screens() {
  static const std::vector<Screen> list = {
      {"settings-general", {}},
      {"settings-auto-clean", {"master", 96}},
      {"settings-where", {"add-folder", 80}},
      {"settings-preview", {"preview", 90}},
      {"settings-busy", {"preview", 90}},
      {"settings-turning", {"master", 96}},
      {"settings-history", {"share-copy", 330}},
      {"settings-about", {nullptr, 0, true}},
      {"settings-about-available", {nullptr, 0, true}},
      {"settings-about-checking", {nullptr, 0, true}},
      {"settings-about-failed", {nullptr, 0, true}},
  };
  return list;
}

}  // namespace

const std::vector<std::string_view>& settings_screen_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const Screen& s : screens()) n.push_back(s.name);
    return n;
  }();
  return names;
}

std::shared_ptr<Vornacle> settings_view(std::string_view name, bool dark, const Fixture& fixture) {
  auto view = screen_view("welcome", dark, fixture);
  Vornacle& v = *view;
  const fs::path& home = fixture.home();
  v.settings_open = true;
  v.drives = {scanner::Drive{"C:\\", "Local disk", 512 * GB, 41 * GB, false},
              scanner::Drive{"D:\\", "Projects", 2048 * GB, 1210 * GB, false},
              scanner::Drive{"E:\\", "BACKUP", 64 * GB, 5 * GB, true}};
  v.drive_on = {true, true, false};
  v.settings.folders = {home / "code", home / "work" / "clients"};
  v.settings.keep = {home / "code" / "vornacle", home / "code" / "game",
                     home / "work" / "clients" / "acme-portal"};
  v.settings.installers = true;
  v.auto_task = true;
  v.totals = {41 * GB + 310 * MB, 12345, MARCH_4_2026};
  v.history = sample_history();
  if (name == "settings-preview" || name == "settings-busy") v.preview = preview_items(home);
  if (name == "settings-busy") v.auto_status = "Scanning\u2026";
  if (name == "settings-turning") {
    v.auto_task = false;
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
  const auto view = settings_view(name, dark, fixture);
  gui::Window window({1200, 800});
  window.set_root_view(view);
  window.layout_frame();
  Scroll scroll;
  for (const Screen& s : screens()) {
    if (s.name == name) scroll = s.scroll;
  }
  const auto page = window.bounds_of("auto-scroll");
  if (page && (scroll.target || scroll.to_end)) {
    const gui::Point inside{page->x + page->width / 2, page->y + page->height / 2};
    float delta = 1e6f;
    if (scroll.target) {
      const auto target = window.bounds_of(scroll.target);
      delta = target ? target->y - page->y - scroll.above : 0;
    }
    window.scroll_wheel(inside, delta);
    window.layout_frame();
    // Nothing under the pointer: the pictures show the page at rest.
    window.mouse_move({-1, -1});
  }
  return window.render_image(scale);
}

}  // namespace vornacle::ui::gallery

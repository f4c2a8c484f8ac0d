/*
 * Builds main-view states from fixed sample data and draws them to images without running a scan.
 * base_view gives an idle view with theme and drives, the sample functions make items through the
 * scanner's own item functions, and fill_results turns those into sorted rows. screen_view and
 * results_view combine these steps, and render_screen puts the outcome into a window. Item paths
 * lie under the Fixture's temporary folder, so the Fixture has to outlive the views that use it. A
 * row index such as `focused` fits one sort order, so it is looked up again after the rows are
 * filled.
 */
#include "ui/gallery/screens.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/folder_listing.h"
#include "scanner/caches.h"
#include "scanner/docker.h"
#include "scanner/drives.h"
#include "scanner/emulators.h"
#include "scanner/installers.h"
#include "scanner/rules.h"
#include "scanner/scan_item.h"
#include "scanner/versions.h"
#include "scanner/walk.h"
#include "ui/gallery/filter_screens.h"
#include "ui/window/blocks.h"
#include "ui/window/palette.h"
#include "update/release.h"

namespace vornacle::ui::gallery {

namespace fs = std::filesystem;
using scanner::ScanItem;

namespace {

// Binary units, so MB is 1,048,576. The 64-bit type matters: the 2048 * GB of the backup drive is
// 2^41, far beyond 32 bits.
constexpr std::uint64_t MB = 1ull << 20;
constexpr std::uint64_t GB = 1ull << 30;

// The rule the walk would match `folder` with, in the project of `ecosystem`.
const scanner::ProjectRule& rule_for(std::string_view folder, std::string_view ecosystem) {
  // The first matching rule in table order wins, and the result refers into that table. The
  // ecosystem has to match too, since a folder name alone may not settle the rule.
  for (const scanner::ProjectRule& rule : scanner::PROJECT_RULES) {
    // A trailing '*' makes the rule a prefix: "abc*" is cut to "abc" and then accepts "abc" as
    // well as "abc-debug". Without the star the names must be equal.
    const bool prefix = rule.name.ends_with('*');
    const std::string_view name = prefix ? rule.name.substr(0, rule.name.size() - 1) : rule.name;
    if (rule.ecosystem == ecosystem && (prefix ? folder.starts_with(name) : folder == name)) return rule;
  }
  std::abort();  // a gallery item that no rule makes would show what no scan shows
}

// A package manager's cache in the profile folder, as the shared scan finds it.
ScanItem cache_item(const fs::path& home, std::string_view relative, std::uint64_t bytes) {
  // `relative` has to equal the table's spelling exactly, forward slashes included, and rows with
  // another base are passed over. The last argument of the item is derived from the size, one per
  // 64 KiB, so 880 MB gives 14,080.
  for (const scanner::SharedCacheRow& row : scanner::SHARED_CACHE_ROWS) {
    if (row.base == scanner::CacheBase::Profile && row.relative == relative)
      return scanner::shared_cache_item({home / fs::path(relative), row.name}, bytes, bytes / (64 * 1024));
  }
  // Reached when the table has no such profile row, so a changed cache path stops the program at
  // once instead of drawing a made-up item.
  std::abort();
}

// What a scan of a developer's profile finds: every group, sorted by size.
std::vector<ScanItem> sample_items(const fs::path& home) {
  // The items are listed unsorted; fill_results puts them in order. The order here still counts:
  // "scanning-results" keeps the first six, and results_view cycles through the list by index.
  std::vector<ScanItem> items;
  items.push_back(project_item(home, "shop", "node_modules", "Node.js", 1976 * MB, 94));
  items.push_back(project_item(home, "ledger", "target", "Rust", 3 * GB + 410 * MB, 212));
  items.push_back(project_item(home, "site", ".next", "Next.js", 412 * MB, 41));
  items.push_back(project_item(home, "scraper", "__pycache__", "Python", 38 * MB + 512 * 1024, 800));
  items.push_back(project_item(home, "dashboard", "dist", "JS bundle", 2 * GB + 700 * MB, 12));
  // The Docker rows come from the scanner's own parser, fed one fixed JSON line, so no Docker is
  // needed. The parser returns a list, which is why its result is inserted as a range.
  std::vector<ScanItem> docker =
      scanner::docker_items(R"json({"Type":"Images","Reclaimable":"6.57GB (80%)"})json", "/usr/bin/docker");
  items.insert(items.end(), docker.begin(), docker.end());
  items.push_back(project_item(home, "vornacle", "cmake-build-debug", "CMake", 1 * GB + 96 * MB, 0));
  items.push_back(project_item(home, "api", "node_modules", "Node.js", 684 * MB, 37, true));
  items.push_back(project_item(home, "mobile", ".gradle", "Gradle", 256 * MB, 1));
  items.push_back(cache_item(home, ".npm/_cacache", 2 * GB + 300 * MB));
  items.push_back(cache_item(home, ".cache/pip", 880 * MB));
  // A download of three days ago, against a fixed clock.
  constexpr platform::FileTime NOW = 134'000'000'000'000'000;
  // The scanner may decline a file and return nothing, in which case the list is simply one item
  // shorter. Both times derive from NOW, so the age stays three days whenever the program runs.
  if (auto installer =
          scanner::installer_item(home / "Downloads" / "node-v18.17.0-x64.msi", platform::EntryKind::File,
                                  {27 * MB, NOW - 3 * platform::TICKS_PER_DAY}, NOW))
    items.push_back(std::move(*installer));
  items.push_back(scanner::toolchain_item({home / ".nvm" / "versions" / "node" / "v16.20.2", "v16.20.2", {}},
                                          {1 * GB + 260 * MB, 21000, {}}, "nvm", "Node.js"));
  items.push_back(scanner::emulator_item(home / ".android" / "avd" / "Pixel_6_API_33.avd",
                                         {8 * GB + 200 * MB, 1400, {}}));
  return items;
}

// Items whose names and paths are longer than their boxes: a project with a generated name deep in a
// client's folders, and a build folder named after its whole configuration.
std::vector<ScanItem> long_items(const fs::path& home) {
  // screen_view focuses the first entry through front(), so the item with the long project path
  // has to stay first.
  return {
      project_item(home,
                   "clients/acme-corporation/2024-rebrand/web/customer-portal-frontend-monorepo-generated-by-"
                   "the-enterprise-scaffolding-tool",
                   "node_modules", "Node.js", 4 * GB + 120 * MB, 160),
      project_item(home, "storage-engine",
                   "cmake-build-relwithdebinfo-x86_64-linux-clang-17-asan-ubsan-lto-shared", "CMake",
                   5 * GB + 12 * MB, 75),
  };
}

std::shared_ptr<Vornacle> base_view(bool dark, const Fixture& fixture) {
  auto view = std::make_shared<Vornacle>();
  view->settings.mode = dark ? "dark" : "light";
  view->home = fixture.home();
  // The system drive is the one the fixture's folder lies on: "/" on Linux, "C:\" on Windows.
  view->drives = {scanner::Drive{fixture.home().root_path(), "Local disk", 512 * GB, 161 * GB, false},
                  scanner::Drive{"/media/dev/BACKUP", "BACKUP", 2048 * GB, 1200 * GB, true}};
  // One flag per entry of `drives`, in the same order, so a drive added above needs a flag here.
  view->drive_on = {true, true};
  return view;
}

// Adds to the rows already there and sorts the whole list again, so a second call can move earlier
// rows and make saved indices stale.
void fill_results(Vornacle& view, std::vector<ScanItem> items) {
  for (ScanItem& item : items) {
    // Decided before the item is moved into its row, because is_kept still needs its path. It sees
    // the keep list as it is at this moment.
    const bool selected = item.suggested && !is_kept(view, item.path);
    view.results.push_back({std::move(item), selected});
  }
  sort_rows_by_size(view.results);
}

// Returns the first match in the current row order, which matters for "node_modules" of "Node.js":
// both shop and api have one. Row 0 is also the answer when nothing matches or there are no rows,
// so the result alone does not prove a match.
std::size_t index_of(const Vornacle& view, std::string_view label, std::string_view ecosystem) {
  for (std::size_t i = 0; i < view.results.size(); ++i) {
    if (view.results[i].item.label == label && view.results[i].item.ecosystem == ecosystem) return i;
  }
  return 0;
}

}  // namespace

// The pair of folder and ecosystem must have a rule, or rule_for aborts. `project` may hold
// several path parts, as the long sample does, but must be relative, because joining an absolute
// path would drop `home`. The second value beside the size is one per 48 KiB: 1976 MB gives
// 42,154.
ScanItem project_item(const fs::path& home, std::string_view project, std::string_view folder,
                      std::string_view ecosystem, std::uint64_t bytes, std::optional<std::uint64_t> idle,
                      bool uncommitted) {
  // The walk's own item function, so that label, kind and reason are what a scan gives.
  return scanner::project_item(home / "code" / project / folder, {bytes, bytes / (48 * 1024), {}},
                               rule_for(folder, ecosystem), {idle, false}, uncommitted);
}

// The views point at string literals and the list is static, so callers may keep both for the
// whole run. A new name also needs a branch in screen_view, unless the plain results state is what
// it should show, as for "results" and "status-trash".
const std::vector<std::string_view>& screen_names() {
  static const std::vector<std::string_view> names = {
      "welcome",          "scanning", "scanning-results", "results",      "details-shared", "status-trash",
      "status-permanent", "empty",    "notice",           "notice-error", "update-banner",  "long-names",
  };
  return names;
}

// `dir_` is declared before `home_` and so exists when its path is read here; swapping the members
// would break this. The temporary folder is deleted together with the Fixture.
Fixture::Fixture() : home_(fs::path(dir_.path().toStdString()) / "dev") {
  std::vector<ScanItem> items = sample_items(home_);
  for (ScanItem& item : long_items(home_)) items.push_back(std::move(item));
  // Creates each item's folder with its parents. Items whose path is not absolute name nothing
  // below the profile folder and are left out.
  for (const ScanItem& item : items) {
    if (item.path.is_absolute()) fs::create_directories(item.path);
  }
}

// Early returns handle the states before and during a scan; the others start from the full results
// and change one thing. An unknown name therefore gives the plain results view.
std::shared_ptr<Vornacle> screen_view(std::string_view name, bool dark, const Fixture& fixture) {
  auto view = base_view(dark, fixture);
  Vornacle& v = *view;
  if (name == "welcome") return view;
  // A finished scan time with no rows is what sets this state apart from "welcome", which has
  // neither.
  if (name == "empty") {
    v.last_scan_time = std::chrono::milliseconds(12340);
    return view;
  }
  if (name == "scanning" || name == "scanning-results") {
    v.scanning = true;
    v.all_drives = true;
    v.folders_walked = 48213;
    // A fixed text, so the picture does not depend on where the fixture lies.
    v.current_folder = "C:\\Users\\dev\\code\\ledger\\crates\\storage-engine\\src\\compaction\\tests";
    if (name == "scanning-results") {
      auto items = sample_items(fixture.home());
      // Cuts the list before fill_results sorts it, so these are the first six samples and not the
      // six largest. The emulator of over 8 GB, listed last, is left out.
      items.resize(6);
      fill_results(v, std::move(items));
    }
    return view;
  }
  fill_results(v, sample_items(fixture.home()));
  v.last_scan_time = std::chrono::milliseconds(8420);
  // Set after the rows were filled, so their selection was made without this entry; keep_changed
  // then tells the view that the list has changed.
  v.settings.keep = {fixture.home() / "code" / "mobile"};
  v.keep_changed();
  v.focused = index_of(v, "node_modules", "Node.js");
  if (name == "long-names") {
    std::vector<ScanItem> long_ones = long_items(fixture.home());
    const fs::path focused = long_ones.front().path;
    fill_results(v, std::move(long_ones));
    // The second fill sorted the old and new rows together, so the focused item is found again by
    // its path, saved before the items were moved away.
    for (std::size_t i = 0; i < v.results.size(); ++i) {
      if (v.results[i].item.path == focused) v.focused = i;
    }
  }
  if (name == "details-shared") v.focused = index_of(v, "Unused Docker images", "Docker");
  if (name == "status-permanent") v.permanent = true;
  if (name == "notice") {
    v.notice = Notice{"Cleared 4 items and got back 5.91 GB. 41.3 GB freed with Vornacle so far.", false};
  }
  if (name == "notice-error") {
    v.notice = Notice{
        "Cleared 3 (5.85 GB), 1 failed: Permission denied. Drives without a Recycle Bin or Trash (some "
        "USB and SD cards) need permanent delete.",
        true};
  }
  if (name == "update-banner") v.update.value = UpdateState::Available{update::Release{"0.3.1", "", ""}};
  return view;
}

// Repeats the samples until there are `count` rows. Label, ecosystem and the other fields stay
// those of the sample, while path and size vary. Nothing is random, so runs of the benchmark get
// the same rows.
std::shared_ptr<Vornacle> results_view(std::size_t count, bool dark, const Fixture& fixture) {
  auto view = base_view(dark, fixture);
  const std::vector<ScanItem> samples = sample_items(fixture.home());
  std::vector<ScanItem> items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    ScanItem item = samples[i % samples.size()];
    // The running number keeps the paths distinct although the samples repeat. These folders are
    // not created on disk.
    item.path = item.path.parent_path() / (item.label + "-" + std::to_string(i));
    // Scatters the sizes so that sorting has real work. The factor runs from 1 to 997 and takes
    // each value once in 997 steps: i = 0 gives 1, i = 1 gives 941, i = 2 gives 884. Item 1 thus
    // has about 94% of its sample's size, and no item exceeds its sample.
    item.bytes = (item.bytes / 1000) * (1 + (i * 7919) % 997);
    items.push_back(std::move(item));
  }
  fill_results(*view, std::move(items));
  return view;
}

QImage render_screen(std::string_view name, bool dark, const Fixture& fixture, float scale) {
  // Filter screens have their own setup. They build on screen_view, not on this function, so the
  // two do not call each other in a circle.
  if (name.starts_with("filter-")) return render_filter_screen(name, dark, fixture, scale);
  const auto view = screen_view(name, dark, fixture);
  gui::Window window({1200, 800});
  window.set_root_view(view);
  if (name == "results") {
    // The pointer rests on a row, to show the hover look of the list.
    window.layout_frame();
    // The row's element id carries its index in `results`, so the lookup has to follow the sort.
    // The bounds exist only after the layout above; with none, the pointer stays away and the
    // picture has no hover look.
    const std::size_t hovered = index_of(*view, "cmake-build-debug", "CMake");
    if (const auto b = window.bounds_of(gui::ElementId("row", hovered)))
      window.mouse_move({b->x + 200, b->y + 20});
  }
  return window.render_image(scale);
}

namespace {

gui::AnyElement sheet_section(const char* title, gui::AnyElement content, const Palette& p) {
  return gui::div()
      .flex_col()
      .gap(gui::px(12))
      .child(gui::div().text_size(11.5f).font_weight(600).text_colour(p.muted).child(title))
      .child(std::move(content));
}

// Returned by value, so a caller can go on adding children, as blocks_sheet does with its key
// caps.
gui::Div sheet_row() {
  return std::move(gui::div().flex_row().items_center().gap(gui::px(14)));
}

gui::AnyElement blocks_sheet(const Palette& p) {
  using gui::px;
  using gui::rem;
  // Filled in a loop ahead of the sheet, then moved into its section, after which `keys` must not
  // be used again.
  auto keys = sheet_row();
  for (const char* key : {"Ctrl F", "Esc", "\u2191", "\u2193", "Space", "Ctrl", "K", "R"})
    keys.child(key_cap(key, p));
  return gui::div()
      .size_full()
      .flex_col()
      .gap(px(28))
      .padding(px(40))
      .bg(p.bg)
      .text_colour(p.text)
      .font_family("Geist")
      .text_size(14)
      .child(gui::div()
                 .flex_row()
                 .items_center()
                 .gap(px(10))
                 .child(gui::img(logo_image()).w(px(22)).h(px(22)))
                 .child(heading("Building blocks", 34, p)))
      .child(sheet_section("BUTTONS",
                           sheet_row()
                               .child(button("primary", "Scan all drives", true, true, p))
                               .child(button("primary-off", "Scan", true, false, p))
                               .child(button("secondary", "Choose a folder\u2026", false, true, p))
                               .child(button("secondary-off", "Stop", false, false, p))
                               .child(text_button("link", "Later", p))
                               .child(choice("choice-on", "Recycle Bin", true, p))
                               .child(choice("choice-off", "Delete permanently", false, p)),
                           p))
      .child(sheet_section("KEY CAPS", std::move(keys), p))
      .child(sheet_section("SWITCHES AND CHECKBOXES",
                           sheet_row()
                               .child(toggle_switch(true, p))
                               .child(toggle_switch(false, p))
                               .child(checkbox(CheckState::None, p))
                               .child(checkbox(CheckState::All, p))
                               .child(checkbox(CheckState::Some, p)),
                           p))
      .child(sheet_section(
          "ROWS",
          gui::div()
              .w(px(520))
              .flex_col()
              .child(subsection_heading("How it runs in the background", p))
              .child(setting_row("Warn when a drive is almost full",
                                 std::string("Below a tenth free, or under 5 GB"), p)
                         .child(toggle_switch(true, p)))
              .child(setting_row("Show the tray icon", std::nullopt, p).child(toggle_switch(false, p)))
              .child(detail_row("Comes back with", "npm install", p).margin_top(rem(0.75)))
              .child(detail_row("Last change", "idle 3 months", p)),
          p));
}

}  // namespace

QImage render_blocks(bool dark, float scale) {
  const Palette p = palette_for(dark);
  gui::Window window({1200, 800});
  // The palette is captured by value because the window calls this function again for each frame
  // it renders.
  window.set_render([p](gui::Window&) { return blocks_sheet(p); });
  window.layout_frame();
  // "secondary" is the id given to the enabled button in blocks_sheet. If the two names part, no
  // bounds are found and the sheet is drawn without the hover look.
  if (const auto b = window.bounds_of("secondary")) window.mouse_move({b->x + 6, b->y + 6});
  return window.render_image(scale);
}

}  // namespace vornacle::ui::gallery

#include "ui/core/vornacle.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "auto/history.h"
#include "auto/settings.h"
#include "auto/totals.h"
#include "gui/services.h"
#include "platform/known_folders.h"
#include "platform/path_forms.h"
#include "platform/text.h"
#include "scanner/drives.h"
#include "ui/core/dialogs.h"
#include "ui/core/jobs.h"
#include "ui/core/model/chip.h"
#include "ui/core/model/list_model.h"
#include "ui/core/model/result_index.h"
#include "ui/jobs/update_jobs.h"
#include "update/install.h"

namespace vornacle::ui {

namespace {

// The family of the window's text, which its dialogs use too.
constexpr const char* DIALOG_FONT = "Geist";

// How often the view takes the scan's new items and the jobs' messages.
constexpr std::chrono::milliseconds TICK_PERIOD{120};

}  // namespace

Vornacle::Vornacle() = default;
Vornacle::~Vornacle() = default;

std::shared_ptr<Vornacle> Vornacle::create(std::vector<std::filesystem::path> start_folders, bool scan,
                                           gui::Window& window) {
  auto view = std::make_shared<Vornacle>();
  view->window_ = &window;
  const std::weak_ptr<Vornacle> weak = view;
  gui::App* app = gui::App::current();
  // A change of the system's light or dark mode only needs a new frame; the drawing picks the theme.
  if (app != nullptr) {
    app->on_appearance_changed([weak](gui::Appearance) {
      if (const auto v = weak.lock()) v->window_->request_frame();
    });
  }
  view->take_settings(autoclean::load_settings());
  // The file of the version this one replaced goes once its process has ended; that wait is not the
  // window's.
  std::thread(update::remove_old_executable).detach();
  if (view->settings.check_updates) std::thread(check_updates_at_start, view->messages).detach();
  std::thread(sync_task_on_start, view->settings.enabled, view->messages).detach();
  if (app != nullptr) {
    view->tick_timer_ = app->start_timer(TICK_PERIOD, true, [weak] {
      if (const auto v = weak.lock()) v->tick(*v->window_);
    });
  }
  view->totals = autoclean::load_totals();
  view->home = platform::known_folder(platform::KnownFolder::Profile);
  view->history = autoclean::load_history();
  // The drives come in with a later tick; a scan of all of them starts then.
  view->read_drives(start_folders.empty() && scan);
  if (!start_folders.empty()) view->start_scan(std::move(start_folders), false, window);
  return view;
}

namespace {

// Set by the drawing before any window opens (a constant initial value: no order of start-up matters).
MainWindowDrawing main_window_drawing = nullptr;

}  // namespace

void set_main_window_drawing(MainWindowDrawing draw) {
  main_window_drawing = draw;
}

gui::AnyElement Vornacle::render(gui::Window& window) {
  // A program without the drawing linked cannot show the window.
  if (main_window_drawing == nullptr) std::terminate();
  return main_window_drawing(*this, window);
}

gui::AnyElement render_view(gui::Window& window) {
  const std::shared_ptr<Vornacle> view = window.root_view<Vornacle>();
  // The main window's root view is always the main view; anything else is a broken program.
  if (!view) std::terminate();
  gui::AnyElement tree = view->render(window);
  // The prompts and the folder picker take the window's look: the theme the render chose, the font.
  if (view->dialog_dark_ != view->dark) {
    gui::set_dialog_look(view->dark, DIALOG_FONT);
    view->dialog_dark_ = view->dark;
  }
  return tree;
}

void Vornacle::start_scan(std::vector<std::filesystem::path> roots, bool include_shared,
                          gui::Window& window) {
  if (scan) {
    scan->cancel->store(true);
    scan.reset();
  }
  settings_open = false;
  results.clear();
  focused.reset();
  folders_walked = 0;
  notice.reset();
  last_scan_time.reset();
  scan_started = std::chrono::steady_clock::now();
  scanning = true;
  all_drives = include_shared;
  // The scan engine makes the roots canonical, each folder once.
  scan = scanner::start_scan(roots, include_shared);
  window.request_frame();
}

void Vornacle::scan_all_drives(gui::Window& /*window*/) {
  read_drives(true);
}

void Vornacle::read_drives(bool then_scan) {
  scan_when_read = scan_when_read || then_scan;
  if (reading_drives) return;
  reading_drives = true;
  std::thread(read_drive_list, list_drives, messages).detach();
}

void Vornacle::take_drives(scanner::DriveListing listing) {
  reading_drives = false;
  if (listing.drives.size() != drives.size()) drive_on.assign(listing.drives.size(), true);
  drives = std::move(listing.drives);
  if (std::exchange(scan_when_read, false)) {
    std::vector<std::filesystem::path> roots;
    for (std::size_t i = 0; i < drives.size(); ++i) {
      if (i < drive_on.size() && drive_on[i]) roots.push_back(drives[i].mount);
    }
    start_scan(std::move(roots), true, *window_);
  }
  // A mount that does not answer is named once; later listings leave it out without a word.
  std::vector<std::filesystem::path> new_silent;
  for (std::filesystem::path& mount : listing.silent) {
    if (std::none_of(silent_mounts.begin(), silent_mounts.end(),
                     [&](const std::filesystem::path& told) { return platform::same_path(told, mount); })) {
      silent_mounts.push_back(mount);
      new_silent.push_back(std::move(mount));
    }
  }
  if (!new_silent.empty()) notice = silent_mounts_notice(new_silent);
}

void Vornacle::update_now(gui::Window& window) {
  const auto* available = update.get<UpdateState::Available>();
  if (available == nullptr) return;
  if (!update::current_exe()) {
    (void)dialogs().open_url(std::string(update::SITE_ADDRESS) + "/#download");
    return;
  }
  update::Release release = available->release;
  update.value = UpdateState::Installing{release.version};
  std::thread(install_update, std::move(release), messages).detach();
  window.request_frame();
}

void Vornacle::check_for_updates(gui::Window& window) {
  if (update.is<UpdateState::Checking>() || update.is<UpdateState::Installing>()) return;
  update.value = UpdateState::Checking{};
  std::thread(check_updates_on_request, messages).detach();
  window.request_frame();
}

std::string Vornacle::home_relative_path(const std::filesystem::path& path) const {
  if (home && platform::is_under(path, *home)) {
    // Count the profile folder's components, then write what follows them.
    std::size_t skip = 0;
    for (const auto& part : home->lexically_normal()) {
      if (!part.empty()) ++skip;
    }
    std::filesystem::path rest;
    std::size_t seen = 0;
    for (const auto& part : path.lexically_normal()) {
      if (part.empty()) continue;
      if (seen++ < skip) continue;
      rest /= part;
    }
    if (rest.empty()) return "~";
    return "~" + std::string(1, static_cast<char>(std::filesystem::path::preferred_separator)) +
           platform::path_text(rest);
  }
  return platform::path_text(path);
}

Notice silent_mounts_notice(const std::vector<std::filesystem::path>& mounts) {
  std::string text = "Left out " + platform::visible_text(scanner::format_mount_point(mounts.front()));
  if (mounts.size() > 1) text += " and " + std::to_string(mounts.size() - 1) + " more drives";
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(scanner::MOUNT_ANSWER_LIMIT).count();
  return {text + ", which did not answer within " + std::to_string(seconds) + " seconds.", true};
}

ItemLabels item_labels(const scanner::ScanItem& item) {
  if (scanner::is_shared_kind(item.kind)) return {item.label, {}};
  const std::filesystem::path parent = item.path.parent_path();
  std::string title;
  if (parent != item.path && parent.has_filename()) title = platform::path_text(parent.filename());
  return {std::move(title), item.label};
}

bool is_kept(const Vornacle& view, const std::filesystem::path& path) {
  return view.kept().holds_as_given(path);
}

void Vornacle::take_settings(autoclean::Settings stored) {
  settings = std::move(stored);
  keep_changed();
}

void Vornacle::keep_changed() {
  kept_ = scanner::KeptPaths(settings.keep);
}

void sort_rows_by_size(std::vector<ResultRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ResultRow& a, const ResultRow& b) { return a.item.bytes > b.item.bytes; });
}

}  // namespace vornacle::ui

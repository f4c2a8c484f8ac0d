// The handlers of the settings page's controls. The page itself is drawn elsewhere; these change the
// stored settings, one field at a time, take them back as the window's copy and drop the auto-clean
// preview.
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "auto/settings.h"
#include "ui/core/dialogs.h"
#include "ui/core/focus.h"
#include "ui/core/handlers.h"
#include "ui/core/jobs.h"

namespace vornacle::ui {

namespace {

// Changes the stored settings, then drops the preview, which no longer matches the rules; then a frame.
void commit(Vornacle& view, Window& window, const std::function<void(autoclean::Settings&)>& change) {
  view.change_settings(change);
  view.preview.reset();
  window.request_frame();
}

// Entry `index` of a list as the page shows it leaves the stored list. The stored list may have
// changed since it was drawn, so the entry is found again by its path.
void remove_entry(Vornacle& view, std::vector<std::filesystem::path> autoclean::Settings::*list,
                  std::size_t index, Window& window) {
  if (index >= (view.settings.*list).size()) return;
  const std::filesystem::path removed = (view.settings.*list)[index];
  commit(view, window, [&](autoclean::Settings& settings) {
    std::erase_if(settings.*list,
                  [&](const std::filesystem::path& p) { return p.native() == removed.native(); });
  });
}

}  // namespace

void Vornacle::change_settings(const std::function<void(autoclean::Settings&)>& change) {
  take_settings(autoclean::change_settings(change));
}

void on_mode(Vornacle& view, const std::string& mode, const ClickEvent& /*event*/, Window& window) {
  commit(view, window, [&](autoclean::Settings& settings) { settings.mode = mode; });
}

void on_tray(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  commit(view, window, [](autoclean::Settings& settings) { settings.tray = !settings.tray; });
}

void on_disk_alerts(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  commit(view, window, [](autoclean::Settings& settings) { settings.disk_alerts = !settings.disk_alerts; });
}

void on_auto_update(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  commit(view, window,
         [](autoclean::Settings& settings) { settings.check_updates = !settings.check_updates; });
}

void on_days(Vornacle& view, std::uint64_t days, const ClickEvent& /*event*/, Window& window) {
  commit(view, window, [&](autoclean::Settings& settings) { settings.days = days; });
}

void on_rule_toggle(Vornacle& view, void (*toggle)(autoclean::Settings&), const ClickEvent& /*event*/,
                    Window& window) {
  commit(view, window, toggle);
}

// Like the three toggles after it, this changes only the record in memory; called without
// on_rule_toggle, it saves nothing and draws nothing.
void toggle_deps(autoclean::Settings& settings) {
  settings.deps = !settings.deps;
}

void toggle_builds(autoclean::Settings& settings) {
  settings.builds = !settings.builds;
}

void toggle_caches(autoclean::Settings& settings) {
  settings.caches = !settings.caches;
}

void toggle_installers(autoclean::Settings& settings) {
  settings.installers = !settings.installers;
}

void on_auto_trash_mode(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  commit(view, window, [](autoclean::Settings& settings) { settings.permanent = false; });
}

void on_auto_permanent_mode(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  commit(view, window, [](autoclean::Settings& settings) { settings.permanent = true; });
}

void on_add_folder(Vornacle& view, const ClickEvent& /*event*/, Window& /*window*/) {
  pick_folders(view, add_picked_folders);
}

void on_remove_folder(Vornacle& view, std::size_t index, const ClickEvent& /*event*/, Window& window) {
  remove_entry(view, &autoclean::Settings::folders, index, window);
}

void on_remove_kept_path(Vornacle& view, std::size_t index, const ClickEvent& /*event*/, Window& window) {
  remove_entry(view, &autoclean::Settings::keep, index, window);
}

void on_auto_clean_switch(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  if (view.auto_status) return;
  const bool on = view.auto_task.value_or(view.settings.enabled);
  view.auto_status = on ? "Turning off\u2026" : "Turning on\u2026";
  std::thread(switch_task, !on, view.messages).detach();
  window.request_frame();
}

void on_preview(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  if (view.auto_status) return;
  view.auto_status = "Scanning\u2026";
  // The saved rules are the ones on disk: another window may have changed them since this one read them.
  view.take_settings(autoclean::load_settings());
  std::thread(run_preview, view.settings, view.messages).detach();
  window.request_frame();
}

void on_run_now(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  if (view.auto_status) return;
  view.take_settings(autoclean::load_settings());
  const std::string how = view.settings.permanent ? "permanently delete" : "move to the Recycle Bin";
  const std::string detail = "Vornacle will scan, then " + how +
                             " everything that matches your rules (unused for " +
                             std::to_string(view.settings.days) + "+ days).";
  // A run that deletes for good is not started by Return.
  const gui::PromptButtons buttons{{"Run now", "Cancel"}, 1, view.settings.permanent ? 1u : 0u};
  dialogs().prompt(&window, gui::PromptLevel::Warning, "Run auto-clean now?", detail, buttons,
                   [weak = view.weak()](std::optional<std::size_t> answer) {
                     if (answer != std::optional<std::size_t>(0)) return;
                     if (const auto v = weak.lock()) start_auto_clean_now(*v, v->window());
                   });
}

}  // namespace vornacle::ui

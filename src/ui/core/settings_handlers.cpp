// The handlers of the settings page's controls. The page itself is drawn elsewhere; these change the
// window's copy of the settings, save it whole at once and drop the auto-clean preview.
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

// Saves the whole record, then drops the preview, which no longer matches the rules; then a frame.
void commit(Vornacle& view, Window& window) {
  view.save_settings();
  view.preview.reset();
  window.request_frame();
}

void remove_entry(Vornacle& view, std::vector<std::filesystem::path>& list, std::size_t index,
                  Window& window) {
  if (index >= list.size()) return;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  commit(view, window);
}

}  // namespace

void on_mode(Vornacle& view, const std::string& mode, const ClickEvent& /*event*/, Window& window) {
  view.settings.mode = mode;
  commit(view, window);
}

void on_tray(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.settings.tray = !view.settings.tray;
  commit(view, window);
}

void on_disk_alerts(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.settings.disk_alerts = !view.settings.disk_alerts;
  commit(view, window);
}

void on_auto_update(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.settings.check_updates = !view.settings.check_updates;
  commit(view, window);
}

void on_days(Vornacle& view, std::uint64_t days, const ClickEvent& /*event*/, Window& window) {
  view.settings.days = days;
  commit(view, window);
}

void on_rule_toggle(Vornacle& view, void (*toggle)(autoclean::Settings&), const ClickEvent& /*event*/,
                    Window& window) {
  toggle(view.settings);
  commit(view, window);
}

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

void on_a_trash(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.settings.permanent = false;
  commit(view, window);
}

void on_a_perm(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.settings.permanent = true;
  commit(view, window);
}

void on_add_folder(Vornacle& view, const ClickEvent& /*event*/, Window& /*window*/) {
  pick_folders(view, add_picked_folders);
}

void on_rm_f(Vornacle& view, std::size_t index, const ClickEvent& /*event*/, Window& window) {
  remove_entry(view, view.settings.folders, index, window);
}

void on_rm_k(Vornacle& view, std::size_t index, const ClickEvent& /*event*/, Window& window) {
  remove_entry(view, view.settings.keep, index, window);
}

void on_master(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  if (view.auto_status) return;
  const bool on = view.auto_task.value_or(view.settings.enabled);
  view.auto_status = on ? "Turning off\u2026" : "Turning on\u2026";
  std::thread(switch_task, !on, view.messages).detach();
  window.request_frame();
}

void on_preview(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  if (view.auto_status) return;
  view.auto_status = "Scanning\u2026";
  std::thread(run_preview, view.settings, view.messages).detach();
  window.request_frame();
}

void on_run_now(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  if (view.auto_status) return;
  const std::string how = view.settings.permanent ? "permanently delete" : "move to the Recycle Bin";
  const std::string detail = "Vornacle will scan, then " + how +
                             " everything that matches your rules (unused for " +
                             std::to_string(view.settings.days) + "+ days).";
  dialogs().prompt(&window, gui::PromptLevel::Warning, "Run auto-clean now?", detail, {"Run now", "Cancel"},
                   [weak = view.weak()](std::optional<std::size_t> answer) {
                     if (answer != std::optional<std::size_t>(0)) return;
                     if (const auto v = weak.lock()) start_auto_clean_now(*v, v->window());
                   });
}

}  // namespace vornacle::ui

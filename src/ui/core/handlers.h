#pragma once
// The handlers of the main window's controls, one per element id, and the listeners of the window
// root. The drawing binds each handler to its control through ui::update_view:
//
//   div().id(gui::ElementId("row", i)).on_click(ui::update_view(view.weak(),
//       [i](ui::Vornacle& v, const gui::ClickEvent& e, gui::Window& w) { ui::on_row(v, i, e, w); }))
//
// Every handler runs on the UI thread, changes the view and asks for a frame, unless its line says
// otherwise. A position that no longer names an entry of its list is ignored.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "auto/settings.h"
#include "gui/element.h"
#include "gui/window.h"
#include "ui/core/vornacle.h"

namespace vornacle::ui {

using gui::ClickEvent;
using gui::Window;

// "update-later": hides the update banner for the life of the view.
void on_update_later(Vornacle& view, const ClickEvent& event, Window& window);
// "update-now", "about-update": installs the offered update; no frame of its own.
void on_update_now(Vornacle& view, const ClickEvent& event, Window& window);
// "about-check": checks for updates on request; no frame of its own.
void on_about_check(Vornacle& view, const ClickEvent& event, Window& window);
// "clear": asks to clear the selection; no frame of its own.
void on_clear(Vornacle& view, const ClickEvent& event, Window& window);

// ("head-cb", r): `items` are the results indices of the group's visible items in row order, `state`
// the checkbox as drawn. None or some: select them all; all: deselect them; kept items end deselected.
void on_head_cb(Vornacle& view, const std::vector<std::size_t>& items, GroupCheck state,
                const ClickEvent& event, Window& window);
// ("row", i): flips the selection when i had the focus already or on a double click; focuses i.
void on_row(Vornacle& view, std::size_t index, const ClickEvent& event, Window& window);
// ("cb", i): stops the click (the row does not see it), flips the selection of i and focuses it.
void on_row_checkbox(Vornacle& view, std::size_t index, const ClickEvent& event, Window& window);
// "a-sel": flips the selection of the item the details pane shows; the focus stays.
void on_details_select(Vornacle& view, std::size_t index, const ClickEvent& event, Window& window);
// "a-keep": keeps the item's project, or stops keeping it.
void on_details_keep(Vornacle& view, std::size_t index, const ClickEvent& event, Window& window);
// "a-reveal": shows the path selected in the file manager; needs no view, no frame.
void on_details_reveal(const std::filesystem::path& path, const ClickEvent& event, Window& window);

// "scan", "w-scan", "e-scan": scans every switched-on drive with the shared locations.
void on_scan(Vornacle& view, const ClickEvent& event, Window& window);
// "stop": asks the running scan to stop; it reports its end through the tick as usual.
void on_stop(Vornacle& view, const ClickEvent& event, Window& window);
// "w-folder", "e-folder", "folder": the folder picker, then a scan of the picked folders.
void on_welcome_folder(Vornacle& view, const ClickEvent& event, Window& window);
void on_empty_folder(Vornacle& view, const ClickEvent& event, Window& window);
void on_folder(Vornacle& view, const ClickEvent& event, Window& window);

// The header's filter controls.
// "search": closes the settings page; ends chip editing, or closes the palette, or opens it.
void on_search(Vornacle& view, const ClickEvent& event, Window& window);
// ("chip", i): stops the click; opens the palette to edit chip i.
void on_chip(Vornacle& view, std::size_t index, const ClickEvent& event, Window& window);
// ("chip-x", i): stops the click; removes chip i.
void on_chip_x(Vornacle& view, std::size_t index, const ClickEvent& event, Window& window);
// "clear-filters": stops the click; removes every chip.
void on_clear_filters(Vornacle& view, const ClickEvent& event, Window& window);
// "settings-link": opens or closes the settings page.
void on_settings_link(Vornacle& view, const ClickEvent& event, Window& window);

// The palette's controls.
// ("sug", i): commits suggestion i and closes the palette.
void on_suggestion(Vornacle& view, std::size_t index, const ClickEvent& event, Window& window);
// "sug-remove": removes the chip being edited (its index as drawn) and closes the palette.
void on_palette_remove_chip(Vornacle& view, std::size_t editing, const ClickEvent& event, Window& window);
// "sug-clear": removes every chip; the palette stays open.
void on_palette_clear(Vornacle& view, const ClickEvent& event, Window& window);
// "sug-done": closes the palette; the chips stay.
void on_palette_done(Vornacle& view, const ClickEvent& event, Window& window);

// The settings page's controls that change only the view or save one flag.
// "m-trash", "m-perm": the window's own clearing mode; not saved.
void on_window_trash_mode(Vornacle& view, const ClickEvent& event, Window& window);
void on_window_permanent_mode(Vornacle& view, const ClickEvent& event, Window& window);
// ("vol", i): switches drive i on or off for "Scan all drives"; not saved.
void on_drive_switch(Vornacle& view, std::size_t index, const ClickEvent& event, Window& window);
// The settings page's controls that change the saved settings. Each saves the whole record at once
// and then drops the auto-clean preview ("commit").
// "mode-light", "mode-dark": the theme, "light" or "dark".
void on_mode(Vornacle& view, const std::string& mode, const ClickEvent& event, Window& window);
// "tray", "disk-alerts", "auto-update": flip their setting.
void on_tray(Vornacle& view, const ClickEvent& event, Window& window);
void on_disk_alerts(Vornacle& view, const ClickEvent& event, Window& window);
void on_auto_update(Vornacle& view, const ClickEvent& event, Window& window);
// ("days", n): the idle days automatic cleaning waits for (7, 30 or 90).
void on_days(Vornacle& view, std::uint64_t days, const ClickEvent& event, Window& window);
// "c-deps", "c-builds", "c-caches", "c-inst": flip one rule with its toggle.
void on_rule_toggle(Vornacle& view, void (*toggle)(autoclean::Settings&), const ClickEvent& event,
                    Window& window);
void toggle_deps(autoclean::Settings& settings);
void toggle_builds(autoclean::Settings& settings);
void toggle_caches(autoclean::Settings& settings);
void toggle_installers(autoclean::Settings& settings);
// "a-trash", "a-perm": where automatic cleaning sends what it clears.
void on_auto_trash_mode(Vornacle& view, const ClickEvent& event, Window& window);
void on_auto_permanent_mode(Vornacle& view, const ClickEvent& event, Window& window);
// "add-folder": the folder picker, then the picked folders join the folders automatic cleaning looks in.
void on_add_folder(Vornacle& view, const ClickEvent& event, Window& window);
// ("rm-f", i), ("rm-k", i): remove folder i, kept path i.
void on_remove_folder(Vornacle& view, std::size_t index, const ClickEvent& event, Window& window);
void on_remove_kept_path(Vornacle& view, std::size_t index, const ClickEvent& event, Window& window);
// "master": switches the daily task on or off through a job, unless an auto-clean job runs.
void on_auto_clean_switch(Vornacle& view, const ClickEvent& event, Window& window);
// "preview": what the saved rules would clear now, through a job, unless an auto-clean job runs.
void on_preview(Vornacle& view, const ClickEvent& event, Window& window);
// "run-now": asks "Run auto-clean now?" and runs it on "Run now", unless an auto-clean job runs.
void on_run_now(Vornacle& view, const ClickEvent& event, Window& window);

// "share-copy": puts the share page address on the clipboard and says so in the notice line.
void on_share_copy(Vornacle& view, const std::string& address, const ClickEvent& event, Window& window);
// "about-site", "about-help", "about-privacy": opens the address; needs no view, no frame.
void on_about_link(const std::string& address, const ClickEvent& event, Window& window);

// Listeners of the window root, made with a weak handle of the view. The key-down listener hands the
// keyboard to ui::on_key_down; the left-button mouse-down listener gives the keyboard focus to the
// root, so keys reach it after any click.
[[nodiscard]] gui::KeyDownListener key_down_listener(std::weak_ptr<Vornacle> view);
[[nodiscard]] gui::MouseDownListener root_mouse_down_listener(std::weak_ptr<Vornacle> view);
// The keyboard of the window (bubble phase of the root).
void on_key_down(Vornacle& view, const gui::KeyEvent& event, Window& window);
// Moves the keyboard focus to the window root; no frame.
void on_root_mouse_down(Vornacle& view, const gui::MouseDownEvent& event, Window& window);

}  // namespace vornacle::ui

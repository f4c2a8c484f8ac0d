/*
 * Turns clicks on the main window's controls into changes of the view, on which the next frame is
 * drawn. A typical handler sets a field or calls the palette and then requests a frame; those that
 * start longer work call a method of the view or open the folder picker and return. Indices come
 * from the drawing, so code that reads the results or the drive switches checks them against the
 * list as it is now. Palette, focus and selection are the same state the keyboard changes, so both
 * ways of input must leave it consistent.
 */
#include "ui/core/handlers.h"

#include <utility>

#include "ui/core/dialogs.h"
#include "ui/core/focus.h"
#include "ui/core/model/chip.h"

namespace vornacle::ui {

namespace {

// Flips the selection of result `index`, when it still names one.
void flip(Vornacle& view, std::size_t index) {
  // The index was bound when the control was drawn, and the results may have become shorter before
  // the click.
  if (index < view.results.size()) view.results[index].selected = !view.results[index].selected;
}

}  // namespace

void on_update_later(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.update_dismissed = true;
  window.request_frame();
}

void on_update_now(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.update_now(window);
}

void on_about_check(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.check_for_updates(window);
}

// Repeated clicks do no harm: confirm_clear returns without a prompt when nothing is selected or a
// clear is under way.
void on_clear(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.confirm_clear(window);
}

void on_head_cb(Vornacle& view, const std::vector<std::size_t>& items, GroupCheck state,
                const ClickEvent& /*event*/, Window& window) {
  // A partly selected group counts as not selected, so the first click completes it and the next
  // one empties it.
  const bool select = state != GroupCheck::All;
  for (const std::size_t index : items) {
    if (index >= view.results.size()) continue;
    ResultRow& row = view.results[index];
    // Sets the flag instead of flipping it, so rows that were already selected stay so. With three
    // items of which one is kept, a click on an unchecked group selects two and leaves the kept
    // one off, even if it was selected by hand before.
    row.selected = select && !is_kept(view, row.item.path);
  }
  window.request_frame();
}

void on_row(Vornacle& view, std::size_t index, const ClickEvent& event, Window& window) {
  // This must look at the old focus, before the next line moves it; otherwise every click would
  // flip the selection. With the focus on row 2, one click on row 5 only moves the focus there,
  // and another click on row 5 flips it. The two conditions share one flip, so a click that meets
  // both does not undo itself.
  if (view.focused == index || (!event.keyboard && event.click_count == 2)) flip(view, index);
  view.focused = index;
  window.request_frame();
}

void on_row_checkbox(Vornacle& view, std::size_t index, const ClickEvent& /*event*/, Window& window) {
  // If the click went on to the row, on_row would find the row focused by the lines below and flip
  // the selection back.
  window.stop_propagation();
  flip(view, index);
  view.focused = index;
  window.request_frame();
}

void on_details_select(Vornacle& view, std::size_t index, const ClickEvent& /*event*/, Window& window) {
  flip(view, index);
  window.request_frame();
}

void on_details_keep(Vornacle& view, std::size_t index, const ClickEvent& /*event*/, Window& window) {
  view.toggle_keep(index, window);
}

void on_details_reveal(const std::filesystem::path& path, const ClickEvent& /*event*/, Window& /*window*/) {
  dialogs().reveal_path(path);
}

void on_scan(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.scan_all_drives(window);
}

void on_stop(Vornacle& view, const ClickEvent& /*event*/, Window& /*window*/) {
  // The click can come when no scan is held. This only raises the flag the scan shares;
  // `view.scan` itself stays in place.
  if (view.scan) view.scan->cancel->store(true);
}

void on_welcome_folder(Vornacle& view, const ClickEvent& /*event*/, Window& /*window*/) {
  // The function handed over runs later, if at all, so code after this call can't count on any
  // folders having been picked.
  pick_folders(view, scan_picked_folders);
}

void on_empty_folder(Vornacle& view, const ClickEvent& /*event*/, Window& /*window*/) {
  pick_folders(view, scan_picked_folders);
}

void on_folder(Vornacle& view, const ClickEvent& /*event*/, Window& /*window*/) {
  pick_folders(view, scan_picked_folders);
}

void on_search(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.settings_open = false;
  // Tested before `palette_open`, because on_chip sets both: while a chip is edited the palette is
  // open too, and the other order would close it instead of going back to adding.
  if (view.palette.editing_chip) {
    view.palette.back_to_adding();
  } else if (view.palette.palette_open) {
    view.palette.close();
  } else {
    view.palette.open();
  }
  window.request_frame();
}

void on_chip(Vornacle& view, std::size_t index, const ClickEvent& /*event*/, Window& window) {
  window.stop_propagation();
  view.settings_open = false;
  view.palette.edit_chip(index);
  view.palette.open();
  // With the text empty, left and right step between the chips at once and backspace removes the
  // chip being edited; leftover text would take those keys first.
  view.palette.clear_query();
  // The list may still be scrolled from its last use.
  view.suggestion_scroll.set_offset(0);
  window.request_frame();
}

void on_chip_x(Vornacle& view, std::size_t index, const ClickEvent& /*event*/, Window& window) {
  // Keeps the click from the handlers of enclosing elements, which could otherwise act on the chip
  // that is being removed.
  window.stop_propagation();
  view.palette.remove_chip(index);
  window.request_frame();
}

void on_clear_filters(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  window.stop_propagation();
  view.palette.clear_chips();
  window.request_frame();
}

void on_settings_link(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.settings_open = !view.settings_open;
  window.request_frame();
}

void on_suggestion(Vornacle& view, std::size_t index, const ClickEvent& /*event*/, Window& window) {
  // Enter passes here whether Ctrl is held, so a click commits the way Ctrl+Enter does.
  view.commit_suggestion(index, true);
  window.request_frame();
}

void on_palette_remove_chip(Vornacle& view, std::size_t editing, const ClickEvent& /*event*/,
                            Window& window) {
  // Uses the index the button was drawn with, not the palette's current `editing_chip`.
  view.palette.remove_chip(editing);
  view.palette.close();
  window.request_frame();
}

void on_palette_clear(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.palette.clear_chips();
  window.request_frame();
}

void on_palette_done(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.palette.close();
  window.request_frame();
}

void on_window_trash_mode(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  // Read by confirm_clear for its wording and by start_clear for the job. Auto-clean runs ignore
  // it and follow the mode in their settings.
  view.permanent = false;
  window.request_frame();
}

void on_window_permanent_mode(Vornacle& view, const ClickEvent& /*event*/, Window& window) {
  view.permanent = true;
  window.request_frame();
}

void on_drive_switch(Vornacle& view, std::size_t index, const ClickEvent& /*event*/, Window& window) {
  if (index < view.drive_on.size()) view.drive_on[index] = !view.drive_on[index];
  window.request_frame();
}

void on_share_copy(Vornacle& view, const std::string& address, const ClickEvent& /*event*/, Window& window) {
  gui::write_clipboard(address);
  // Replaces whatever notice was showing; start_clear resets it.
  view.notice = Notice{"Link copied. It opens a page showing your total.", false};
  window.request_frame();
}

void on_about_link(const std::string& address, const ClickEvent& /*event*/, Window& /*window*/) {
  (void)dialogs().open_url(address);
}

gui::KeyDownListener key_down_listener(std::weak_ptr<Vornacle> view) {
  return update_view(std::move(view), [](Vornacle& v, const gui::KeyEvent& event, Window& window) {
    on_key_down(v, event, window);
  });
}

gui::MouseDownListener root_mouse_down_listener(std::weak_ptr<Vornacle> view) {
  return update_view(std::move(view), [](Vornacle& v, const gui::MouseDownEvent& event, Window& window) {
    // Other buttons leave the keyboard focus where it is.
    if (event.button == gui::MouseButton::Left) on_root_mouse_down(v, event, window);
  });
}

void on_root_mouse_down(Vornacle& view, const gui::MouseDownEvent& /*event*/, Window& window) {
  view.focus_handle.focus(window);
}

}  // namespace vornacle::ui

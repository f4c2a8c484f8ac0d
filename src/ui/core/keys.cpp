// The window's keyboard: one key-down handler on the window root, in two modes. With the filter
// palette closed the keys walk the results list, select, keep, reveal, clear and start a filter; with
// it open they walk the suggestions, edit the chips and the typed text, and commit a suggestion.
#include <string>
#include <string_view>

#include "platform/text.h"
#include "ui/core/dialogs.h"
#include "ui/core/focus.h"
#include "ui/core/handlers.h"
#include "ui/core/model/chip.h"
#include "ui/core/model/list_model.h"
#include "ui/core/model/suggestions.h"

namespace vornacle::ui {

namespace {

// Text is typed only without Ctrl, and never a control character.
bool typable(const gui::KeyEvent& event) {
  if (event.modifiers.secondary() || event.text.empty()) return false;
  std::size_t at = 0;
  while (at < event.text.size()) {
    const std::optional<char32_t> c = platform::decode_utf8(event.text, at);
    if (!c || *c < 0x20 || (*c >= 0x7f && *c <= 0x9f)) return false;
  }
  return true;
}

// The typing rule: appends the key's text and highlights the first suggestion. False when the key
// types nothing.
bool type(Vornacle& view, const gui::KeyEvent& event) {
  if (!typable(event)) return false;
  view.palette.type(event.text);
  return true;
}

// The palette closed. False for a key that changes nothing.
bool list_key(Vornacle& view, const gui::KeyEvent& event, Window& window) {
  const bool ctrl = event.modifiers.secondary();
  const std::string& key = event.key;
  if (ctrl && key == "a") {
    for (const std::size_t index : visible_items(view.rows)) {
      if (index >= view.results.size()) continue;
      view.results[index].selected = !is_kept(view, view.results[index].item.path);
    }
    return true;
  }
  if (ctrl && key == "r") {
    std::optional<ResultRow> row;
    if (view.focused && *view.focused < view.results.size()) row = view.results[*view.focused];
    if (const auto existing = focused_row_if_exists(std::move(row)))
      dialogs().reveal_path(existing->item.path);
    return true;
  }
  if (ctrl && key == "f") {
    view.settings_open = false;
    view.palette.open();
    return true;
  }
  if (ctrl && key == "k") {
    if (view.focused) view.toggle_keep(*view.focused, window);
    return true;
  }
  if ((key == "up" || key == "down") && !view.settings_open) {
    view.move_focus(key == "up" ? -1 : 1);
    return true;
  }
  if ((key == "space" || key == "enter") && !view.settings_open) {
    if (ctrl) return false;
    if (view.focused && *view.focused < view.results.size()) {
      view.results[*view.focused].selected = !view.results[*view.focused].selected;
    }
    return true;
  }
  if (key == "escape") {
    if (view.settings_open) {
      view.settings_open = false;
    } else {
      view.palette.clear_chips();
    }
    return true;
  }
  if (key == "backspace") {
    if (ctrl) {
      view.confirm_clear(window);
    } else {
      view.palette.remove_last_chip();
    }
    return true;
  }
  if (!type(view, event)) return false;
  view.settings_open = false;
  view.palette.open();
  return true;
}

// Starts editing `index`, or goes back to adding when it is none.
void edit_chip(Vornacle& view, std::optional<std::size_t> index) {
  view.palette.edit_chip(index);
  if (!index) return;
  view.settings_open = false;
  view.suggestion_scroll.set_offset(0);
}

// The palette open. False for a key that changes nothing.
bool palette_key(Vornacle& view, const gui::KeyEvent& event) {
  const bool ctrl = event.modifiers.secondary();
  const std::string& key = event.key;
  // The keys may come faster than the frames: the list is the one for the text as it is now.
  refresh_suggestions(view);
  const std::size_t count = view.palette.suggestions.size();
  if (key == "up" || key == "down") {
    if (count == 0) return true;
    std::size_t next = 0;
    if (view.palette.highlighted) {
      next = *view.palette.highlighted;
      if (key == "up" && next > 0) --next;
      if (key == "down" && next + 1 < count) ++next;
    }
    view.palette.highlight(next);
    view.suggestion_scroll.scroll_to_item(next);
    return true;
  }
  if (key == "left" && view.palette.query.empty() && !view.palette.chips.empty()) {
    const std::size_t at = view.palette.editing_chip
                               ? (*view.palette.editing_chip > 0 ? *view.palette.editing_chip - 1 : 0)
                               : view.palette.chips.size() - 1;
    edit_chip(view, at);
    return true;
  }
  if (key == "right" && view.palette.query.empty() && view.palette.editing_chip) {
    const std::size_t next = *view.palette.editing_chip + 1;
    edit_chip(view, next < view.palette.chips.size() ? std::optional<std::size_t>(next) : std::nullopt);
    return true;
  }
  if (key == "enter") {
    if (view.palette.highlighted) {
      view.commit_suggestion(*view.palette.highlighted, ctrl);
    } else if (view.palette.editing_chip) {
      view.palette.stop_editing();
    } else {
      view.palette.close();
    }
    return true;
  }
  if (key == "escape") {
    if (!view.palette.query.empty()) {
      view.palette.clear_query();
    } else {
      view.palette.close();
    }
    return true;
  }
  if (key == "backspace") {
    if (!view.palette.query.empty()) {
      view.palette.erase_last_character();
    } else if (view.palette.editing_chip && *view.palette.editing_chip < view.palette.chips.size()) {
      view.palette.remove_chip(*view.palette.editing_chip);
      view.palette.close();
      view.palette.clear_query();
    } else {
      view.palette.remove_last_chip();
      view.palette.stop_editing();
      view.palette.clear_query();
    }
    return true;
  }
  if (!type(view, event)) return false;
  view.suggestion_scroll.set_offset(0);
  return true;
}

}  // namespace

void on_key_down(Vornacle& view, const gui::KeyEvent& event, Window& window) {
  const bool handled = view.palette.palette_open ? palette_key(view, event) : list_key(view, event, window);
  if (handled) window.request_frame();
}

}  // namespace vornacle::ui

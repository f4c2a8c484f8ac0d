// The window's keyboard: one key-down handler on the window root, in two modes, each a table of keys.
// With the filter palette closed the keys walk the results list, select, keep, reveal, clear and start
// a filter; with it open they walk the suggestions, edit the chips and the typed text, and commit a
// suggestion. A key that no row takes is typed.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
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

// Whether a row wants Ctrl held, not held, or either.
enum class Ctrl : std::uint8_t { Either, Held, NotHeld };

// One row of a key table: the key, Ctrl, a condition on the view (none: always), and the action,
// which says whether the key changed anything.
struct KeyRule {
  std::string_view key;
  Ctrl ctrl;
  bool (*when)(const Vornacle& view);
  bool (*act)(Vornacle& view, const gui::KeyEvent& event, Window& window);
};

// The action of the first row that takes the key, in table order; nothing when none does.
std::optional<bool> walk(std::span<const KeyRule> table, Vornacle& view, const gui::KeyEvent& event,
                         Window& window) {
  const bool ctrl = event.modifiers.secondary();
  for (const KeyRule& rule : table) {
    if (rule.key != event.key) continue;
    if ((rule.ctrl == Ctrl::Held && !ctrl) || (rule.ctrl == Ctrl::NotHeld && ctrl)) continue;
    if (rule.when != nullptr && !rule.when(view)) continue;
    return rule.act(view, event, window);
  }
  return std::nullopt;
}

// The palette closed.

bool settings_closed(const Vornacle& view) {
  return !view.settings_open;
}

bool select_visible(Vornacle& view, const gui::KeyEvent& /*event*/, Window& /*window*/) {
  for (const std::size_t index : visible_items(view.rows)) {
    if (index >= view.results.size()) continue;
    view.results[index].selected = !is_kept(view, view.results[index].item.path);
  }
  return true;
}

bool reveal_focused(Vornacle& view, const gui::KeyEvent& /*event*/, Window& /*window*/) {
  std::optional<ResultRow> row;
  if (view.focused && *view.focused < view.results.size()) row = view.results[*view.focused];
  if (const auto existing = focused_row_if_exists(std::move(row))) dialogs().reveal_path(existing->item.path);
  return true;
}

bool open_palette(Vornacle& view, const gui::KeyEvent& /*event*/, Window& /*window*/) {
  view.settings_open = false;
  view.palette.open();
  return true;
}

bool keep_focused(Vornacle& view, const gui::KeyEvent& /*event*/, Window& window) {
  if (view.focused) view.toggle_keep(*view.focused, window);
  return true;
}

bool focus_previous(Vornacle& view, const gui::KeyEvent& /*event*/, Window& /*window*/) {
  view.move_focus(-1);
  return true;
}

bool focus_next(Vornacle& view, const gui::KeyEvent& /*event*/, Window& /*window*/) {
  view.move_focus(1);
  return true;
}

bool nothing(Vornacle& /*view*/, const gui::KeyEvent& /*event*/, Window& /*window*/) {
  return false;
}

bool toggle_focused(Vornacle& view, const gui::KeyEvent& /*event*/, Window& /*window*/) {
  if (view.focused && *view.focused < view.results.size()) {
    view.results[*view.focused].selected = !view.results[*view.focused].selected;
  }
  return true;
}

bool close_settings_or_clear_chips(Vornacle& view, const gui::KeyEvent& /*event*/, Window& /*window*/) {
  if (view.settings_open) {
    view.settings_open = false;
  } else {
    view.palette.clear_chips();
  }
  return true;
}

bool confirm_clear(Vornacle& view, const gui::KeyEvent& /*event*/, Window& window) {
  view.confirm_clear(window);
  return true;
}

bool remove_last_chip(Vornacle& view, const gui::KeyEvent& /*event*/, Window& /*window*/) {
  view.palette.remove_last_chip();
  return true;
}

// Tried in this order; the first row that takes the key decides.
constexpr std::array<KeyRule, 13> LIST_KEYS = {{
    {"a", Ctrl::Held, nullptr, select_visible},
    {"r", Ctrl::Held, nullptr, reveal_focused},
    {"f", Ctrl::Held, nullptr, open_palette},
    {"k", Ctrl::Held, nullptr, keep_focused},
    {"up", Ctrl::Either, settings_closed, focus_previous},
    {"down", Ctrl::Either, settings_closed, focus_next},
    // With Ctrl, space and enter do nothing over the list (and type nothing either).
    {"space", Ctrl::Held, settings_closed, nothing},
    {"enter", Ctrl::Held, settings_closed, nothing},
    {"space", Ctrl::NotHeld, settings_closed, toggle_focused},
    {"enter", Ctrl::NotHeld, settings_closed, toggle_focused},
    {"escape", Ctrl::Either, nullptr, close_settings_or_clear_chips},
    {"backspace", Ctrl::Held, nullptr, confirm_clear},
    {"backspace", Ctrl::NotHeld, nullptr, remove_last_chip},
}};

// False for a key that changes nothing.
bool list_key(Vornacle& view, const gui::KeyEvent& event, Window& window) {
  if (const std::optional<bool> handled = walk(LIST_KEYS, view, event, window)) return *handled;
  if (!type(view, event)) return false;
  view.settings_open = false;
  view.palette.open();
  return true;
}

// The palette open.

// Starts editing `index`, or goes back to adding when it is none.
void edit_chip(Vornacle& view, std::optional<std::size_t> index) {
  view.palette.edit_chip(index);
  if (!index) return;
  view.settings_open = false;
  view.suggestion_scroll.set_offset(0);
}

bool typed_nothing_with_chips(const Vornacle& view) {
  return view.palette.query.empty() && !view.palette.chips.empty();
}

bool typed_nothing_while_editing(const Vornacle& view) {
  return view.palette.query.empty() && view.palette.editing_chip;
}

// Up and down move the highlight within the suggestions, starting at the first.
bool move_highlight(Vornacle& view, const gui::KeyEvent& event, Window& /*window*/) {
  const std::size_t count = view.palette.suggestions.size();
  if (count == 0) return true;
  std::size_t next = 0;
  if (view.palette.highlighted) {
    next = *view.palette.highlighted;
    if (event.key == "up" && next > 0) --next;
    if (event.key == "down" && next + 1 < count) ++next;
  }
  view.palette.highlight(next);
  view.suggestion_scroll.scroll_to_item(next);
  return true;
}

bool edit_previous_chip(Vornacle& view, const gui::KeyEvent& /*event*/, Window& /*window*/) {
  const std::optional<std::size_t> editing = view.palette.editing_chip;
  edit_chip(view, editing ? (*editing > 0 ? *editing - 1 : 0) : view.palette.chips.size() - 1);
  return true;
}

bool edit_next_chip(Vornacle& view, const gui::KeyEvent& /*event*/, Window& /*window*/) {
  const std::size_t next = *view.palette.editing_chip + 1;
  edit_chip(view, next < view.palette.chips.size() ? std::optional<std::size_t>(next) : std::nullopt);
  return true;
}

bool commit_or_close(Vornacle& view, const gui::KeyEvent& event, Window& /*window*/) {
  if (view.palette.highlighted) {
    view.commit_suggestion(*view.palette.highlighted, event.modifiers.secondary());
  } else if (view.palette.editing_chip) {
    view.palette.stop_editing();
  } else {
    view.palette.close();
  }
  return true;
}

bool clear_text_or_close(Vornacle& view, const gui::KeyEvent& /*event*/, Window& /*window*/) {
  if (!view.palette.query.empty()) {
    view.palette.clear_query();
  } else {
    view.palette.close();
  }
  return true;
}

bool erase_backwards(Vornacle& view, const gui::KeyEvent& /*event*/, Window& /*window*/) {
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

// Tried in this order; the first row that takes the key decides.
constexpr std::array<KeyRule, 7> PALETTE_KEYS = {{
    {"up", Ctrl::Either, nullptr, move_highlight},
    {"down", Ctrl::Either, nullptr, move_highlight},
    {"left", Ctrl::Either, typed_nothing_with_chips, edit_previous_chip},
    {"right", Ctrl::Either, typed_nothing_while_editing, edit_next_chip},
    {"enter", Ctrl::Either, nullptr, commit_or_close},
    {"escape", Ctrl::Either, nullptr, clear_text_or_close},
    {"backspace", Ctrl::Either, nullptr, erase_backwards},
}};

// False for a key that changes nothing.
bool palette_key(Vornacle& view, const gui::KeyEvent& event, Window& window) {
  // The keys may come faster than the frames: the list is the one for the text as it is now.
  refresh_suggestions(view);
  if (const std::optional<bool> handled = walk(PALETTE_KEYS, view, event, window)) return *handled;
  if (!type(view, event)) return false;
  view.suggestion_scroll.set_offset(0);
  return true;
}

}  // namespace

void on_key_down(Vornacle& view, const gui::KeyEvent& event, Window& window) {
  const bool handled =
      view.palette.palette_open ? palette_key(view, event, window) : list_key(view, event, window);
  if (handled) window.request_frame();
}

}  // namespace vornacle::ui

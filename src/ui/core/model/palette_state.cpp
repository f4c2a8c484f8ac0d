/*
 * Applies user actions to the filter palette's query, highlight, edited chip and active chips.
 * Typing puts the highlight on entry 0 without looking at the list, and take_suggestions later
 * fits it to the new entries. A commit adds or replaces a chip and reports whether the palette
 * closed.
 */
#include "ui/core/model/palette_state.h"

#include <algorithm>
#include <utility>

namespace vornacle::ui {

void PaletteState::close() {
  palette_open = false;
  editing_chip.reset();
  query.clear();
}

void PaletteState::type(std::string_view text) {
  query += text;
  highlighted = 0;
}

void PaletteState::erase_last_character() {
  if (!query.empty()) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so that no partial character stays: for
    // "é", C3 A9, both bytes go.
    std::size_t end = query.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(query[end]) & 0xC0) == 0x80) --end;
    query.erase(end);
    highlighted = query.empty() ? std::nullopt : std::optional<std::size_t>(0);
  }
}

void PaletteState::clear_query() {
  query.clear();
  highlighted.reset();
}

void PaletteState::edit_chip(std::optional<std::size_t> index) {
  editing_chip = index;
  if (index) highlighted.reset();
}

void PaletteState::back_to_adding() {
  editing_chip.reset();
  query.clear();
}

bool PaletteState::commit(std::optional<FilterChip> chip, bool close) {
  const bool was_editing = editing_chip.has_value();
  if (chip) {
    const std::optional<std::size_t> edited = editing_chip;
    editing_chip.reset();
    // An edited index past the end falls through to appending, so the chip is kept.
    if (was_editing && *edited < chips.size()) {
      chips[*edited] = std::move(*chip);
    } else {
      chips.push_back(std::move(*chip));
    }
  }
  query.clear();
  highlighted.reset();
  if (!close && !was_editing) return false;
  palette_open = false;
  return true;
}

void PaletteState::remove_chip(std::size_t index) {
  if (index < chips.size()) chips.erase(chips.begin() + static_cast<std::ptrdiff_t>(index));
}

void PaletteState::remove_last_chip() {
  if (!chips.empty()) chips.pop_back();
}

void PaletteState::take_suggestions(std::vector<FilterSuggestion> list, SuggestionInputs inputs) {
  suggestions = std::move(list);
  // The empty check keeps size() - 1 from wrapping; highlight 5 over 3 entries becomes 2.
  if (highlighted && !suggestions.empty()) {
    highlighted = std::min(*highlighted, suggestions.size() - 1);
  } else {
    highlighted.reset();
  }
  suggestions_built_for = std::move(inputs);
}

}  // namespace vornacle::ui

#pragma once
// The filter palette's state: the typed text, the chips, the chip being edited, whether the palette is
// open, and the suggestions with the highlighted one and what they were built from. The keys
// (ui/core/keys.cpp), the handlers (ui/core/handlers.cpp), Vornacle::commit_suggestion and the
// suggestion builder change it through these operations; the drawing only reads it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/model/chip.h"

namespace vornacle::ui {

struct PaletteState {
  std::string query;
  std::vector<FilterChip> chips;
  std::optional<std::size_t> editing_chip;
  bool palette_open = false;
  std::vector<FilterSuggestion> suggestions;
  // What `suggestions` were built from: keys that arrive before the next frame rebuild them when this
  // no longer matches the view (ui::refresh_suggestions).
  struct SuggestionInputs {
    std::string query;
    std::vector<FilterChip> chips;
    std::optional<std::size_t> editing_chip;
    std::size_t results = 0;
    std::size_t drives = 0;
    friend bool operator==(const SuggestionInputs&, const SuggestionInputs&) = default;
  };
  std::optional<SuggestionInputs> suggestions_built_for;
  std::optional<std::size_t> highlighted;

  // Opens the palette; the text, the chips and the chip being edited stay.
  void open() { palette_open = true; }
  // Closes the palette: the typed text goes and no chip is edited any more.
  void close();
  // Appends typed text and highlights the first suggestion.
  void type(std::string_view text);
  // Drops the last character typed (one to four bytes of UTF-8), highlighting the first suggestion
  // while text is left.
  void erase_last_character();
  // Highlights suggestion `index`.
  void highlight(std::size_t index) { highlighted = index; }
  // Drops the typed text and the highlight.
  void clear_query();
  // Starts editing chip `index` with nothing highlighted, or goes back to adding when it is none.
  void edit_chip(std::optional<std::size_t> index);
  // Goes back to adding chips; the text stays.
  void stop_editing() { editing_chip.reset(); }
  // Goes back to adding chips and drops the typed text; the palette stays open.
  void back_to_adding();
  // Puts `chip` (when there is one) in place of the chip being edited, or adds it; the text and the
  // highlight go. Closes the palette when `close` or when a chip was being edited, and says whether
  // it did.
  bool commit(std::optional<FilterChip> chip, bool close);
  // Removes chip `index`; nothing when there is none.
  void remove_chip(std::size_t index);
  // Removes the last chip, when there is one.
  void remove_last_chip();
  // Removes every chip.
  void clear_chips() { chips.clear(); }
  // Takes a freshly built list of suggestions and what it was built from, keeping the highlight
  // within it.
  void take_suggestions(std::vector<FilterSuggestion> list, SuggestionInputs inputs);
};

}  // namespace vornacle::ui

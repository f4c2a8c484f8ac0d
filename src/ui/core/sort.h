#pragma once
// The window's list orders. Every sort is stable: equal elements keep the order they had.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/vornacle.h"

namespace vornacle::ui {

// Texts by their UTF-8 bytes as unsigned values, the shorter first when one begins the other; no case
// folding, no locale. The project names of the filter suggestions.
void sort_strings(std::vector<std::string>& texts);
// The same order for texts the program holds as constants (the ecosystem names).
void sort_strs(std::vector<std::string_view>& texts);
// Positions in `texts`, in the order sort_strings gives the texts they point to.
void sort_positions(std::vector<std::uint32_t>& positions, const std::vector<std::string>& texts);
// The suggestions whose chip label begins with `typed` (trimmed and lower-cased by the caller) first,
// then the others, each part in the order built; "Last used" and "Size" chips always in the first. Each
// label is lower-cased once.
void sort_suggestions(std::vector<FilterSuggestion>& suggestions, std::string_view typed);

}  // namespace vornacle::ui

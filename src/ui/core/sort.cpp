#include "ui/core/sort.h"

#include <algorithm>

#include "ui/core/model/chip.h"

namespace vornacle::ui {

namespace {

// std::string_view compares its characters as unsigned char, which is the byte order wanted.
bool byte_order(std::string_view a, std::string_view b) {
  return a < b;
}

}  // namespace

void sort_strings(std::vector<std::string>& texts) {
  std::stable_sort(texts.begin(), texts.end(),
                   [](const std::string& a, const std::string& b) { return byte_order(a, b); });
}

void sort_strs(std::vector<std::string_view>& texts) {
  std::stable_sort(texts.begin(), texts.end(), byte_order);
}

void sort_positions(std::vector<std::uint32_t>& positions, const std::vector<std::string>& texts) {
  std::stable_sort(positions.begin(), positions.end(),
                   [&texts](std::uint32_t a, std::uint32_t b) { return byte_order(texts[a], texts[b]); });
}

// Two classes in their built order: a stable partition, which tests each entry exactly once.
void sort_suggestions(std::vector<FilterSuggestion>& suggestions, std::string_view typed) {
  std::stable_partition(suggestions.begin(), suggestions.end(), [typed](const FilterSuggestion& s) {
    return !FilterChip::label_lacks_prefix(typed, s.chip);
  });
}

}  // namespace vornacle::ui

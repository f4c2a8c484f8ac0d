#pragma once
// The entries the filter palette offers for the typed text: a quantity read from it, the fixed groups,
// kinds, ages and sizes, the drives, and the ecosystems and projects among the results, each with the
// number and total size of the results it would leave.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/model/chip.h"

namespace vornacle::ui {

class Vornacle;

// The typed text as the suggestions compare it: white space trimmed from both ends, lower-cased.
[[nodiscard]] std::string normalise_query(std::string_view typed);

// An idle age or a size read from `query` ("2gb", "45d", "over 3 months", ">= 1.5 GB"). A number
// without a unit gives both an age in days and a size in MB, or only the one of the kind being edited
// (`edited_kind`, a chip kind). Gives nothing for text that is no quantity.
[[nodiscard]] std::vector<FilterChip> parse_quantity(std::string_view query,
                                                     std::optional<std::size_t> edited_kind);

// Rebuilds `view.palette.suggestions` from the typed text, the chips (without the one being edited), the
// results and the drives, and keeps the highlight within the new list.
void build_suggestions(Vornacle& view);
// Builds the suggestions again when the typed text, the chips, the chip being edited, the results
// or the drives changed since they were built; a key that reads them runs before the next frame does.
void refresh_suggestions(Vornacle& view);

}  // namespace vornacle::ui

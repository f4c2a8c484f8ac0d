#include "auto/totals.h"

#include <array>
#include <chrono>
#include <limits>
#include <optional>
#include <vector>

#include "auto/data_folder.h"
#include "auto/json_text.h"

namespace vornacle::autoclean {
namespace {

using TotalsField = std::uint64_t Totals::*;
using TotalsKey = json_text::RecordKey<std::variant<TotalsField>>;

// The keys in file order; all three must be there, in an object or in a list of three.
const std::array<TotalsKey, 3> TOTALS_KEYS = {{
    {"bytes", &Totals::bytes, true},
    {"items", &Totals::items, true},
    {"since", &Totals::since, true},
}};

// A hand-edited file can hold numbers near the top of the range; the total stops there instead of
// wrapping round to a small number.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max()
                                                           : a + b;
}

}  // namespace

Totals parse_totals(std::string_view text) {
  const std::optional<json_text::Json> value = json_text::parse_strict(text);
  if (!value) return Totals{};
  Totals totals;
  if (!json_text::read_record(*value, TOTALS_KEYS, TOTALS_KEYS.size(), totals)) return Totals{};
  return totals;
}

std::string serialize_totals(const Totals& totals) {
  std::vector<std::string> lines;
  for (const TotalsKey& key : TOTALS_KEYS) {
    lines.push_back(
        json_text::field_text(key.key, json_text::encode(totals.*std::get<TotalsField>(key.field))));
  }
  return json_text::object_text(lines, 0);
}

Totals added_totals(Totals totals, std::uint64_t bytes, std::uint64_t items, std::uint64_t now) {
  if (bytes == 0) return totals;
  if (totals.since == 0) totals.since = now;
  totals.bytes = saturating_add(totals.bytes, bytes);
  totals.items = saturating_add(totals.items, items);
  return totals;
}

std::uint64_t unix_seconds_now() {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

Totals load_totals() {
  const std::optional<std::string> text = read_data_file(TOTALS_FILE);
  if (!text) return Totals{};
  return parse_totals(*text);
}

Totals add_totals(std::uint64_t bytes, std::uint64_t items) {
  // A clear that freed nothing writes nothing, so it needs no lock either.
  if (bytes == 0) return load_totals();
  Totals after;
  update_data_file(TOTALS_FILE, [&](std::optional<std::string> text) -> std::optional<std::string> {
    const Totals before = text ? parse_totals(*text) : Totals{};
    after = added_totals(before, bytes, items, unix_seconds_now());
    return serialize_totals(after);
  });
  return after;
}

}  // namespace vornacle::autoclean

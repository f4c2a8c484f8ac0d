#pragma once
// The running total of what the program has freed, kept in totals.json in the data folder.
#include <cstdint>
#include <string>
#include <string_view>

namespace vornacle::autoclean {

// The members are in file order.
struct Totals {
  std::uint64_t bytes = 0;  // bytes freed so far
  std::uint64_t items = 0;  // items cleared so far
  std::uint64_t since = 0;  // Unix seconds of the first counted clear; 0 while nothing was counted

  bool operator==(const Totals&) const = default;
};

// The stored totals. Never fails: a missing or in any way malformed file gives zero totals.
[[nodiscard]] Totals load_totals();

// Adds one clear to the stored totals and returns the totals after it. A clear that freed no bytes
// adds nothing and writes nothing, whatever `items` says; the first counted clear sets `since`. The
// sums are returned even when the file cannot be written.
Totals add_totals(std::uint64_t bytes, std::uint64_t items);

// The file's text parsed as above; zero totals for anything malformed.
[[nodiscard]] Totals parse_totals(std::string_view text);

// The file's text: two-space indent, no final line break.
[[nodiscard]] std::string serialize_totals(const Totals& totals);

// `totals` with one clear added at `now` (Unix seconds), as add_totals does it, without the file.
[[nodiscard]] Totals added_totals(Totals totals, std::uint64_t bytes, std::uint64_t items, std::uint64_t now);

// The system clock in whole Unix seconds; 0 for a clock set before 1970.
[[nodiscard]] std::uint64_t unix_seconds_now();

}  // namespace vornacle::autoclean

#pragma once
// The history of automatic cleaning runs, kept in history.json in the data folder, newest first.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornacle::autoclean {

// One automatic cleaning run. The members are in file order.
struct Run {
  std::uint64_t at = 0;             // when the run started, in Unix seconds
  bool scheduled = false;           // the unattended daily run; false for "Run now"
  std::uint64_t items = 0;          // items cleared
  std::uint64_t bytes = 0;          // bytes freed
  std::uint64_t failed = 0;         // items that failed
  std::optional<std::string> note;  // the runs this program makes carry none; a stored one is kept

  bool operator==(const Run&) const = default;
};

inline constexpr std::size_t HISTORY_LIMIT = 30;

// The stored runs in file order (newest first). Never fails: a missing or in any way malformed file,
// or one bad entry, gives an empty history.
[[nodiscard]] std::vector<Run> load_history();

// Puts a copy of the run at the front of the stored history, keeps the newest HISTORY_LIMIT entries
// and replaces history.json at once. Reports nothing; a failed write leaves the old file in place.
void record_run(const Run& run);

// The file's text parsed as above; empty for anything malformed.
[[nodiscard]] std::vector<Run> parse_history(std::string_view text);

// The file's text: two-space indent, no final line break.
[[nodiscard]] std::string serialize_history(const std::vector<Run>& runs);

}  // namespace vornacle::autoclean

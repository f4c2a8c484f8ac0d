#pragma once
// Size texts shown everywhere.
#include <cstdint>
#include <string>

namespace vornacle {

// Under 1024 bytes "{} B"; otherwise divided by 1024 while at least 1024 (at most four times),
// written "{:.2} {}" with KB, MB, GB or TB.
[[nodiscard]] std::string format_size(std::uint64_t bytes);

// The running total: MB below 2^30 bytes, GB below 2^40, else TB; one decimal below 10, none from 10 up.
[[nodiscard]] std::string format_total(std::uint64_t bytes);

}  // namespace vornacle

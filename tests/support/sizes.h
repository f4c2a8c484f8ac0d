#pragma once
// Sizes for the fixtures in the binary units the program counts in: the window writes 2^20 bytes as
// "MB" and 2^30 as "GB".
#include <cstdint>

namespace vornacle::test {

inline constexpr std::uint64_t MB = 1ull << 20;
inline constexpr std::uint64_t GB = 1ull << 30;

}  // namespace vornacle::test

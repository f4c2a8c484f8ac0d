#pragma once
// The native form of names and paths: bytes on POSIX systems, UTF-16 on Windows.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vornacle::platform {

using NativeChar = std::filesystem::path::value_type;
using NativeString = std::filesystem::path::string_type;
using NativeView = std::basic_string_view<NativeChar>;

// Last-write times are kept as 100-nanosecond ticks since 1970-01-01 UTC on every platform, so that
// whole days are 864,000,000,000 ticks everywhere.
using FileTime = std::int64_t;
inline constexpr FileTime TICKS_PER_SECOND = 10'000'000;
inline constexpr FileTime TICKS_PER_DAY = 864'000'000'000;

// The system clock now, in the same ticks.
[[nodiscard]] FileTime now_ticks();

}  // namespace vornacle::platform

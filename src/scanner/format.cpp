/*
 * Turns byte counts into short texts with 1024-based units: one function divides step by step, the
 * other picks its unit by thresholds, and both end in the same print helper.
 */
#include "scanner/format.h"

#include <array>
#include <cstdio>

namespace vornacle {

namespace {

std::string print(const char* pattern, double value, const char* unit) {
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), pattern, value, unit);
  return buffer.data();
}

}  // namespace

std::string format_size(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  static constexpr std::array<const char*, 4> UNITS = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024.0;
  std::size_t unit = 0;
  // The bound on unit keeps the index inside UNITS, so huge values stay in TB. For example,
  // 1572864 becomes 1536, then 1.5, and prints as 1.50 MB.
  while (value >= 1024.0 && unit + 1 < UNITS.size()) {
    value /= 1024.0;
    ++unit;
  }
  return print("%.2f %s", value, UNITS[unit]);
}

std::string format_total(std::uint64_t bytes) {
  constexpr std::uint64_t GIB = std::uint64_t{1} << 30;
  constexpr std::uint64_t TIB = std::uint64_t{1} << 40;
  double value = 0;
  const char* unit = nullptr;
  if (bytes < GIB) {
    value = static_cast<double>(bytes) / static_cast<double>(std::uint64_t{1} << 20);
    unit = "MB";
  } else if (bytes < TIB) {
    value = static_cast<double>(bytes) / static_cast<double>(GIB);
    unit = "GB";
  } else {
    value = static_cast<double>(bytes) / static_cast<double>(TIB);
    unit = "TB";
  }
  // The unrounded value decides the decimals: 512 KiB gives 0.5 MB, 12.4 GB gives 12 GB.
  return print(value < 10.0 ? "%.1f %s" : "%.0f %s", value, unit);
}

}  // namespace vornacle

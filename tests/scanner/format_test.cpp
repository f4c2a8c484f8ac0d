/*
 * Pins the exact texts shown for sizes, in the detailed and the short form, and a sample of the
 * names and the shared flag of item kinds. Both size forms divide by 1024 and choose the unit
 * before rounding, so a value just below a border can read as 1024 of the smaller unit.
 */
#include "scanner/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "scanner/scan_item.h"

namespace vornacle {
namespace {

constexpr std::uint64_t KIB = 1024;
constexpr std::uint64_t MIB = KIB * 1024;
constexpr std::uint64_t GIB = MIB * 1024;
constexpr std::uint64_t TIB = GIB * 1024;

struct SizeCase {
  std::uint64_t bytes;
  const char* text;
};

TEST(FormatSize, BoundariesAndRounding) {
  // The largest 64-bit value is one byte short of 2^64. Divided by 2^40 it is just under 16777216,
  // and two decimals round it up to that.
  const SizeCase cases[] = {
      {0, "0 B"},
      {1, "1 B"},
      {1023, "1023 B"},
      {1024, "1.00 KB"},
      {1536, "1.50 KB"},
      {1152, "1.12 KB"},  // 1.125 is exact in binary: the tie goes to the even digit
      {1160, "1.13 KB"},
      {MIB - 1, "1024.00 KB"},  // 1023.999 rounds up but stays in KB: the unit follows the division
      {MIB, "1.00 MB"},
      {GIB, "1.00 GB"},
      {GIB + GIB / 2, "1.50 GB"},
      {TIB, "1.00 TB"},
      {1024 * TIB, "1024.00 TB"},  // no unit above TB
      {UINT64_MAX, "16777216.00 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_size(c.bytes), c.text) << c.bytes;
}

TEST(FormatTotal, UnitsAndDecimals) {
  // MB is the smallest unit here, even for 0. Values below 10 show one decimal and values from 10
  // on show none: 9.5 MB, then 10 MB.
  const SizeCase cases[] = {
      {0, "0.0 MB"},
      {MIB / 2, "0.5 MB"},
      {9 * MIB + MIB / 2, "9.5 MB"},
      {10 * MIB, "10 MB"},
      {512 * MIB + MIB / 2, "512 MB"},  // 512.5 rounds to the even 512
      {GIB - 1, "1024 MB"},
      {GIB, "1.0 GB"},
      {GIB * 5 / 2, "2.5 GB"},
      {10 * GIB, "10 GB"},
      {TIB - 1, "1024 GB"},
      {TIB, "1.0 TB"},
      {12 * TIB, "12 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_total(c.bytes), c.text) << c.bytes;
}

TEST(ItemKind, JsonNamesAreTheLowerCaseNames) {
  using scanner::ItemKind;
  EXPECT_EQ(scanner::kind_json_name(ItemKind::Deps), "deps");
  EXPECT_EQ(scanner::kind_json_name(ItemKind::Installer), "installer");
  EXPECT_EQ(scanner::kind_json_name(ItemKind::Toolchain), "toolchain");
  EXPECT_EQ(scanner::kind_title(ItemKind::Emulator), "Simulators and emulators");
  EXPECT_TRUE(scanner::is_shared_kind(ItemKind::Global));
  EXPECT_FALSE(scanner::is_shared_kind(ItemKind::Cache));
}

}  // namespace
}  // namespace vornacle

#include "update/version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "update/hex.h"

namespace vornacle::update {
namespace {

TEST(Version, NewerThanTheRunningVersionFollowsTheNumbersPlaceByPlace) {
  struct Case {
    const char* version;
    bool newer;
  };
  const Case cases[] = {
      {"0.2.1", true},      {"0.10.0", true},  // numbers, not text: 10 > 2
      {"0.2.0.1", true},                       // a further place decides when the others are equal
      {"1.0.0-beta", true},                    // what follows "-" is ignored
      {"v0.3.0", true},                        // "v0" reads as 0, so 0, 3, 0
      {"0.2", false},                          // the missing place counts as 0: equal
      {"0.2.0", false},     {"0.2.0+build7", false}, {"0.1.9", false}, {"v1.0.0", false},  // 0, 0, 0
      {"", false},          {"0.2.0.0.0", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_newer(c.version, "0.2.0"), c.newer) << c.version;
  }
}

TEST(Version, EveryPieceGivesOneNumberAndBadPiecesCountAsZero) {
  using Numbers = std::vector<std::uint64_t>;
  EXPECT_EQ(parse_version("0.2.0"), (Numbers{0, 2, 0}));
  EXPECT_EQ(parse_version(""), (Numbers{0}));
  EXPECT_EQ(parse_version("1..2."), (Numbers{1, 0, 2, 0}));
  EXPECT_EQ(parse_version("3.x1.+4"), (Numbers{3, 0, 0}));  // cut at "+"
  EXPECT_EQ(parse_version("1.2-rc.5+meta"), (Numbers{1, 2}));
  EXPECT_EQ(parse_version("18446744073709551615"), (Numbers{std::numeric_limits<std::uint64_t>::max()}));
  EXPECT_EQ(parse_version("18446744073709551616.1"), (Numbers{0, 1}));  // past 64 bits
  EXPECT_EQ(parse_version(" 1.2"), (Numbers{0, 2}));
}

TEST(Hex, DecodesPairsOfEitherCaseAndRefusesAnythingElse) {
  using Result = std::optional<Bytes>;
  EXPECT_EQ(decode_hex(""), Result(Bytes{}));
  EXPECT_EQ(decode_hex("00aFff10"), Result(Bytes{0x00, 0xAF, 0xFF, 0x10}));
  EXPECT_EQ(decode_hex("+a+F"), Result(Bytes{0x0A, 0x0F}));  // a signed one-digit pair
  EXPECT_EQ(decode_hex("abc"), std::nullopt);                // odd length
  EXPECT_EQ(decode_hex("zz"), std::nullopt);
  EXPECT_EQ(decode_hex("a+"), std::nullopt);
  EXPECT_EQ(decode_hex("++"), std::nullopt);
  EXPECT_EQ(decode_hex("-1"), std::nullopt);
  EXPECT_EQ(decode_hex(" a"), std::nullopt);
  EXPECT_EQ(decode_hex("\xc3\xa9"), std::nullopt);  // one two-byte character
  EXPECT_EQ(decode_hex("a\xc3\xa9"
                       "a"),
            std::nullopt);  // pairs that split it
  EXPECT_EQ(encode_hex(Bytes{0x00, 0xAB, 0x7F}), "00ab7f");
}

}  // namespace
}  // namespace vornacle::update

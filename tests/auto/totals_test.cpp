/*
 * Pins down how the running totals of cleared bytes and items are read, written and added up. The
 * functions that work on texts and values alone are tested first, and then add_totals is driven
 * through totals.json in the home that the fixture provides. Both halves share TOTALS_TEXT, which
 * serves as parser input, as the expected serializer output and as file contents that must stay
 * untouched.
 */
#include "auto/totals.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/data_home.h"

namespace vornacle::autoclean {
namespace {

using namespace std::string_literals;

// The serializer is compared with this byte for byte: two-space indent, one space after each colon
// and no newline at the end.
const std::string TOTALS_TEXT =
    "{\n"
    "  \"bytes\": 1048576,\n"
    "  \"items\": 12,\n"
    "  \"since\": 1700000000\n"
    "}";

TEST(ParseTotals, FallsBackToZeroForAnyBadText) {
  // Many rows are sound but for one detail and still hold readable values such as 5 and 1, so a
  // parser that kept the fields it had already read would return something other than Totals{}.
  // The binary row needs the s suffix, because a plain literal would end at its leading zero byte.
  const std::vector<std::pair<const char*, std::string>> bad = {
      {"empty", ""},
      {"truncated", R"({"bytes": 5, "items": 1, "since)"},
      {"binary", "\x00\xff\x01"s},
      {"invalid UTF-8", "{\"bytes\": 5, \"items\": 1, \"since\": 1, \"\xff\": 0}"},
      {"byte-order mark", "\xEF\xBB\xBF{\"bytes\": 5, \"items\": 1, \"since\": 1}"},
      {"trailing text", R"({"bytes": 5, "items": 1, "since": 1},)"},
      {"without since", R"({"bytes": 5, "items": 1})"},
      {"a key twice", R"({"bytes": 5, "items": 1, "since": 1, "items": 1})"},
      {"a negative number", R"({"bytes": 5, "items": -1, "since": 1})"},
      {"a fractional number", R"({"bytes": 5.5, "items": 1, "since": 1})"},
      {"an exponent", R"({"bytes": 5e3, "items": 1, "since": 1})"},
      {"a number as a text", R"({"bytes": "5", "items": 1, "since": 1})"},
      {"null", R"({"bytes": 5, "items": 1, "since": null})"},
      {"a list of two", "[5, 1]"},
      {"a list of four", "[5, 1, 1, 1]"},
      {"a top-level number", "5"},
  };
  for (const auto& [what, text] : bad) {
    EXPECT_EQ(parse_totals(text), Totals{}) << what;
  }
}

TEST(ParseTotals, ReadsTheObjectOrAListOfThree) {
  EXPECT_EQ(parse_totals(TOTALS_TEXT), (Totals{1048576, 12, 1700000000}));
  // Keys may come in any order, an unknown key is passed over and white space may follow the
  // object.
  EXPECT_EQ(parse_totals(R"({"since": 3, "other": [], "items": 2, "bytes": 1} )"), (Totals{1, 2, 3}));
  EXPECT_EQ(parse_totals("[1, 2, 3]"), (Totals{1, 2, 3}));
}

TEST(SerializeTotals, WritesTheExactLayout) {
  EXPECT_EQ(serialize_totals(Totals{1048576, 12, 1700000000}), TOTALS_TEXT);
  // Checks the constant itself: the library's own two-space dump gives the same bytes back, and
  // ordered_json keeps the keys in the order written.
  EXPECT_EQ(nlohmann::ordered_json::parse(TOTALS_TEXT).dump(2), TOTALS_TEXT);
  EXPECT_EQ(serialize_totals(Totals{}), "{\n  \"bytes\": 0,\n  \"items\": 0,\n  \"since\": 0\n}");
}

TEST(AddedTotals, SetsSinceOnTheFirstCountedClearOnly) {
  const Totals first = added_totals(Totals{}, 100, 2, 1000);
  EXPECT_EQ(first, (Totals{100, 2, 1000}));
  EXPECT_EQ(added_totals(first, 50, 1, 2000), (Totals{150, 3, 1000}));
  // A clear that freed nothing adds nothing, not even its items, and starts no count.
  EXPECT_EQ(added_totals(Totals{}, 0, 3, 1000), Totals{});
  EXPECT_EQ(added_totals(first, 0, 3, 2000), first);
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  // most - 1 plus 10 would wrap round to 8; the sum stops at the largest value instead, while
  // items still goes from 1 to 2.
  EXPECT_EQ(added_totals(Totals{most - 1, 1, 5}, 10, 1, 9), (Totals{most, 2, 5}));
}

class AddTotals : public test::DataHomeTest {};

TEST_F(AddTotals, WritesNothingForAClearThatFreedNothing) {
  EXPECT_EQ(add_totals(0, 3), Totals{});
  // The returned zeros alone could not show whether a file of zeros was written.
  EXPECT_EQ(home().contents("totals.json"), std::nullopt);

  home().put("totals.json", TOTALS_TEXT);
  EXPECT_EQ(add_totals(0, 3), (Totals{1048576, 12, 1700000000}));
  EXPECT_EQ(home().contents("totals.json"), TOTALS_TEXT);
}

TEST_F(AddTotals, StartsCountingNowAndKeepsTheStart) {
  // The exact second cannot be known, so the clock is read on both sides of the call and the start
  // must fall between the two, ends included.
  const std::uint64_t before = unix_seconds_now();
  const Totals first = add_totals(4096, 2);
  const std::uint64_t after = unix_seconds_now();
  EXPECT_EQ(first.bytes, 4096u);
  EXPECT_EQ(first.items, 2u);
  EXPECT_GE(first.since, before);
  EXPECT_LE(first.since, after);
  EXPECT_EQ(load_totals(), first);

  const Totals second = add_totals(1, 1);
  EXPECT_EQ(second, (Totals{4097, 3, first.since}));
  EXPECT_EQ(home().contents("totals.json"), serialize_totals(second));
}

TEST_F(AddTotals, StartsAgainFromZeroWhenTheFileIsBad) {
  home().put("totals.json", R"({"bytes": 5, "items": 1})");
  const Totals totals = add_totals(10, 1);
  // The 5 bytes of the bad file are not added in: the sum is 10, not 15.
  EXPECT_EQ(totals.bytes, 10u);
  EXPECT_EQ(totals.items, 1u);
  EXPECT_NE(totals.since, 0u);
  EXPECT_EQ(load_totals(), totals);
}

TEST_F(AddTotals, ReturnsTheSumsWhenTheFileCannotBeWritten) {
  // A folder that is not empty takes the file's name, so the write cannot succeed.
  home().tree.folder("config/Vornacle/totals.json/in-the-way");
  const Totals totals = add_totals(10, 1);
  EXPECT_EQ(totals.bytes, 10u);
  EXPECT_EQ(totals.items, 1u);
  EXPECT_TRUE(std::filesystem::is_directory(home().file("totals.json")));
}

}  // namespace
}  // namespace vornacle::autoclean

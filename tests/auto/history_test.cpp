/*
 * Pins down how the run history is read, written and extended. The parse and serialize tests work
 * on texts alone and fix the exact layout, the accepted entry forms and the rule that one flaw
 * voids the entire text. The RecordRun tests go through history.json in a temporary data home:
 * they record runs, load them again and compare either the runs or the file's bytes. Both groups
 * share make_run, whose fields follow from the time it is given.
 */
#include "auto/history.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/data_home.h"

namespace vornacle::autoclean {
namespace {

using namespace std::string_literals;

// Even times count as scheduled and odd ones not, so make_run(7) gives 7, false, 3 items, 4096
// bytes, 1 failure and no note.
autoclean::Run make_run(std::uint64_t at, std::optional<std::string> note = std::nullopt) {
  return autoclean::Run{at, at % 2 == 0, 3, 4096, 1, std::move(note)};
}

// The layout byte for byte: two-space indents, this key order, null for no note, escaped quotes
// and no newline at the end. A change here changes what is written to users' files.
const std::string TWO_RUNS_TEXT =
    "[\n"
    "  {\n"
    "    \"at\": 1700000002,\n"
    "    \"scheduled\": true,\n"
    "    \"items\": 3,\n"
    "    \"bytes\": 4096,\n"
    "    \"failed\": 1,\n"
    "    \"note\": null\n"
    "  },\n"
    "  {\n"
    "    \"at\": 1700000001,\n"
    "    \"scheduled\": false,\n"
    "    \"items\": 3,\n"
    "    \"bytes\": 4096,\n"
    "    \"failed\": 1,\n"
    "    \"note\": \"disk \\\"D\\\" was away\"\n"
    "  }\n"
    "]";

// Must mirror TWO_RUNS_TEXT: 1700000002 is even and so scheduled, 1700000001 is odd and so not.
const std::vector<autoclean::Run> TWO_RUNS = {make_run(1700000002),
                                              make_run(1700000001, "disk \"D\" was away")};

// Valid as it stands, even without a note, so a row below that puts it beside a flaw also shows
// that good entries are dropped along with the bad one.
constexpr const char* GOOD_ENTRY = R"({"at": 1, "scheduled": true, "items": 2, "bytes": 3, "failed": 0})";

TEST(ParseHistory, FallsBackToAnEmptyHistoryForAnyBadText) {
  const std::string good = GOOD_ENTRY;
  // Where a row alters an entry it breaks one thing, so a failure points to the rule that was
  // lost. The "binary" row needs its s suffix: without it the leading NUL would end the text and
  // the row would merely repeat "empty".
  const std::vector<std::pair<const char*, std::string>> bad = {
      {"empty", ""},
      {"truncated", "[" + good + ", {\"at\": 2"},
      {"binary", "\x00\xff\x01"s},
      {"invalid UTF-8 in a note",
       "[{\"at\": 1, \"scheduled\": true, \"items\": 2, \"bytes\": 3, \"failed\": 0, "
       "\"note\": \"\xff\"}]"},
      {"byte-order mark", "\xEF\xBB\xBF[" + good + "]"},
      {"trailing text", "[" + good + "] []"},
      {"an object at the top", good},
      {"a number at the top", "1"},
      {"one entry without failed", "[" + good + R"(, {"at": 1, "scheduled": true, "items": 2, "bytes": 3}])"},
      {"a key twice", R"([{"at": 1, "at": 1, "scheduled": true, "items": 2, "bytes": 3, "failed": 0}])"},
      {"a negative number", R"([{"at": -1, "scheduled": true, "items": 2, "bytes": 3, "failed": 0}])"},
      {"a fractional number", R"([{"at": 1, "scheduled": true, "items": 2.5, "bytes": 3, "failed": 0}])"},
      {"an exponent", R"([{"at": 1e9, "scheduled": true, "items": 2, "bytes": 3, "failed": 0}])"},
      {"a number as a text", R"([{"at": 1, "scheduled": true, "items": 2, "bytes": "3", "failed": 0}])"},
      {"null for a number", R"([{"at": 1, "scheduled": true, "items": 2, "bytes": null, "failed": 0}])"},
      {"a number for scheduled", R"([{"at": 1, "scheduled": 1, "items": 2, "bytes": 3, "failed": 0}])"},
      {"a number for the note",
       R"([{"at": 1, "scheduled": true, "items": 2, "bytes": 3, "failed": 0, "note": 5}])"},
      {"an entry that is a number", "[" + good + ", 5]"},
      {"a list entry of five", "[" + good + R"(, [1, true, 2, 3, 0]])"},
      {"a list entry of seven", "[" + good + R"(, [1, true, 2, 3, 0, null, 1]])"},
  };
  for (const auto& [what, text] : bad) {
    EXPECT_TRUE(parse_history(text).empty()) << what;
  }
}

TEST(ParseHistory, KeepsTheFileOrderAndTheNotes) {
  EXPECT_TRUE(parse_history("[]").empty());
  EXPECT_EQ(parse_history(TWO_RUNS_TEXT), TWO_RUNS);

  // A missing note and a null note read the same; unknown keys are skipped; the list form is taken.
  const std::vector<autoclean::Run> runs = parse_history(
      R"([{"at": 5, "scheduled": false, "items": 1, "bytes": 2, "failed": 3, "extra": {"x": [1]}},
          {"at": 4, "scheduled": true, "items": 1, "bytes": 2, "failed": 3, "note": null},
          [3, true, 1, 2, 3, "kept"],
          [2, false, 0, 0, 0, null]])");
  // The places of a list entry are at, scheduled, items, bytes, failed and note. All six must be
  // there, with null for no note; the table above refuses five and seven.
  const std::vector<autoclean::Run> expected = {
      autoclean::Run{5, false, 1, 2, 3, std::nullopt}, autoclean::Run{4, true, 1, 2, 3, std::nullopt},
      autoclean::Run{3, true, 1, 2, 3, "kept"}, autoclean::Run{2, false, 0, 0, 0, std::nullopt}};
  EXPECT_EQ(runs, expected);

  // The reader neither sorts nor cuts: 31 entries, oldest first, stay as they are.
  std::string long_text = "[";
  // Builds [0, ...] to [30, ...], with a comma before every entry but the first.
  for (int i = 0; i < 31; ++i)
    long_text += (i ? ", " : "") + std::string("[") + std::to_string(i) + ", true, 0, 0, 0, null]";
  long_text += "]";
  const std::vector<autoclean::Run> long_history = parse_history(long_text);
  // 31 is one more than record_run keeps, so a cut made while reading would show here.
  ASSERT_EQ(long_history.size(), 31u);
  EXPECT_EQ(long_history.front().at, 0u);
  EXPECT_EQ(long_history.back().at, 30u);
}

TEST(SerializeHistory, WritesTheExactLayout) {
  EXPECT_EQ(serialize_history(TWO_RUNS), TWO_RUNS_TEXT);
  EXPECT_EQ(serialize_history({}), "[]");
  // Checks the expected text itself against the library's two-space dump. It takes ordered_json,
  // which keeps the keys in file order; the plain json type would sort them by name.
  EXPECT_EQ(nlohmann::ordered_json::parse(TWO_RUNS_TEXT).dump(2), TWO_RUNS_TEXT);
  EXPECT_EQ(parse_history(serialize_history(TWO_RUNS)), TWO_RUNS);
}

class RecordRun : public test::DataHomeTest {};

TEST_F(RecordRun, StartsAHistoryWhenThereIsNone) {
  EXPECT_TRUE(load_history().empty());
  record_run(make_run(7));
  EXPECT_EQ(load_history(), std::vector<autoclean::Run>{make_run(7)});
  // Compares the bytes on disk too, since load_history alone would accept other layouts.
  EXPECT_EQ(home().contents("history.json"), serialize_history({make_run(7)}));
}

TEST_F(RecordRun, KeepsTheThirtyNewestNewestFirst) {
  // Records in rising order, so the last run, 30, must come out in front and the first, 1, at the
  // back. This fills the history exactly without dropping anything.
  for (std::uint64_t at = 1; at <= 30; ++at) record_run(make_run(at));
  std::vector<autoclean::Run> history = load_history();
  ASSERT_EQ(history.size(), 30u);
  EXPECT_EQ(history.front().at, 30u);
  EXPECT_EQ(history.back().at, 1u);

  // The 31st run pushes out the oldest, run 1, which leaves 31 down to 2.
  record_run(make_run(31));
  history = load_history();
  ASSERT_EQ(history.size(), 30u);
  EXPECT_EQ(history.front().at, 31u);
  EXPECT_EQ(history.back().at, 2u);
}

TEST_F(RecordRun, KeepsAStoredNoteAndWritesNullForNone) {
  // The second entry has no note key at all. Recording rewrites the entire file, so that entry
  // must come back with an explicit null while "old" is carried over.
  home().put("history.json",
             R"([{"at": 1, "scheduled": true, "items": 0, "bytes": 0, "failed": 0, "note": "old"},
                               {"at": 0, "scheduled": true, "items": 0, "bytes": 0, "failed": 0}])");
  record_run(make_run(2));
  const std::vector<autoclean::Run> expected = {make_run(2), autoclean::Run{1, true, 0, 0, 0, "old"},
                                                autoclean::Run{0, true, 0, 0, 0, std::nullopt}};
  EXPECT_EQ(home().contents("history.json"), serialize_history(expected));
}

TEST_F(RecordRun, ReplacesABadHistoryWithTheNewRun) {
  // The entry lacks "failed", which makes the stored history read as empty. The next recording
  // starts from that, so the old entry is gone for good.
  home().put("history.json", R"([{"at": 1, "scheduled": true, "items": 2, "bytes": 3}])");
  EXPECT_TRUE(load_history().empty());
  record_run(make_run(9));
  EXPECT_EQ(load_history(), std::vector<autoclean::Run>{make_run(9)});
}

}  // namespace
}  // namespace vornacle::autoclean

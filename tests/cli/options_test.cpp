/*
 * Fixes the command-line grammar: sizes, ages, kind names, and how a whole argument list turns
 * into options, help, version or an error text. The value parsers come first, each with a table
 * whose expected column is plain text, which outcome makes from either type of result. The
 * argument tests go through parse, which puts the program name in front, and many then through
 * error_of or options_of, which turn an unexpected result into a test failure instead of a bad
 * access.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vornacle::cli {
namespace {

using scanner::ItemKind;

// 18446744073709551615, the value that too large sizes and ages settle on.
constexpr std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();

// What a parse gave, as text, so that one table can hold values and errors alike.
template <typename T>
std::string outcome(const Parsed<T>& parsed) {
  // The prefix keeps an error apart from a value, and value() is not touched unless the parse
  // succeeded.
  if (!parsed.ok()) return "error: " + parsed.error();
  // The branch has to be chosen at compile time, since a number cannot be looped over and a list
  // has no std::to_string.
  if constexpr (std::is_same_v<T, std::uint64_t>) {
    return std::to_string(parsed.value());
  } else {
    std::string text;
    // The comma goes in front of each name but the first, so Deps and Global become "deps,global".
    for (const auto kind : parsed.value()) text += (text.empty() ? "" : ",") + scanner::kind_json_name(kind);
    return text;
  }
}

// 309 nines (beyond the largest double, about 1.8e308) and "0." with 400 zeros and a 1 (below the
// smallest one).
const std::string HUGE_NUMBER(309, '9');
// Even multiplied by a terabyte this stays far below one byte, which is why the tb row below
// expects 0 as well.
const std::string TINY_NUMBER = "0." + std::string(400, '0') + "1";

TEST(SizeGrammar, ValuesAndErrors) {
  // The value is a std::string, unlike in the age and kind tables, because some rows are put
  // together at run time.
  struct Case {
    std::string value;
    std::string expected;
  };
  // Units are powers of 1024, so 1.5G is 1.5 * 1073741824 = 1610612736 and .5k is 512. Half a byte
  // comes out as 0, and a minus sign leads to 0 rather than to an error. The results fit a split
  // at the first letter: 1e3 is the number 1 with the unknown unit e3, and in "1 gb" the inner
  // space spoils the number part. Errors quote the value trimmed and lower-cased. The no-break
  // space is a literal of its own because \xa0 followed directly by 1 would be read as one longer
  // escape.
  const Case cases[] = {
      {"100mb", "104857600"},
      {"1.5G", "1610612736"},
      {"1.5GB", "1610612736"},
      {"2k", "2048"},
      {".5k", "512"},
      {"0.5", "0"},
      {"0", "0"},
      {"-1gb", "0"},
      {"+3b", "3"},
      {"5.", "5"},
      {"  7KB\t", "7168"},  // trimmed, lower-cased
      {"\xc2\xa0"
       "1t",
       "1099511627776"},  // a no-break space is white space too
      {"500MB", "524288000"},
      {"99999999999tb", std::to_string(MAX)},  // beyond 64 bits: the largest value
      // Numbers beyond what a double holds: far too large is the largest value, far too small is 0.
      {HUGE_NUMBER, std::to_string(MAX)},
      {HUGE_NUMBER + "kb", std::to_string(MAX)},
      {"-" + HUGE_NUMBER, "0"},
      {"000" + HUGE_NUMBER + ".5", std::to_string(MAX)},
      {TINY_NUMBER, "0"},
      {TINY_NUMBER + "tb", "0"},
      {"-" + TINY_NUMBER, "0"},
      {std::string(400, '0') + "7", "7"},  // leading zeros are no size
      {"mb", "error: bad size mb (try 100mb or 1gb)"},
      {"1 gb", "error: bad size 1 gb (try 100mb or 1gb)"},
      {" 2 XB ", "error: bad size 2 xb (try 100mb or 1gb)"},  // the number part is judged first
      {"", "error: bad size  (try 100mb or 1gb)"},
      {".", "error: bad size . (try 100mb or 1gb)"},
      {"1.2.3", "error: bad size 1.2.3 (try 100mb or 1gb)"},
      {"--5", "error: bad size --5 (try 100mb or 1gb)"},
      {" 2XB ", "error: bad size unit in 2xb"},
      {"10kib", "error: bad size unit in 10kib"},
      {"10x", "error: bad size unit in 10x"},
      {"1e3", "error: bad size unit in 1e3"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(parse_size(c.value)), c.expected) << "value: " << c.value;
}

TEST(AgeGrammar, ValuesAndErrors) {
  struct Case {
    const char* value;
    std::string expected;
  };
  // Ages are whole days: a week counts 7, a month 30 and a year 365, so 12w is 84 and 6m is 180,
  // and a bare number is days already. Unlike sizes, ages take neither a fraction nor a minus
  // sign. The two kinds of overflow differ: a number that fits 64 bits but outgrows them when
  // multiplied settles on the largest value, while a number that does not fit in the first place
  // is an error.
  const Case cases[] = {
      {"30d", "30"},
      {"12w", "84"},
      {"12W", "84"},
      {"6m", "180"},
      {"1y", "365"},
      {"45", "45"},
      {"3D", "3"},
      {"+2w", "14"},
      {"90d", "90"},
      {"0", "0"},
      {" 2w ", "14"},
      {"18446744073709551615", std::to_string(MAX)},
      {"18446744073709551615y", std::to_string(MAX)},  // past 64 bits: saturated, not wrapped
      {"1.5m", "error: bad age 1.5m (try 30d, 12w, 6m or 1y)"},
      {"30 d", "error: bad age 30 d (try 30d, 12w, 6m or 1y)"},
      {"-3d", "error: bad age -3d (try 30d, 12w, 6m or 1y)"},
      {"d", "error: bad age d (try 30d, 12w, 6m or 1y)"},
      {"+", "error: bad age + (try 30d, 12w, 6m or 1y)"},
      {"+d", "error: bad age +d (try 30d, 12w, 6m or 1y)"},
      {"", "error: bad age  (try 30d, 12w, 6m or 1y)"},
      {"  ", "error: bad age  (try 30d, 12w, 6m or 1y)"},
      {"3h", "error: bad age 3h (try 30d, 12w, 6m or 1y)"},
      {"18446744073709551616", "error: bad age 18446744073709551616 (try 30d, 12w, 6m or 1y)"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(parse_age(c.value)), c.expected) << "value: " << c.value;
}

TEST(KindGrammar, NamesAliasesAndErrors) {
  struct Case {
    const char* value;
    std::string expected;
  };
  // The expected names come from kind_json_name and are not all names that may be typed: emulators
  // is accepted and shows as emulator, yet emulator itself is refused. cache is the project kind,
  // whereas caches means the shared one, global. An empty piece is an unknown kind, be it after a
  // last comma, between two commas or the whole text, and its error ends in a space with no name
  // after it.
  const Case cases[] = {
      {"deps", "deps"},
      {"dependencies", "deps"},
      {"build,builds", "build,build"},
      {"cache,project-caches", "cache,cache"},
      {"caches,global,package-caches", "global,global,global"},
      {"installer,installers", "installer,installer"},
      {"docker", "docker"},
      {"emulators,simulators", "emulator,emulator"},
      {"toolchain,toolchains", "toolchain,toolchain"},
      {"Deps, CACHES", "deps,global"},
      {"deps,deps", "deps,deps"},          // order and repetitions are kept
      {"\tDocker\xe2\x80\x83", "docker"},  // an em space is trimmed like any white space
      {"emulator", "error: unknown kind emulator"},
      {"deps,", "error: unknown kind "},
      {"deps,,build", "error: unknown kind "},
      {"", "error: unknown kind "},
      {"deps, Nope ,bogus", "error: unknown kind nope"},  // the first bad piece, trimmed and lowered
      {"--json", "error: unknown kind --json"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(parse_kinds(c.value)), c.expected) << "value: " << c.value;
}

// Parses "vornacle" followed by the given arguments.
Parsed<Request> parse(std::vector<std::string> arguments) {
  // The name stands where a program's own name does, so even parse({}) hands over a list of one.
  arguments.insert(arguments.begin(), "vornacle");
  return parse_arguments(arguments);
}

// The placeholder matches none of the expected texts, so a parse that succeeds by mistake shows up
// in the comparison.
std::string error_of(const Parsed<Request>& parsed) {
  return parsed.ok() ? std::string("(no error)") : parsed.error();
}

// ASSERT macros work only in functions that return void, so this one records the failure with
// ADD_FAILURE and returns default options to let the caller go on.
Options options_of(const Parsed<Request>& parsed) {
  if (!parsed.ok()) {
    ADD_FAILURE() << "unexpected error: " << error_of(parsed);
    return {};
  }
  // A successful parse may hold ShowHelp or ShowVersion instead, for which get_if gives null.
  const auto* options = std::get_if<Options>(&parsed.value());
  if (options == nullptr) {
    ADD_FAILURE() << "help or version instead of options";
    return {};
  }
  return *options;
}

TEST(ArgumentGrammar, UsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // Options must be spelled exactly: neither --JSON nor --kind=deps is known. In the last row
  // --bogus is reported although --yes stands before it, so --yes is held against the verb only
  // once the whole list has been read. That is also what lets scan --yes --dry-run through further
  // down.
  const Case cases[] = {
      {{}, "expected `scan` or `clean`"},
      {{"Scan"}, "expected `scan` or `clean`"},
      {{"scan", "--help"}, "unknown option --help"},  // help exists only as the first argument
      {{"clean", "-h"}, "unknown option -h"},
      {{"scan", "-V"}, "unknown option -V"},
      {{"scan", "--version"}, "unknown option --version"},
      {{"scan", "-"}, "unknown option -"},
      {{"scan", "--JSON"}, "unknown option --JSON"},
      {{"scan", "--kind=deps"}, "unknown option --kind=deps"},
      {{"scan", "--older-than"}, "--older-than needs a value"},
      {{"scan", "--kinds"}, "--kinds needs a value"},
      {{"scan", "--kind"}, "--kind needs a value"},
      {{"scan", "--min-size"}, "--min-size needs a value"},
      {{"scan", "--kind", "--json"}, "unknown kind --json"},
      {{"scan", "--kind", "emulator"}, "unknown kind emulator"},
      {{"scan", "--min-size", "10x"}, "bad size unit in 10x"},
      {{"scan", "--older-than", "soon"}, "bad age soon (try 30d, 12w, 6m or 1y)"},
      {{"scan", "--yes"}, "--yes only applies to `clean`"},
      {{"scan", "-y"}, "--yes only applies to `clean`"},
      {{"scan", "--dry-run", "--yes"}, "--yes only applies to `clean`"},
      // Parsing stops at the first error, so a later --yes is never reached.
      {{"scan", "--bogus", "--yes"}, "unknown option --bogus"},
      {{"scan", "--yes", "--bogus"}, "unknown option --bogus"},
  };
  for (const auto& c : cases) {
    // The brackets keep empty arguments and inner spaces visible in a failure message.
    std::string joined;
    for (const auto& a : c.arguments) joined += " [" + a + "]";
    EXPECT_EQ(error_of(parse(c.arguments)), c.error) << "arguments:" << joined;
  }
}

TEST(ArgumentGrammar, HelpAndVersionOnlyFirst) {
  for (const char* word : {"-h", "--help", "help"}) {
    // --bogus would be an error after a verb; after a help word it is not judged.
    const auto parsed = parse({word, "--bogus"});
    ASSERT_TRUE(parsed.ok()) << word;
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(parsed.value())) << word;
  }
  for (const char* word : {"-V", "--version"}) {
    const auto parsed = parse({word});
    ASSERT_TRUE(parsed.ok()) << word;
    EXPECT_TRUE(std::holds_alternative<ShowVersion>(parsed.value())) << word;
  }
}

TEST(ArgumentGrammar, DefaultsOfEachVerb) {
  const Options scan = options_of(parse({"scan"}));
  EXPECT_FALSE(scan.clean);
  EXPECT_TRUE(scan.folders.empty());
  EXPECT_EQ(scan.kinds, (std::vector<ItemKind>{ItemKind::Deps, ItemKind::Build, ItemKind::Cache}));
  EXPECT_EQ(scan.older_than, 30u);
  EXPECT_EQ(scan.min_size, 0u);
  // Joined with || so that a single flag that is on by default fails the check.
  EXPECT_FALSE(scan.include_review || scan.include_dirty || scan.permanent || scan.yes || scan.json);
  // The verb may also be written with dashes.
  EXPECT_FALSE(options_of(parse({"--scan"})).clean);
  EXPECT_TRUE(options_of(parse({"clean"})).clean);
}

TEST(ArgumentGrammar, OptionsAndFoldersMixed) {
  // Folders stand between options on purpose: a, the empty text and b/c must be gathered in their
  // order, while docker, 1.5G and 12W belong to the options before them. --kind and --kinds set
  // the same list, so deps,caches replaces docker instead of adding to it.
  const Options options = options_of(
      parse({"clean", "a", "--json", "", "--kind", "docker", "b/c", "--min-size", "1.5G", "--older-than",
             "12W", "--include-review", "--include-dirty", "--permanent", "--kinds", "deps,caches", "-y"}));
  EXPECT_TRUE(options.clean);
  // The empty argument is a folder (which the folder check then refuses).
  EXPECT_EQ(options.folders, (std::vector<std::filesystem::path>{"a", "", "b/c"}));
  EXPECT_EQ(options.kinds,
            (std::vector<ItemKind>{ItemKind::Deps, ItemKind::Global}));  // the last --kind wins
  EXPECT_EQ(options.min_size, 1610612736u);
  EXPECT_EQ(options.older_than, 84u);
  EXPECT_TRUE(options.include_review && options.include_dirty && options.permanent && options.yes &&
              options.json);
}

TEST(ArgumentGrammar, DryRunAndYesTakeTurns) {
  struct Case {
    std::vector<std::string> arguments;
    bool yes;
  };
  // The later word decides: in -y, --dry-run, --yes the flag goes on, off and on again.
  const Case cases[] = {
      {{"clean", "--yes", "--dry-run"}, false},
      {{"clean", "--dry-run", "-y"}, true},
      {{"clean", "-y", "--dry-run", "--yes"}, true},
      {{"scan", "--yes", "--dry-run"}, false},  // accepted: yes is off again at the end
  };
  // If the scan row were refused, the failure recorded in options_of would show it.
  for (const auto& c : cases) EXPECT_EQ(options_of(parse(c.arguments)).yes, c.yes);
}

TEST(ArgumentGrammar, ValueOptionTakesTheNextArgumentWhateverItIs) {
  // "--older-than" swallows "--json" as its value and refuses it as an age.
  EXPECT_EQ(error_of(parse({"scan", "--older-than", "--json"})), "bad age --json (try 30d, 12w, 6m or 1y)");
  // An empty argument still counts as a value, so the complaint is about the size and not
  // "--min-size needs a value".
  EXPECT_EQ(error_of(parse({"scan", "--min-size", ""})), "bad size  (try 100mb or 1gb)");
  // A value that looks like a folder is still the option's value, not a folder.
  const Options options = options_of(parse({"scan", "--min-size", "0", "x"}));
  EXPECT_EQ(options.folders, (std::vector<std::filesystem::path>{"x"}));
}

}  // namespace
}  // namespace vornacle::cli

/*
 * Turns the argument list into a Request, using constant tables for the words and small parsers
 * for the values. parse_arguments looks up the verb, then walks the remaining arguments: a word
 * from the option table goes to apply(), which hands a value to parse_kinds, parse_size or
 * parse_age, and other text becomes a folder unless it starts with a dash. Parsers return either a
 * value or a UsageError, and the first error ends the walk. State lives in the Options record
 * being filled, so later options can overwrite earlier ones.
 */
#include "cli/options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "platform/text.h"

namespace vornacle::cli {

namespace {

using scanner::ItemKind;

// What argument 1 can ask for, and the words that ask for it.
enum class FirstWordMeaning { Help, Version, Scan, Clean };

struct FirstWord {
  std::string_view word;
  FirstWordMeaning meaning;
};

constexpr std::array<FirstWord, 8> FIRST_WORDS = {{
    {"-h", FirstWordMeaning::Help},
    {"--help", FirstWordMeaning::Help},
    {"help", FirstWordMeaning::Help},
    {"-V", FirstWordMeaning::Version},
    {"--version", FirstWordMeaning::Version},
    {"scan", FirstWordMeaning::Scan},
    {"--scan", FirstWordMeaning::Scan},
    {"clean", FirstWordMeaning::Clean},
}};

// Returns a pointer into the constant table, which stays valid for the whole run, or null for an
// unlisted word. The comparison is exact, so "Scan" is not found.
const FirstWord* find_first_word(std::string_view first) {
  for (const auto& entry : FIRST_WORDS) {
    if (entry.word == first) return &entry;
  }
  return nullptr;
}

struct KindWord {
  std::string_view word;
  ItemKind kind;
};

// The words "--kind" accepts. The singular "emulator" is not one of them, unlike "installer" and
// "toolchain".
constexpr std::array<KindWord, 16> KIND_WORDS = {{
    {"deps", ItemKind::Deps},
    {"dependencies", ItemKind::Deps},
    {"build", ItemKind::Build},
    {"builds", ItemKind::Build},
    {"cache", ItemKind::Cache},
    {"project-caches", ItemKind::Cache},
    {"caches", ItemKind::Global},
    {"global", ItemKind::Global},
    {"package-caches", ItemKind::Global},
    {"installer", ItemKind::Installer},
    {"installers", ItemKind::Installer},
    {"docker", ItemKind::Docker},
    {"emulators", ItemKind::Emulator},
    {"simulators", ItemKind::Emulator},
    {"toolchain", ItemKind::Toolchain},
    {"toolchains", ItemKind::Toolchain},
}};

struct SizeUnit {
  std::string_view word;
  double bytes;
};

// Units step by 1024, and the empty word lets a bare number mean bytes. The words are lower case
// because parse_size lowers its text before the lookup.
constexpr std::array<SizeUnit, 10> SIZE_UNITS = {{
    {"", 1.0},
    {"b", 1.0},
    {"k", 1024.0},
    {"kb", 1024.0},
    {"m", 1048576.0},
    {"mb", 1048576.0},
    {"g", 1073741824.0},
    {"gb", 1073741824.0},
    {"t", 1099511627776.0},
    {"tb", 1099511627776.0},
}};

struct AgeUnit {
  char letter;
  std::uint64_t days;
};

// Months and years have fixed lengths, so "6m" is 180 days and "1y" is 365, whatever the calendar
// says. A number with no letter counts as days.
constexpr std::array<AgeUnit, 4> AGE_UNITS = {{{'d', 1}, {'w', 7}, {'m', 30}, {'y', 365}}};

// The options, each with what it does to the record. Value options get the value's text.
enum class OptionEffect {
  Yes,
  DryRun,
  Json,
  Kinds,
  MinSize,
  OlderThan,
  IncludeReview,
  IncludeDirty,
  Permanent
};

struct OptionWord {
  std::string_view word;
  OptionEffect effect;
  bool takes_value;
};

// Two spellings of one option share an effect. takes_value decides whether parse_arguments
// consumes the next argument, so it must agree with the effects in apply() that read their value.
constexpr std::array<OptionWord, 11> OPTION_WORDS = {{
    {"-y", OptionEffect::Yes, false},
    {"--yes", OptionEffect::Yes, false},
    {"--dry-run", OptionEffect::DryRun, false},
    {"--json", OptionEffect::Json, false},
    {"--kind", OptionEffect::Kinds, true},
    {"--kinds", OptionEffect::Kinds, true},
    {"--min-size", OptionEffect::MinSize, true},
    {"--older-than", OptionEffect::OlderThan, true},
    {"--include-review", OptionEffect::IncludeReview, false},
    {"--include-dirty", OptionEffect::IncludeDirty, false},
    {"--permanent", OptionEffect::Permanent, false},
}};

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Kinds, sizes and ages all pass through here before any lookup, so the table words must be lower
// case. Error messages built from the result show the cleaned text, not what was typed.
std::string cleaned(std::string_view value) {
  return platform::lower_ascii(platform::trim_white_space(value));
}

// An optional sign, then digits with at most one decimal point, at least one digit.
std::optional<double> decimal_number(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Counting by hand refuses what from_chars would otherwise accept, such as "inf", "nan" or an
  // exponent. "5." and ".5" pass; "." has no digit and "1.2.3" has two points, so both are
  // refused. An empty text, or a lone sign, ends here with no digits, which is why front() can be
  // read afterwards.
  std::size_t digits = 0;
  std::size_t points = 0;
  for (char c : text) {
    if (is_digit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || points > 1) return std::nullopt;
  // from_chars wants a digit before the point.
  std::string number = text.front() == '.' ? "0" + std::string(text) : std::string(text);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // When the value is out of range, from_chars still sets `end` past the whole matched number, so
  // this test does not get in the way of the saturation below.
  if (end != number.data() + number.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // A well-formed number that no double holds: with a digit other than 0 before the point it is
    // beyond the largest one, else it is a fraction below the smallest one. The size then saturates
    // to the largest 64-bit value or drops to 0, as any number that large or that small does.
    const std::string_view whole = std::string_view(number).substr(0, number.find('.'));
    value = whole.find_first_not_of('0') != std::string_view::npos ? std::numeric_limits<double>::infinity()
                                                                   : 0.0;
  } else if (error != std::errc{}) {
    return std::nullopt;
  }
  // The sign was stripped before parsing and is put back here, also on an infinite value;
  // parse_size turns any negative result into 0.
  return negative ? -value : value;
}

// An unsigned decimal integer with an optional leading "+", fitting 64 bits.
std::optional<std::uint64_t> whole_number(std::string_view text) {
  // from_chars does not take a leading "+", so it is removed first. One sign is allowed: in "++5"
  // the second fails the digit test, as does any "-".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A run of digits too large for 64 bits gives no value here rather than a wrapped one.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

UsageError unknown_option(std::string_view argument) {
  return UsageError{"unknown option " + std::string(argument)};
}

// A parsed value goes into its member; a bad one leaves the member alone and is the error.
template <typename T>
platform::Status store(Parsed<T> parsed, T& member) {
  if (!parsed.ok()) return parsed.failure();
  member = std::move(parsed).value();
  return {};
}

// Applies one option to the record; a value option gets its value. Errors come from the value.
platform::Status apply(Options& options, OptionEffect effect, std::string_view value) {
  // Yes and DryRun write the same flag, so the later of the two decides: "--yes --dry-run" leaves
  // it false, "--dry-run --yes" leaves it true.
  switch (effect) {
    case OptionEffect::Yes:
      options.yes = true;
      return {};
    case OptionEffect::DryRun:
      options.yes = false;
      return {};
    case OptionEffect::Json:
      options.json = true;
      return {};
    case OptionEffect::IncludeReview:
      options.include_review = true;
      return {};
    case OptionEffect::IncludeDirty:
      options.include_dirty = true;
      return {};
    case OptionEffect::Permanent:
      options.permanent = true;
      return {};
    case OptionEffect::Kinds:
      // The parsed list replaces the member, defaults included. With "--kind deps --kind docker"
      // just docker remains; several kinds must come in one comma-separated value.
      return store(parse_kinds(value), options.kinds);
    case OptionEffect::MinSize:
      return store(parse_size(value), options.min_size);
    case OptionEffect::OlderThan:
      return store(parse_age(value), options.older_than);
  }
  return {};
}

}  // namespace

Parsed<ItemKind> parse_kind(std::string_view piece) {
  const std::string name = cleaned(piece);
  for (const auto& entry : KIND_WORDS) {
    if (entry.word == name) return entry.kind;
  }
  return UsageError{"unknown kind " + name};
}

// Splits at commas and stops at the first bad piece. "deps," leaves an empty second piece, which
// parse_kind refuses, and so does an empty value. A kind named twice is stored twice, which does
// not change a membership test.
Parsed<std::vector<ItemKind>> parse_kinds(std::string_view value) {
  std::vector<ItemKind> kinds;
  while (true) {
    const std::size_t comma = value.find(',');
    // Without a comma, `comma` is npos and substr takes all that is left, which makes this the
    // last piece.
    auto kind = parse_kind(value.substr(0, comma));
    if (!kind.ok()) return kind.failure();
    kinds.push_back(kind.value());
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return kinds;
}

Parsed<std::uint64_t> parse_size(std::string_view value) {
  const std::string text = cleaned(value);
  // The unit starts at the first ASCII letter: "100mb" splits at 3 into "100" and "mb". "1e5"
  // becomes "1" and "e5", so it fails as a unit, not as a number. A blank inside, as in "100 mb",
  // stays in the number part and makes that bad.
  std::size_t split = 0;
  while (split < text.size() && !is_ascii_letter(text[split])) ++split;
  const std::string_view number_part = std::string_view(text).substr(0, split);
  const std::string_view unit_part = std::string_view(text).substr(split);

  const auto number = decimal_number(number_part);
  if (!number) return UsageError{"bad size " + text + " (try 100mb or 1gb)"};
  const SizeUnit* unit = nullptr;
  for (const auto& entry : SIZE_UNITS) {
    if (entry.word == unit_part) unit = &entry;
  }
  if (unit == nullptr) return UsageError{"bad size unit in " + text};

  // "1.5g" is 1.5 * 1073741824 = 1610612736 bytes. An infinite number stays infinite here and
  // saturates below.
  const double bytes = *number * unit->bytes;
  // Zero and negative sizes both become 0, so "-5mb" sets no lower limit.
  if (!(bytes > 0)) return std::uint64_t{0};
  // 2^64 is exactly representable; anything from it up does not fit.
  if (bytes >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  // The two tests above keep the value within the 64-bit range, since casting a double outside it
  // is undefined. The fraction is cut off: "1.9" gives 1.
  return static_cast<std::uint64_t>(bytes);
}

Parsed<std::uint64_t> parse_age(std::string_view value) {
  const std::string text = cleaned(value);
  const UsageError bad{"bad age " + text + " (try 30d, 12w, 6m or 1y)"};
  // Must come before the loop, because back() on an empty string is undefined.
  if (text.empty()) return bad;
  std::string_view number_part = text;
  std::uint64_t unit_days = 1;
  for (const auto& unit : AGE_UNITS) {
    // Takes off one trailing unit letter, so "12w" leaves "12" and gives 12 * 7 = 84 days. A
    // letter alone, such as "w", is refused, and any other ending stays in the text for
    // whole_number to reject.
    if (text.back() == unit.letter) {
      unit_days = unit.days;
      number_part.remove_suffix(1);
      if (number_part.empty()) return bad;
      break;
    }
  }
  const auto number = whole_number(number_part);
  if (!number) return bad;
  // An age past the 64-bit range means "older than anything can be": saturate rather than wrap.
  if (*number > std::numeric_limits<std::uint64_t>::max() / unit_days) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return *number * unit_days;
}

bool is_command_line_word(std::string_view first) {
  return find_first_word(first) != nullptr;
}

Parsed<Request> parse_arguments(const std::vector<std::string>& arguments) {
  // Argument 0 is the program, so a list holding nothing else has no first word and gets the same
  // error as an unknown one.
  const FirstWord* first = arguments.size() > 1 ? find_first_word(arguments[1]) : nullptr;
  if (first == nullptr) return UsageError{"expected `scan` or `clean`"};
  Options options;
  switch (first->meaning) {
    case FirstWordMeaning::Help:
      // Help and version return at once, so whatever follows them is not checked.
      return Request{ShowHelp{}};
    case FirstWordMeaning::Version:
      return Request{ShowVersion{}};
    case FirstWordMeaning::Scan:
      options.clean = false;
      break;
    case FirstWordMeaning::Clean:
      options.clean = true;
      break;
  }

  for (std::size_t at = 2; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    const OptionWord* option = nullptr;
    for (const auto& entry : OPTION_WORDS) {
      if (entry.word == argument) option = &entry;
    }
    if (option == nullptr) {
      // A lone "-" also counts as an unknown option, not a folder.
      if (!argument.empty() && argument.front() == '-') return unknown_option(argument);
      options.folders.push_back(platform::path_from_text(argument));
      continue;
    }
    std::string_view value;
    if (option->takes_value) {
      if (at + 1 >= arguments.size()) return UsageError{argument + " needs a value"};
      // Moves past the value so that the loop does not read it as a folder or option. The value is
      // taken even when it begins with a dash: "--kind --json" fails as an unknown kind named
      // "--json".
      value = arguments[++at];
    }
    if (const platform::Status applied = apply(options, option->effect, value); !applied.ok())
      return applied.failure();
  }

  // Checked after the loop because it needs the flag's final state: `scan --yes --dry-run` is
  // accepted, since the second option cleared it.
  if (options.yes && !options.clean) return UsageError{"--yes only applies to `clean`"};
  return Request{std::move(options)};
}

}  // namespace vornacle::cli

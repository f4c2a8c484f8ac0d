#pragma once
// The command line's grammar: the first argument (help, version or a verb), the options after it, and
// the value grammars of kinds, sizes and ages. Pure functions: nothing here touches the disk.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/result.h"
#include "scanner/scan_item.h"

namespace vornacle::cli {

// What `scan` and `clean` report when "--kind" is not given: the project items.
inline constexpr std::array<scanner::ItemKind, 3> DEFAULT_KINDS = {
    scanner::ItemKind::Deps, scanner::ItemKind::Build, scanner::ItemKind::Cache};

// The parsed command line of `scan` or `clean`.
struct Options {
  bool clean = false;                          // true for `clean`, false for `scan`
  std::vector<std::filesystem::path> folders;  // as typed, in order; empty means every drive
  std::vector<scanner::ItemKind> kinds{DEFAULT_KINDS.begin(), DEFAULT_KINDS.end()};
  std::uint64_t older_than = 30;  // days; `clean` only
  std::uint64_t min_size = 0;     // bytes
  bool include_review = false;
  bool include_dirty = false;
  bool permanent = false;
  bool yes = false;
  bool json = false;
};

// A bad command line: the failure's text follows "vornacle: " on standard error.
using UsageError = platform::Failure;

// The parsed value, or the usage error.
template <typename T>
using Parsed = platform::Result<T>;

// What argument 1 asked for.
struct ShowHelp {};
struct ShowVersion {};
using Request = std::variant<ShowHelp, ShowVersion, Options>;

// The whole argument list, argument 0 (the program) included. Stops at the first error.
[[nodiscard]] Parsed<Request> parse_arguments(const std::vector<std::string>& arguments);

// Whether argument 1 asks for the command line (help, version, `scan` or `clean`), compared byte for
// byte. Any other first argument is not the command line's, and parse_arguments refuses it.
[[nodiscard]] bool is_command_line_word(std::string_view first);

// One piece of a "--kind" value: trimmed, ASCII lower-cased, then looked up.
[[nodiscard]] Parsed<scanner::ItemKind> parse_kind(std::string_view piece);
// A whole "--kind" value: comma-separated pieces, empty pieces included (and refused).
[[nodiscard]] Parsed<std::vector<scanner::ItemKind>> parse_kinds(std::string_view value);
// A "--min-size" value in bytes ("100mb", "1.5G", "0").
[[nodiscard]] Parsed<std::uint64_t> parse_size(std::string_view value);
// An "--older-than" value in days ("30d", "12w", "6m", "1y", "45").
[[nodiscard]] Parsed<std::uint64_t> parse_age(std::string_view value);

}  // namespace vornacle::cli

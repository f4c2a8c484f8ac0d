/*
 * Decides whether one dotted version is newer than another by turning both into lists of numbers
 * and comparing those from the left.
 */
#include "update/version.h"

#include <algorithm>
#include <charconv>

namespace vornacle::update {

namespace {

std::uint64_t piece_value(std::string_view piece) {
  if (piece.empty() ||
      !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // A piece too large for 64 bits counts as 0, like an empty or non-numeric one.
  if (error != std::errc() || end != piece.data() + piece.size()) return 0;
  return value;
}

}  // namespace

std::vector<std::uint64_t> parse_version(std::string_view text) {
  // The suffix is cut first, so "1.2.0-beta" ranks equal to "1.2.0".
  text = text.substr(0, text.find_first_of("-+"));
  std::vector<std::uint64_t> numbers;
  while (true) {
    const std::size_t dot = text.find('.');
    // Without a dot this takes the whole rest, so even empty text yields one 0.
    numbers.push_back(piece_value(text.substr(0, dot)));
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return numbers;
}

bool is_newer(std::string_view candidate, std::string_view running) {
  const auto ours = parse_version(running);
  const auto theirs = parse_version(candidate);
  const std::size_t length = std::max(ours.size(), theirs.size());
  for (std::size_t at = 0; at < length; ++at) {
    // Missing pieces count as 0: "1.2" equals "1.2.0".
    const std::uint64_t a = at < theirs.size() ? theirs[at] : 0;
    const std::uint64_t b = at < ours.size() ? ours[at] : 0;
    if (a != b) return a > b;
  }
  return false;
}

}  // namespace vornacle::update

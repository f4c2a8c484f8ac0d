/*
 * Turns Docker's disk usage report into scan items that are cleared by prune commands. scan_docker
 * finds the tool, runs the report and hands its output to docker_items, which cuts it into lines;
 * each line is parsed as JSON, its reclaimable size is read by parse_docker_size, and its type is
 * looked up in DOCKER_ROWS for the texts, flags and arguments. A step that fails yields no item
 * instead of an error, so a machine without Docker just gets no entries here.
 */
#include "scanner/docker.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/text.h"
#include "scanner/command.h"

namespace vornacle::scanner {

namespace {

// The path is no place on disk. clear_items looks for a command before it looks at the path, so
// "docker:/images" never reaches the file removal.
struct DockerRow {
  std::string_view type;  // the report's "Type", compared exactly
  std::string_view path;
  std::string_view label;
  std::string_view reason;
  std::array<std::string_view, 4> arguments;  // an empty text ends the list early
  bool review;
  bool suggested;
};

// Only the build cache is suggested and needs no review, because the next build makes it again;
// the other rows can cost data or a rebuild. Without --force, prune would ask for confirmation,
// and run_clear_command gives the child no input to answer with.
constexpr std::array<DockerRow, 4> DOCKER_ROWS = {{
    {"Images",
     "docker:/images",
     "Unused Docker images",
     "Review: images not used by any container. Pulled ones download again; locally built ones need a "
     "rebuild",
     {"image", "prune", "--all", "--force"},
     true,
     false},
    {"Containers",
     "docker:/containers",
     "Stopped Docker containers",
     "Review: stopped containers and anything written inside them",
     {"container", "prune", "--force", ""},
     true,
     false},
    {"Build Cache",
     "docker:/build-cache",
     "Docker build cache",
     "Build cache; rebuilt on the next docker build",
     {"builder", "prune", "--all", "--force"},
     false,
     true},
    {"Local Volumes",
     "docker:/volumes",
     "Unused Docker volumes",
     "Review: volumes often hold databases. Only clear ones you no longer need",
     {"volume", "prune", "--all", "--force"},
     true,
     false},
}};

struct SizeUnit {
  std::string_view name;  // lower case
  double factor;
};

// Docker writes decimal units; "kB" and "KB" both occur.
constexpr std::array<SizeUnit, 5> SIZE_UNITS = {{
    {"b", 1.0},
    {"kb", 1e3},
    {"mb", 1e6},
    {"gb", 1e9},
    {"tb", 1e12},
}};

// Below this Docker's own bookkeeping is larger than the gain.
constexpr std::uint64_t DOCKER_FLOOR = 1024 * 1024;

[[nodiscard]] bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

[[nodiscard]] char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Gives a view into the caller's text, so that text must outlive the result. Blank text gives an
// empty word, which parse_docker_size then rejects.
[[nodiscard]] std::string_view first_word(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && is_white_space(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && !is_white_space(text[end])) ++end;
  return text.substr(start, end - start);
}

// Rounds halves away from zero and saturates at both ends of the unsigned range.
[[nodiscard]] std::uint64_t saturating_bytes(double value) {
  const double rounded = std::round(value);
  if (!(rounded > 0.0)) return 0;  // negative, zero, or not a number
  // 2^64 is exactly representable; anything at or above it does not fit.
  if (rounded >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  // Casting a double outside the target's range is undefined behaviour, so both ends must have
  // been dealt with before this line.
  return static_cast<std::uint64_t>(rounded);
}

[[nodiscard]] std::optional<ScanItem> item_of_line(std::string_view line, const std::string& docker) {
  // The false turns exceptions off: a malformed or blank line comes back as a discarded value and
  // costs only itself, not the rest of the report.
  const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;

  std::string type;
  // A missing or non-text type stays empty, matches no row and so ends in no item.
  if (const auto found = value.find("Type"); found != value.end() && found->is_string()) {
    type = found->get<std::string>();
  }
  const auto reclaimable = value.find("Reclaimable");
  if (reclaimable == value.end() || !reclaimable->is_string()) return std::nullopt;
  // "1.2GB (45%)": the share in brackets is a second word.
  const std::optional<std::uint64_t> bytes =
      parse_docker_size(first_word(reclaimable->get_ref<const std::string&>()));
  // The floor counts in binary and Docker in decimal: "1.04MB" is 1,040,000 bytes and is dropped,
  // "1.05MB" is 1,050,000 and passes 1,048,576.
  if (!bytes || *bytes < DOCKER_FLOOR) return std::nullopt;

  for (const DockerRow& row : DOCKER_ROWS) {
    if (row.type != type) continue;
    ClearAction::Command command;
    command.argv.push_back(docker);
    for (const std::string_view argument : row.arguments) {
      // Passing the padding of the Containers row on would give Docker an extra, empty argument.
      if (!argument.empty()) command.argv.emplace_back(argument);
    }
    ScanItem item;
    item.action.form = std::move(command);
    item.path = std::filesystem::path(row.path);
    item.label = std::string(row.label);
    item.reason = std::string(row.reason);
    item.ecosystem = "Docker";
    item.bytes = *bytes;
    item.review = row.review;
    item.suggested = row.suggested;
    item.kind = ItemKind::Docker;
    return item;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> parse_docker_size(std::string_view word) {
  // The split is at the first letter: "2.5GB" becomes "2.5" and "gb", hence 2,500,000,000 bytes.
  // An exponent can't slip in, as "1e3kB" splits into "1" and the unknown unit "e3kb".
  std::size_t unit_start = 0;
  while (unit_start < word.size() && !is_ascii_letter(word[unit_start])) ++unit_start;
  const std::string_view number = word.substr(0, unit_start);
  std::string unit(word.substr(unit_start));
  for (char& c : unit) c = ascii_lower(c);

  double value = 0.0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  // The number must be used up to its last character, so "1,2GB" is refused instead of being read
  // as 1 GB.
  if (number.empty() || error != std::errc{} || stop != end) return std::nullopt;

  for (const SizeUnit& known : SIZE_UNITS) {
    if (known.name == unit) return saturating_bytes(value * known.factor);
  }
  return std::nullopt;
}

std::vector<ScanItem> docker_items(std::string_view report, const std::string& docker) {
  std::vector<ScanItem> items;
  for (std::string_view rest = report; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (std::optional<ScanItem> item = item_of_line(line, docker)) items.push_back(std::move(*item));
    // Without this exit npos + 1 would wrap to 0, nothing would be removed, and the last line
    // would be read for ever.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return items;
}

void scan_docker(std::vector<ScanItem>& out) {
  const std::optional<std::filesystem::path> docker = find_tool("docker");
  if (!docker) return;
  const std::vector<std::string> arguments(std::begin(DOCKER_REPORT_ARGUMENTS),
                                           std::end(DOCKER_REPORT_ARGUMENTS));
  const std::optional<CommandResult> result = run_command(*docker, arguments, DOCKER_REPORT_LIMIT_SECONDS);
  if (!result || !result->success) return;
  // The output also holds standard error after standard output; warning lines there aren't JSON
  // objects and drop out. Passing on the path found here makes a later clear run the same
  // executable that gave the report.
  std::vector<ScanItem> items = docker_items(result->output, platform::path_text(*docker));
  for (ScanItem& item : items) out.push_back(std::move(item));
}

}  // namespace vornacle::scanner

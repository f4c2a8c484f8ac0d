#pragma once
// The strict JSON reading and the pretty writing shared by the settings, history and totals files.
// Internal to the auto module.
#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vornacle::autoclean::json_text {

using Json = nlohmann::json;

// One JSON value with nothing but white space around it, or none. Stricter than the library's own
// parser: a key that occurs twice in one object and a leading byte-order mark are refused too.
// Invalid UTF-8 is refused by the parser itself.
[[nodiscard]] std::optional<Json> parse_strict(std::string_view text);

// Each takes one value of its type and refuses everything else, null included, leaving `out` as it
// was. Numbers must be written as non-negative integers: "-1", "7.5", "7.0" and "1e3" are all refused.
[[nodiscard]] bool take(const Json& value, bool& out);
[[nodiscard]] bool take(const Json& value, std::uint64_t& out);
[[nodiscard]] bool take(const Json& value, std::string& out);
[[nodiscard]] bool take(const Json& value, std::vector<std::filesystem::path>& out);
// A text or null.
[[nodiscard]] bool take(const Json& value, std::optional<std::string>& out);

// A record's keys in file order, each with the member it fills.
template <typename Field>
struct RecordKey {
  std::string_view key;
  Field field;
  bool required;
};

// What read_record does with a value of the wrong type for its key.
enum class WrongType {
  Refuses,       // the whole record is refused
  KeepsDefault,  // that member keeps the value it had, the others are read
};

// Fills `record` from an object (keys by name, unknown keys skipped, every required key present) or
// from a list of at least `fewest_values` and at most N values in key order. False on any mismatch;
// the record may then be half filled and must be thrown away. With WrongType::KeepsDefault a value of
// the wrong type is no mismatch: `take` leaves its member as it was.
template <typename Record, typename Field, std::size_t N>
[[nodiscard]] bool read_record(const Json& value, const std::array<RecordKey<Field>, N>& keys,
                               std::size_t fewest_values, Record& record,
                               WrongType wrong_type = WrongType::Refuses) {
  const auto fill = [&](const RecordKey<Field>& key, const Json& element) {
    const bool taken = std::visit([&](auto member) { return take(element, record.*member); }, key.field);
    return taken || wrong_type == WrongType::KeepsDefault;
  };
  if (value.is_array()) {
    if (value.size() < fewest_values || value.size() > N) return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!fill(keys[i], value[i])) return false;
    }
    return true;
  }
  if (!value.is_object()) return false;
  for (const RecordKey<Field>& key : keys) {
    const auto found = value.find(key.key);
    if (found == value.end()) {
      if (key.required) return false;
      continue;
    }
    if (!fill(key, *found)) return false;
  }
  return true;
}

// The writer's pieces. Together they lay a record out as the library's pretty printer does with a
// two-space indent, but in the record's own key order.
[[nodiscard]] std::string json_string(std::string_view text);  // a JSON string; invalid UTF-8 is replaced
[[nodiscard]] std::string encode(bool value);
[[nodiscard]] std::string encode(std::uint64_t value);
[[nodiscard]] std::string encode(const std::optional<std::string>& value);
// A list of paths whose elements sit at `indent` + 2 spaces and whose closing bracket at `indent`; none
// when a path is not valid Unicode and so cannot be written without changing it.
[[nodiscard]] std::optional<std::string> encode(const std::vector<std::filesystem::path>& paths,
                                                std::size_t indent);
// `"key": value`
[[nodiscard]] std::string field_text(std::string_view key, std::string_view value);
// The fields of an object, one per line at `indent` + 2 spaces, inside braces that sit at `indent`.
[[nodiscard]] std::string object_text(const std::vector<std::string>& lines, std::size_t indent);

}  // namespace vornacle::autoclean::json_text

#include "auto/json_text.h"

#include <exception>
#include <set>

#include "platform/text.h"

namespace vornacle::autoclean::json_text {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

}  // namespace

std::optional<Json> parse_strict(std::string_view text) {
  // The library skips a byte-order mark on its own, but a file that starts with one is not JSON text.
  if (text.starts_with(BYTE_ORDER_MARK)) return std::nullopt;

  // The library keeps the last of two equal keys; a file that says two things about one key is
  // refused instead. One set of keys per open object: a key always belongs to the innermost one.
  std::vector<std::set<std::string>> open_objects;
  bool duplicate = false;
  const Json::parser_callback_t check_keys = [&](int, nlohmann::json::parse_event_t event, Json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
        open_objects.emplace_back();
        break;
      case Event::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case Event::key:
        if (!open_objects.empty() && !open_objects.back().insert(parsed.get<std::string>()).second) {
          duplicate = true;
        }
        break;
      default:
        break;
    }
    return true;
  };
  try {
    Json value = Json::parse(text.begin(), text.end(), check_keys, /*allow_exceptions=*/false);
    if (value.is_discarded() || duplicate) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    // Out of memory on a pathological file: the caller falls back like for any other bad file.
    return std::nullopt;
  }
}

bool take(const Json& value, bool& out) {
  if (!value.is_boolean()) return false;
  out = value.get<bool>();
  return true;
}

bool take(const Json& value, std::uint64_t& out) {
  // The parser gives non-negative integer literals their own type; negative integers, fractions,
  // exponents and integers beyond 64 bits get other types.
  if (!value.is_number_unsigned()) return false;
  out = value.get<std::uint64_t>();
  return true;
}

bool take(const Json& value, std::string& out) {
  if (!value.is_string()) return false;
  out = value.get<std::string>();
  return true;
}

bool take(const Json& value, std::vector<std::filesystem::path>& out) {
  if (!value.is_array()) return false;
  std::vector<std::filesystem::path> paths;
  paths.reserve(value.size());
  for (const Json& element : value) {
    if (!element.is_string()) return false;
    paths.push_back(platform::path_from_text(element.get_ref<const std::string&>()));
  }
  out = std::move(paths);
  return true;
}

bool take(const Json& value, std::optional<std::string>& out) {
  if (value.is_null()) {
    out.reset();
    return true;
  }
  if (!value.is_string()) return false;
  out = value.get<std::string>();
  return true;
}

std::string json_string(std::string_view text) {
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string encode(bool value) {
  return value ? "true" : "false";
}

std::string encode(std::uint64_t value) {
  return std::to_string(value);
}

std::string encode(const std::optional<std::string>& value) {
  return value ? json_string(*value) : "null";
}

std::optional<std::string> encode(const std::vector<std::filesystem::path>& paths, std::size_t indent) {
  if (paths.empty()) return "[]";
  std::string text = "[";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string path = platform::path_text(paths[i]);
    // path_text replaces what is not valid Unicode; writing that would store another path.
    if (platform::path_from_text(path).native() != paths[i].native()) return std::nullopt;
    text += i == 0 ? "\n" : ",\n";
    text.append(indent + 2, ' ');
    text += json_string(path);
  }
  text += "\n";
  text.append(indent, ' ');
  text += "]";
  return text;
}

std::string field_text(std::string_view key, std::string_view value) {
  std::string text = json_string(key);
  text += ": ";
  text += value;
  return text;
}

std::string object_text(const std::vector<std::string>& lines, std::size_t indent) {
  if (lines.empty()) return "{}";
  std::string text = "{";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += i == 0 ? "\n" : ",\n";
    text.append(indent + 2, ' ');
    text += lines[i];
  }
  text += "\n";
  text.append(indent, ' ');
  text += "}";
  return text;
}

}  // namespace vornacle::autoclean::json_text

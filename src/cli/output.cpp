#include "cli/output.h"

#include "cli/unicode.h"
#include "platform/text.h"
#include "scanner/clear.h"
#include "scanner/format.h"

namespace vornacle::cli {

nlohmann::ordered_json item_json(const scanner::ScanItem& item) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["path"] = shown_path(item);
  object["label"] = item.label;
  object["ecosystem"] = std::string(item.ecosystem);
  object["kind"] = scanner::kind_json_name(item.kind);
  object["risk"] = item.review ? "review" : "safe";
  object["bytes"] = item.bytes;
  object["files"] = item.files;
  object["idle_days"] = item.idle_days ? nlohmann::ordered_json(*item.idle_days) : nullptr;
  object["suggested"] = item.suggested;
  object["uncommitted"] = item.uncommitted;
  object["reason"] = item.reason;
  const auto command = scanner::command_text(item);
  object["command"] = command ? nlohmann::ordered_json(*command) : nullptr;
  return object;
}

std::string pretty_json(const nlohmann::ordered_json& value) {
  return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string pad_left(std::string_view text, std::size_t width) {
  const std::size_t length = character_count(text);
  std::string padded(length < width ? width - length : 0, ' ');
  padded += text;
  return padded;
}

std::string pad_right(std::string_view text, std::size_t width) {
  const std::size_t length = character_count(text);
  std::string padded(text);
  padded.append(length < width ? width - length : 0, ' ');
  return padded;
}

std::string text_row(const scanner::ScanItem& item) {
  const auto command = scanner::command_text(item);
  std::string row = pad_left(format_size(item.bytes), 10);
  row += "  ";
  row += pad_right(item.ecosystem, 16);
  row += "  ";
  row += platform::visible_text(command ? *command : shown_path(item));
  row += "  [";
  row += platform::visible_text(item.reason);
  row += "]\n";
  return row;
}

std::string summary_line(bool clean, std::size_t count, std::uint64_t total_bytes) {
  return std::string(clean ? "Would clear " : "Found ") + std::to_string(count) + " items, " +
         format_size(total_bytes) + ".\n";
}

std::string cleared_line(std::uint64_t cleared, std::uint64_t freed_bytes,
                         std::uint64_t running_total_bytes) {
  return "Cleared " + std::to_string(cleared) + " items, " + format_size(freed_bytes) + ". " +
         format_total(running_total_bytes) + " freed with Vornacle so far.\n";
}

std::string progress_text(std::uint64_t folders, std::string_view current) {
  constexpr std::size_t CURRENT_CHARACTERS = 70;
  std::string line = "Scanning\xe2\x80\xa6 ";
  line += std::to_string(folders);
  line += " folders  ";
  // Cut first, so that an escape is never cut in half.
  line += platform::visible_text(preferred_separators(first_characters(current, CURRENT_CHARACTERS)));
  return line;
}

std::string failed_line(std::string_view path, std::string_view reason) {
  return "  failed: " + platform::visible_text(path) + ": " + platform::visible_text(reason) + "\n";
}

std::string preferred_separators(std::string_view path) {
  return platform::path_text(platform::path_from_text(path).make_preferred());
}

std::string shown_path(const scanner::ScanItem& item) {
  // A command item's path is a name of its own ("docker:/images"), not a place on the disk.
  if (item.action.command() != nullptr) return platform::path_text(item.path);
  return preferred_separators(platform::path_text(item.path));
}

}  // namespace vornacle::cli

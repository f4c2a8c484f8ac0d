/*
 * Formats items, totals and progress as JSON or as text for the command line; the functions return
 * or append strings and leave the writing to the caller. JSON has two routes that must agree byte
 * for byte: item_json with pretty_json builds a document through the library, while ItemJsonStream
 * writes the same layout by hand, item by item. Text rows and failure lines pass names through
 * platform::visible_text, and both styles take an item's path from shown_path.
 */
#include "cli/output.h"

#include "cli/unicode.h"
#include "platform/text.h"
#include "scanner/clear.h"
#include "scanner/format.h"

namespace vornacle::cli {

// ordered_json keeps keys in insertion order, so the order of these assignments is the output
// order. A key added, moved or renamed here needs the same change in ItemJsonStream::open_item.
nlohmann::ordered_json item_json(const scanner::ScanItem& item) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["path"] = shown_path(item);
  object["label"] = item.label;
  object["ecosystem"] = std::string(item.ecosystem);
  object["kind"] = scanner::kind_json_name(item.kind);
  object["risk"] = item.review ? "review" : "safe";
  object["bytes"] = item.bytes;
  object["files"] = item.files;
  // An unknown age is written as null, which keeps it apart from 0 days.
  object["idle_days"] = item.idle_days ? nlohmann::ordered_json(*item.idle_days) : nullptr;
  object["suggested"] = item.suggested;
  object["uncommitted"] = item.uncommitted;
  object["reason"] = item.reason;
  const auto command = scanner::command_text(item);
  object["command"] = command ? nlohmann::ordered_json(*command) : nullptr;
  return object;
}

std::string pretty_json(const nlohmann::ordered_json& value) {
  // The replace handler matters because dump() otherwise throws on text that is not valid UTF-8.
  return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void append_json_string(std::string& out, std::string_view text) {
  if (!platform::is_valid_utf8(text)) {
    // Replacing what is not UTF-8 is left to the library, so that it stays what pretty_json writes.
    out += nlohmann::ordered_json(std::string(text))
               .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return;
  }
  static constexpr char HEX[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += HEX[static_cast<unsigned char>(c) >> 4];
          out += HEX[static_cast<unsigned char>(c) & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

namespace {

// One member of an item's object, on its own line at the object's indentation inside the array.
void append_key(std::string& out, std::string_view key) {
  // Starts with the comma that ends the previous member, so it cannot write an object's first key.
  // The key is not escaped and must need no escaping.
  out += ",\n    \"";
  out += key;
  out += "\": ";
}

}  // namespace

// Writes the members common to both kinds of entry and leaves the object open, so that add_cleared
// can append to it; the caller must write the closing brace. "path" is part of the opening text
// because append_key would put a comma before it.
void ItemJsonStream::open_item(const scanner::ScanItem& item) {
  text_ += empty_ ? "[\n  {\n    \"path\": " : ",\n  {\n    \"path\": ";
  empty_ = false;
  append_json_string(text_, shown_path(item));
  append_key(text_, "label");
  append_json_string(text_, item.label);
  append_key(text_, "ecosystem");
  append_json_string(text_, item.ecosystem);
  append_key(text_, "kind");
  append_json_string(text_, scanner::kind_json_name(item.kind));
  append_key(text_, "risk");
  text_ += item.review ? "\"review\"" : "\"safe\"";
  append_key(text_, "bytes");
  text_ += std::to_string(item.bytes);
  append_key(text_, "files");
  text_ += std::to_string(item.files);
  append_key(text_, "idle_days");
  text_ += item.idle_days ? std::to_string(*item.idle_days) : "null";
  append_key(text_, "suggested");
  text_ += item.suggested ? "true" : "false";
  append_key(text_, "uncommitted");
  text_ += item.uncommitted ? "true" : "false";
  append_key(text_, "reason");
  append_json_string(text_, item.reason);
  append_key(text_, "command");
  if (const auto command = scanner::command_text(item)) {
    append_json_string(text_, *command);
  } else {
    text_ += "null";
  }
}

void ItemJsonStream::add(const scanner::ScanItem& item) {
  open_item(item);
  text_ += "\n  }";
}

void ItemJsonStream::add_cleared(const scanner::ScanItem& item, const platform::Status& outcome) {
  open_item(item);
  append_key(text_, "cleared");
  text_ += outcome.ok() ? "true" : "false";
  // "error" appears on failure alone, so its absence goes with "cleared": true.
  if (!outcome.ok()) {
    append_key(text_, "error");
    append_json_string(text_, outcome.error());
  }
  text_ += "\n  }";
}

void ItemJsonStream::finish() {
  // Relies on empty_ rather than on text_, which the caller may have emptied after earlier items.
  // Call it once, after the last item.
  text_ += empty_ ? "[]\n" : "\n]\n";
}

std::string pad_left(std::string_view text, std::size_t width) {
  const std::size_t length = character_count(text);
  // The comparison comes first because the lengths are unsigned: a text longer than `width` would
  // wrap to a huge count. "abc" at width 10 gets 7 blanks. Length comes from character_count, not
  // size(), so multi-byte characters do not shift the columns.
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
  // An item cleared by a command shows that command in place of its path.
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
  // The three escaped bytes are the ellipsis character in UTF-8, spelled out so that they do not
  // depend on the source file's encoding.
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
  // make_preferred() changes the temporary path and returns a reference to it, which lives until
  // path_text has finished.
  return platform::path_text(platform::path_from_text(path).make_preferred());
}

std::string shown_path(const scanner::ScanItem& item) {
  // A command item's path is a name of its own ("docker:/images"), not a place on the disk.
  if (item.action.command() != nullptr) return platform::path_text(item.path);
  return preferred_separators(platform::path_text(item.path));
}

}  // namespace vornacle::cli

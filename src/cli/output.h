#pragma once
// What the command line prints: the JSON object of an item, the text rows and the closing lines.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "scanner/scan_item.h"

namespace vornacle::cli {

// Keys in output order: path, label, ecosystem, kind, risk, bytes, files, idle_days, suggested,
// uncommitted, reason, command.
[[nodiscard]] nlohmann::ordered_json item_json(const scanner::ScanItem& item);

// Two-space indented JSON with a closing line feed ("[]" for an empty list). Text that is not valid
// UTF-8 is written with replacement characters instead of failing.
[[nodiscard]] std::string pretty_json(const nlohmann::ordered_json& value);

// The JSON array of items that pretty_json writes for the array of their item_json objects (with
// "cleared" and "error" after clearing), made one item at a time: the caller writes out and empties
// text() as it likes, so that the whole document is never held at once.
class ItemJsonStream {
 public:
  void add(const scanner::ScanItem& item);
  // After clearing: "cleared", and "error" with the failure's text when it failed.
  void add_cleared(const scanner::ScanItem& item, const platform::Status& outcome);
  // Closes the array ("[]" when nothing was added) and ends it with a line feed.
  void finish();
  [[nodiscard]] std::string& text() { return text_; }

 private:
  void open_item(const scanner::ScanItem& item);
  std::string text_;
  bool empty_ = true;
};

// A JSON string as pretty_json writes it, appended to `out`.
void append_json_string(std::string& out, std::string_view text);

// "{:>10}  {:<16}  {}  [{}]" and a line feed: size, ecosystem, the command or the path, reason. The
// command or path and the reason are shown with platform::visible_text, so that a name holding a line feed or
// a terminal's escape sequence cannot forge a row or act on the terminal.
[[nodiscard]] std::string text_row(const scanner::ScanItem& item);

// "Found {} items, {}." or "Would clear {} items, {}." and a line feed.
[[nodiscard]] std::string summary_line(bool clean, std::size_t count, std::uint64_t total_bytes);

// "Cleared {} items, {}. {} freed with Vornacle so far." and a line feed.
[[nodiscard]] std::string cleared_line(std::uint64_t cleared, std::uint64_t freed_bytes,
                                       std::uint64_t running_total_bytes);

// "  failed: {}: {}" and a line feed, both texts shown with platform::visible_text.
[[nodiscard]] std::string failed_line(std::string_view path, std::string_view reason);

// "Scanning… {} folders  {}" with the first 70 characters of the current text; no line feed. The
// terminal's progress line (platform::ProgressLine) shows it in place.
[[nodiscard]] std::string progress_text(std::uint64_t folders, std::string_view current);

// A path as the output shows it: with the platform's own separator throughout. On Windows the shared
// locations are joined from "/"-separated relative paths, so "\" and "/" would otherwise both show
// in one path; "/" separates too on Windows, so nothing changes what the path names. POSIX paths are
// shown as they are.
[[nodiscard]] std::string preferred_separators(std::string_view path);

// The item's path as the rows, the failure lines and the JSON show it (see preferred_separators); a
// command item's path is a name ("docker:/images") and stays as it is.
[[nodiscard]] std::string shown_path(const scanner::ScanItem& item);

// Pads with blanks to `width` characters on the left or the right; a longer text is not cut.
[[nodiscard]] std::string pad_left(std::string_view text, std::size_t width);
[[nodiscard]] std::string pad_right(std::string_view text, std::size_t width);

}  // namespace vornacle::cli

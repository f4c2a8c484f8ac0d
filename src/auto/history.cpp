/*
 * Converts the run history between its JSON text and Run values, with one key table driving both
 * directions so that names and order agree. Loading reads the data file and parses it. Recording
 * does its parse, insert, trim and serialize inside the update_data_file callback, so the whole
 * change is made from the text handed to it there.
 */
#include "auto/history.h"

#include <array>
#include <variant>

#include "auto/data_folder.h"
#include "auto/json_text.h"

namespace vornacle::autoclean {
namespace {

using RunField = std::variant<bool Run::*, std::uint64_t Run::*, std::optional<std::string> Run::*>;
using RunKey = json_text::RecordKey<RunField>;

// The keys in file order. Only the note may be missing; an entry written as a list has all six.
const std::array<RunKey, 6> RUN_KEYS = {{
    {"at", &Run::at, true},
    {"scheduled", &Run::scheduled, true},
    {"items", &Run::items, true},
    {"bytes", &Run::bytes, true},
    {"failed", &Run::failed, true},
    {"note", &Run::note, false},
}};

// Visiting the member pointer picks the encode overload for its type. The indent of 2 places the
// braces inside the outer list.
std::string run_text(const Run& run) {
  std::vector<std::string> lines;
  for (const RunKey& key : RUN_KEYS) {
    lines.push_back(std::visit(
        [&](auto member) { return json_text::field_text(key.key, json_text::encode(run.*member)); },
        key.field));
  }
  return json_text::object_text(lines, 2);
}

}  // namespace

std::vector<Run> parse_history(std::string_view text) {
  const std::optional<json_text::Json> value = json_text::parse_strict(text);
  if (!value || !value->is_array()) return {};
  std::vector<Run> runs;
  runs.reserve(value->size());
  for (const json_text::Json& entry : *value) {
    Run run;
    // One bad entry also discards the runs already parsed, so callers never get a partial history.
    if (!json_text::read_record(entry, RUN_KEYS, RUN_KEYS.size(), run)) return {};
    runs.push_back(std::move(run));
  }
  return runs;
}

std::string serialize_history(const std::vector<Run>& runs) {
  if (runs.empty()) return "[]";
  std::string text = "[";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    text += i == 0 ? "\n  " : ",\n  ";
    text += run_text(runs[i]);
  }
  text += "\n]";
  return text;
}

std::vector<Run> load_history() {
  const std::optional<std::string> text = read_data_file(HISTORY_FILE);
  if (!text) return {};
  return parse_history(*text);
}

void record_run(const Run& run) {
  update_data_file(HISTORY_FILE, [&](std::optional<std::string> text) -> std::optional<std::string> {
    // Missing or malformed text counts as an empty history, so the new file then holds just this
    // run.
    std::vector<Run> runs = text ? parse_history(*text) : std::vector<Run>{};
    runs.insert(runs.begin(), run);
    // The newest run is in front, so shrinking drops the oldest: 30 stored plus this one makes 31,
    // and the last goes.
    if (runs.size() > HISTORY_LIMIT) runs.resize(HISTORY_LIMIT);
    return serialize_history(runs);
  });
}

}  // namespace vornacle::autoclean

#pragma once
// Filter chips: one condition each on the scan results (free text, a list group, an ecosystem, a kind,
// an idle age, a size, a drive or a project), how a set of them lets items through, and the entries
// of the filter palette with the count and size each would leave.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "scanner/scan_item.h"
#include "ui/core/model/list_model.h"

namespace vornacle::ui {

struct ResultRow;

struct FilterChip {
  // The words typed into the search box, trimmed, in the case typed.
  struct Text {
    std::string text;
  };
  struct Section {
    ListGroup group = ListGroup::Suggested;
  };
  // One of the ecosystem texts that items carry.
  struct Language {
    std::string_view ecosystem;
  };
  struct Type {
    scanner::ItemKind kind = scanner::ItemKind::Deps;
  };
  // Idle at least this many days.
  struct LastUsed {
    std::uint64_t days = 0;
  };
  // At least this many bytes.
  struct Size {
    std::uint64_t bytes = 0;
  };
  // Items on the drive mounted here.
  struct Drive {
    std::filesystem::path mount;
  };
  // Project items of the project folder with this name.
  struct Project {
    std::string name;
  };
  // The variant's position is the chip's kind.
  std::variant<Text, Section, Language, Type, LastUsed, Size, Drive, Project> value;

  [[nodiscard]] std::size_t kind() const { return value.index(); }
  // "Text", "Section", "Language", "Type", "Last used", "Size", "Drive" or "Project".
  [[nodiscard]] std::string_view kind_name() const;
  [[nodiscard]] FilterChip clone() const { return *this; }
  // Same variant and equal values; drive paths compared as paths.
  [[nodiscard]] bool eq(const FilterChip& other) const;
  friend bool operator==(const FilterChip& a, const FilterChip& b) { return a.eq(b); }
  // The text that stands for the chip in the header and the palette.
  [[nodiscard]] std::string label() const;
  // Whether `item` passes this one chip.
  [[nodiscard]] bool matches(const scanner::ScanItem& item) const;
  // The sort key of the suggestions: false for "Last used" and "Size" chips; otherwise true unless the
  // lower-cased label begins with `typed` (already trimmed and lower-cased).
  [[nodiscard]] static bool label_lacks_prefix(std::string_view typed, const FilterChip& chip);
};

inline constexpr std::size_t FILTER_KIND_COUNT = 8;
inline constexpr std::array<std::string_view, FILTER_KIND_COUNT> FILTER_KIND_NAMES = {
    "Text", "Section", "Language", "Type", "Last used", "Size", "Drive", "Project"};

// The fixed idle ages (days) and sizes (bytes) the palette offers, with their texts.
inline constexpr std::array<std::pair<std::uint64_t, std::string_view>, 4> AGE_PRESETS = {
    {{7, "1 week"}, {30, "1 month"}, {90, "3 months"}, {365, "1 year"}}};
inline constexpr std::array<std::pair<std::uint64_t, std::string_view>, 3> SIZE_PRESETS = {
    {{100ull << 20, "100 MB"}, {500ull << 20, "500 MB"}, {1ull << 30, "1 GB"}}};

// Full Unicode lower-casing of UTF-8 text (plain ASCII without a detour).
[[nodiscard]] std::string lower_text(std::string_view text);

// The project label of an item: for a project item the name of the folder that holds it, for any other
// its label (the first text of ui::item_labels). Points into the item or into `scratch`.
[[nodiscard]] std::string_view project_label(const scanner::ScanItem& item, std::string& scratch);

// Works out `row.search` from `row.item`.
void fill_search_key(ResultRow& row);

// The free-text test of one chip's text, its words lower-cased once: for testing many items.
class TextNeedle {
 public:
  explicit TextNeedle(std::string_view text);
  TextNeedle(const TextNeedle&) = delete;  // the words point into the owned text
  TextNeedle& operator=(const TextNeedle&) = delete;
  // Every word occurs in the item's search text (its project label, label, ecosystem and kind title).
  [[nodiscard]] bool matches(const scanner::ScanItem& item) const;
  // The same with the item's project label (ui::project_label) already at hand.
  [[nodiscard]] bool matches(const scanner::ScanItem& item, std::string_view project) const;
  // The same over a result's lower-cased search text (SearchKey::text).
  [[nodiscard]] bool matches_search_text(std::string_view lowered) const;
  // The lower-cased words, none empty; no words let every item through.
  [[nodiscard]] const std::vector<std::string_view>& words() const { return words_; }

 private:
  std::string lowered_;
  std::vector<std::string_view> words_;
};

// A POSIX path text whose components read the same as its bytes: not empty, no doubled separator, no
// "." component, no trailing separator (but "/" itself). For such texts plain_path_under gives what
// platform::is_under gives for the paths, without building them.
[[nodiscard]] bool plain_path_text(std::string_view text);
[[nodiscard]] bool plain_path_under(std::string_view path, std::string_view mount);

// AND across kinds, OR within a kind, except that every free-text chip must match. No chips pass all.
[[nodiscard]] bool passes_chips(const std::vector<FilterChip>& chips, const scanner::ScanItem& item);

// passes_chips for every row of a long list: the free-text chips' words are lower-cased once, and a
// row whose search key is worked out is searched through its key's text.
class ChipFilter {
 public:
  explicit ChipFilter(const std::vector<FilterChip>& chips);
  [[nodiscard]] bool passes(const ResultRow& row) const;

 private:
  const std::vector<FilterChip>& chips_;
  std::vector<std::unique_ptr<TextNeedle>> needles_;  // one per chip, for the free-text chips
};

struct MatchCount {
  std::uint64_t count = 0;
  std::uint64_t bytes = 0;
};
// How many of `results` pass `chips` with `extra` added at the end, and their total size.
[[nodiscard]] MatchCount count_matches(const std::vector<FilterChip>& chips,
                                       const std::vector<ResultRow>& results, const FilterChip& extra);

// One entry of the filter palette.
struct FilterSuggestion {
  FilterChip chip;
  std::uint64_t count = 0;  // results that pass the active chips with this one added (or swapped in)
  std::uint64_t bytes = 0;  // their total size
};

}  // namespace vornacle::ui

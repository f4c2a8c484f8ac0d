#include "ui/core/model/suggestions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "platform/path_forms.h"
#include "platform/text.h"
#include "ui/core/model/list_model.h"
#include "ui/core/model/result_index.h"
#include "ui/core/sort.h"
#include "ui/core/vornacle.h"

namespace vornacle::ui {

namespace {

constexpr std::size_t TEXT_KIND = 0;
constexpr std::size_t LAST_USED_KIND = 4;
constexpr std::size_t SIZE_KIND = 5;

// `value` as a count, the fraction dropped; the largest count for anything above it.
std::uint64_t saturate(double value) {
  constexpr double limit = 18446744073709551616.0;  // 2^64
  if (!(value < limit)) return std::numeric_limits<std::uint64_t>::max();
  return value <= 0 ? 0 : static_cast<std::uint64_t>(value);
}

FilterChip days_chip(double days) {
  return {FilterChip::LastUsed{std::max<std::uint64_t>(1, saturate(std::round(days)))}};
}

FilterChip bytes_chip(double bytes) {
  return {FilterChip::Size{saturate(std::floor(bytes))}};
}

std::string_view trim(std::string_view text) {
  return platform::trim_white_space(text);
}

void add(MatchCount& total, const scanner::ScanItem& item) {
  ++total.count;
  total.bytes += item.bytes;
}

MatchCount sum(MatchCount a, MatchCount b) {
  return {a.count + b.count, a.bytes + b.bytes};
}

constexpr std::size_t PROJECT_KIND = 7;

// Counts, for one build, how many results each candidate would leave. The result is exactly what
// ui::count_matches gives for the other chips and the candidate, worked out for all candidates in a
// few passes: each result is tested once against the other chips, kind by kind, and the results are
// tallied by group, kind, ecosystem and project number, so that a list of thousands of projects costs
// one pass over the results instead of one per project. The per-result values go into the index's
// compact arrays, which the candidates' own passes read instead of the rows.
class Counter {
 public:
  Counter(const std::vector<FilterChip>& others, std::vector<ResultRow>& results,
          const std::vector<scanner::Drive>& drives, ResultIndex& index)
      : results_(results), index_(index) {
    std::vector<std::unique_ptr<TextNeedle>> needles;  // one per chip, for the free-text chips
    for (const FilterChip& chip : others) {
      present_[chip.kind()] = true;
      const auto* text = std::get_if<FilterChip::Text>(&chip.value);
      needles.push_back(text != nullptr ? std::make_unique<TextNeedle>(text->text) : nullptr);
    }
    for (std::size_t d = 0; d < std::min<std::size_t>(drives.size(), 64); ++d) {
      mounts_.push_back(drives[d].mount);
      // Windows drive letters compare without regard to case, so they have no byte text: always as paths.
      const std::optional<std::string_view> mount_text = platform::byte_text(drives[d].mount);
      mount_plain_.push_back(mount_text && plain_path_text(*mount_text));
    }
    const bool same_mounts =
        std::equal(mounts_.begin(), mounts_.end(), index.mounts.begin(), index.mounts.end(),
                   [](const auto& a, const auto& b) { return a.native() == b.native(); });
    if (!same_mounts || index.mounts_generation == 0) {
      index.mounts = mounts_;
      index.mounts_generation = ResultIndex::new_generation();
    }
    const std::uint64_t generation = index.mounts_generation;
    // The names of earlier scans stay in the index; once they far outnumber the projects the results
    // held at the last build, it starts over and numbers the rows afresh.
    const auto live = static_cast<std::size_t>(std::count_if(
        index.project_rows.begin(), index.project_rows.end(), [](std::uint32_t rows) { return rows > 0; }));
    const std::size_t names = index.project_count() + index.label_count();
    if (names > 2048 && names > 4 * (live + results.size())) index.start_over();
    for (std::size_t kind = 0; kind < FILTER_KIND_COUNT; ++kind) {
      if (present_[kind]) tested_.push_back(kind);
    }
    const std::size_t n = results.size();
    index.failed.resize(n);
    index.bytes.resize(n);
    index.idle.resize(n);
    index.on_drives.resize(n);
    index.project_of.resize(n);
    index.label_of.resize(n);
    index.ecosystem_of.resize(n);
    index.kind_of.resize(n);
    index.project_rows.assign(index.project_count(), 0);
    index.project_counts.assign(index.project_count(), MatchCount{});
    index.ecosystem_rows.assign(index.ecosystem_count(), 0);
    index.ecosystem_counts.assign(index.ecosystem_count(), MatchCount{});
    for (std::size_t i = 0; i < results.size(); ++i) {
      ResultRow& row = results[i];
      if (!row.search.ready) fill_search_key(row);
      const scanner::ScanItem& item = row.item;
      SearchKey& key = row.search;
      if (key.numbered_for != index.id()) number(key, item);
      if (key.drives_for != generation) {
        key.drives = drives_of(item, key);
        key.drives_for = generation;
      }
      index.bytes[i] = item.bytes;
      index.idle[i] = item.idle_days;
      index.on_drives[i] = key.drives;
      index.project_of[i] = key.project_number;
      index.label_of[i] = key.label_number;
      index.ecosystem_of[i] = key.ecosystem_number;
      index.kind_of[i] = static_cast<std::uint8_t>(item.kind);
      std::uint8_t failed = 0;
      for (const std::size_t kind : tested_) {
        bool passed = kind == TEXT_KIND;
        for (std::size_t c = 0; c < others.size(); ++c) {
          const FilterChip& chip = others[c];
          if (chip.kind() != kind) continue;
          const bool ok = needles[c] ? needles[c]->matches_search_text(key.text) : chip.matches(item);
          if (kind == TEXT_KIND && !ok) passed = false;
          if (kind != TEXT_KIND && ok) {
            passed = true;
            break;
          }
        }
        if (!passed) failed |= static_cast<std::uint8_t>(1u << kind);
      }
      index.failed[i] = failed;
      tally(item, key, failed);
    }
  }

  [[nodiscard]] MatchCount count(const FilterChip& candidate) const {
    const std::size_t kind = candidate.kind();
    if (const auto* c = std::get_if<FilterChip::Section>(&candidate.value))
      return sum(always_[kind], sections_[static_cast<std::size_t>(c->group)]);
    if (const auto* c = std::get_if<FilterChip::Type>(&candidate.value))
      return sum(always_[kind], types_[static_cast<std::size_t>(c->kind)]);
    if (const auto* c = std::get_if<FilterChip::Language>(&candidate.value)) {
      for (std::uint32_t n = 0; n < index_.ecosystem_count(); ++n) {
        if (index_.ecosystem(n) == c->ecosystem) return sum(always_[kind], index_.ecosystem_counts[n]);
      }
      return always_[kind];
    }
    if (const auto* c = std::get_if<FilterChip::Project>(&candidate.value)) {
      const std::optional<std::uint32_t> n = index_.find_project(c->name);
      return n ? project(*n) : always_[kind];
    }
    if (const auto* c = std::get_if<FilterChip::Drive>(&candidate.value)) {
      for (std::size_t d = 0; d < mounts_.size(); ++d) {
        if (mounts_[d].native() != c->mount.native()) continue;
        const std::uint64_t bit = 1ull << d;
        return count_each(kind, [&](std::size_t i) { return (index_.on_drives[i] & bit) != 0; });
      }
    }
    if (const auto* c = std::get_if<FilterChip::Text>(&candidate.value)) return count_text(kind, c->text);
    if (const auto* c = std::get_if<FilterChip::LastUsed>(&candidate.value)) {
      return count_each(
          kind, [&, days = c->days](std::size_t i) { return index_.idle[i] && *index_.idle[i] >= days; });
    }
    if (const auto* c = std::get_if<FilterChip::Size>(&candidate.value))
      return count_each(kind, [&, bytes = c->bytes](std::size_t i) { return index_.bytes[i] >= bytes; });
    return count_each(kind, [&](std::size_t i) { return candidate.matches(results_[i].item); });
  }

  // A word holds no white space, so it occurs in a result's search text exactly when it occurs in one of
  // the text's four lower-cased parts: the project label (for an item of no project, its label), the
  // label, the ecosystem and the kind title. Each distinct part is searched once, and a result is then
  // only the union of its parts' found words.
  [[nodiscard]] MatchCount count_text(std::size_t kind, const std::string& text) const {
    const TextNeedle needle(text);
    const std::vector<std::string_view>& words = needle.words();
    if (words.size() > 64) {
      return count_each(kind,
                        [&](std::size_t i) { return needle.matches_search_text(results_[i].search.text); });
    }
    const auto found = [&words](std::string_view part) {
      std::uint64_t mask = 0;
      for (std::size_t w = 0; w < words.size(); ++w) {
        if (part.find(words[w]) != std::string_view::npos) mask |= 1ull << w;
      }
      return mask;
    };
    const std::uint64_t every = words.size() == 64 ? ~0ull : (1ull << words.size()) - 1;
    std::vector<std::uint64_t> in_project(index_.project_count()), in_label(index_.label_count()),
        in_ecosystem(index_.ecosystem_count());
    for (std::uint32_t n = 0; n < in_project.size(); ++n) in_project[n] = found(index_.lowered_project(n));
    for (std::uint32_t n = 0; n < in_label.size(); ++n) in_label[n] = found(index_.lowered_label(n));
    for (std::uint32_t n = 0; n < in_ecosystem.size(); ++n)
      in_ecosystem[n] = found(index_.lowered_ecosystem(n));
    std::array<std::uint64_t, scanner::ITEM_KIND_COUNT> in_kind{};
    for (std::size_t k = 0; k < in_kind.size(); ++k)
      in_kind[k] = found(lower_text(scanner::ITEM_KIND_TITLES[k]));
    return count_each(kind, [&](std::size_t i) {
      std::uint64_t mask =
          in_label[index_.label_of[i]] | in_ecosystem[index_.ecosystem_of[i]] | in_kind[index_.kind_of[i]];
      if (index_.project_of[i] != NO_PROJECT) mask |= in_project[index_.project_of[i]];
      return mask == every;
    });
  }

  // The counts of the project candidate of number `n`.
  [[nodiscard]] MatchCount project(std::uint32_t n) const {
    return sum(always_[PROJECT_KIND], index_.project_counts[n]);
  }

  // One pass for a candidate of `kind` that `passes` tests by result position. The sizes come from the
  // index's copy, so a test that reads only the copied values (size, idle age, drives) never visits
  // the results themselves.
  template <class Test>
  [[nodiscard]] MatchCount count_each(std::size_t kind, const Test& passes) const {
    MatchCount out;
    const auto bit = static_cast<std::uint8_t>(1u << kind);
    const std::vector<std::uint8_t>& all_failed = index_.failed;
    for (std::size_t i = 0; i < results_.size(); ++i) {
      const std::uint8_t failed = all_failed[i];
      if ((failed & ~bit) != 0) continue;
      if (kind == TEXT_KIND && (failed & bit) != 0) continue;
      const bool own = kind != TEXT_KIND && present_[kind] && (failed & bit) == 0;
      if (own || passes(i)) {
        ++out.count;
        out.bytes += index_.bytes[i];
      }
    }
    return out;
  }

  // The distinct ecosystems among all results, in no order.
  [[nodiscard]] std::vector<std::string_view> ecosystems() const {
    std::vector<std::string_view> out;
    for (std::uint32_t n = 0; n < index_.ecosystem_count(); ++n) {
      if (index_.ecosystem_rows[n] > 0) out.push_back(index_.ecosystem(n));
    }
    return out;
  }

 private:
  // Gives the key the index's numbers of its project and ecosystem, with room for them in the tallies.
  void number(SearchKey& key, const scanner::ScanItem& item) {
    key.project_number = scanner::is_shared_kind(item.kind) ? NO_PROJECT : index_.project_number(key.project);
    key.label_number = index_.label_number(item.label);
    key.ecosystem_number = index_.ecosystem_number(item.ecosystem);
    key.numbered_for = index_.id();
    index_.project_rows.resize(index_.project_count(), 0);
    index_.project_counts.resize(index_.project_count(), MatchCount{});
    index_.ecosystem_rows.resize(index_.ecosystem_count(), 0);
    index_.ecosystem_counts.resize(index_.ecosystem_count(), MatchCount{});
  }

  // Bit d: the item lies on drive d (of the first 64). A text that begins with a plain mount path is
  // on it whatever else it holds; an item whose text does not is compared as a path unless both are
  // plain (the key says whether the item's text is).
  [[nodiscard]] std::uint64_t drives_of(const scanner::ScanItem& item, const SearchKey& key) const {
    std::uint64_t mask = 0;
    // Only POSIX paths have a byte text: where a mount is plain, the item's path has one too.
    const std::optional<std::string_view> text = platform::byte_text(item.path);
    for (std::size_t d = 0; d < mounts_.size(); ++d) {
      bool on = false;
      const std::optional<std::string_view> mount_text =
          mount_plain_[d] ? platform::byte_text(mounts_[d]) : std::nullopt;
      if (text && mount_text && plain_path_under(*text, *mount_text)) {
        on = true;
      } else {
        on = !(key.plain_path && mount_plain_[d]) && platform::is_under(item.path, mounts_[d]);
      }
      if (on) mask |= 1ull << d;
    }
    return mask;
  }

  // Files the item under the value each keyed kind would test: a result that the other chips of that
  // kind let through counts for every candidate of the kind ("always"), any other only for the
  // candidate of its own value; results that another kind rejects count for none.
  void tally(const scanner::ScanItem& item, const SearchKey& key, std::uint8_t failed) {
    const auto file = [&](std::size_t kind, MatchCount& keyed) {
      const auto bit = static_cast<std::uint8_t>(1u << kind);
      if ((failed & ~bit) != 0) return;
      if (present_[kind] && (failed & bit) == 0) {
        add(always_[kind], item);
      } else {
        add(keyed, item);
      }
    };
    file(1, sections_[static_cast<std::size_t>(list_group_of(item))]);
    file(3, types_[static_cast<std::size_t>(item.kind)]);
    ++index_.ecosystem_rows[key.ecosystem_number];
    file(2, index_.ecosystem_counts[key.ecosystem_number]);
    if (key.project_number != NO_PROJECT) {
      ++index_.project_rows[key.project_number];
      file(PROJECT_KIND, index_.project_counts[key.project_number]);
    }
  }

  const std::vector<ResultRow>& results_;
  ResultIndex& index_;
  std::array<bool, FILTER_KIND_COUNT> present_{};
  std::vector<std::size_t> tested_;  // the kinds of the other chips, in kind order
  std::array<MatchCount, FILTER_KIND_COUNT> always_{};
  std::array<MatchCount, LIST_GROUPS.size()> sections_{};
  std::array<MatchCount, scanner::ITEM_KIND_TITLES.size()> types_{};
  std::vector<std::filesystem::path> mounts_;
  std::vector<bool> mount_plain_;
};

// The inputs of the suggestions as the view holds them now.
PaletteState::SuggestionInputs suggestion_inputs(const Vornacle& view) {
  return {view.palette.query, view.palette.chips, view.palette.editing_chip, view.results.size(),
          view.drives.size()};
}

}  // namespace

std::string normalise_query(std::string_view typed) {
  return lower_text(trim(typed));
}

std::vector<FilterChip> parse_quantity(std::string_view query, std::optional<std::size_t> edited_kind) {
  const std::string lowered = normalise_query(query);
  std::string_view text = lowered;
  while (!text.empty() && (text.front() == '=' || text.front() == '>')) text.remove_prefix(1);
  while (text.starts_with("over")) text.remove_prefix(4);
  text = trim(text);
  std::size_t digits = 0;
  while (digits < text.size() && ((text[digits] >= '0' && text[digits] <= '9') || text[digits] == '.'))
    ++digits;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + digits, value, std::chars_format::fixed);
  if (error == std::errc::result_out_of_range && end == text.data() + digits) {
    // A number beyond a double still counts: a huge one saturates below, a tiny one is just above 0.
    const std::string_view whole = text.substr(0, std::min(digits, text.find('.')));
    value = whole.find_first_not_of('0') != std::string_view::npos ? HUGE_VAL
                                                                   : std::numeric_limits<double>::min();
  } else if (digits == 0 || error != std::errc() || end != text.data() + digits) {
    return {};
  }
  if (!(value > 0)) return {};
  const std::string_view unit = trim(text.substr(digits));
  const auto is = [unit](std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), unit) != names.end();
  };
  constexpr double MB = 1 << 20;
  constexpr double GB = 1 << 30;
  constexpr double TB = GB * 1024;
  if (unit.empty()) {
    if (edited_kind == LAST_USED_KIND) return {days_chip(value)};
    if (edited_kind == SIZE_KIND) return {bytes_chip(value * MB)};
    return {days_chip(value), bytes_chip(value * MB)};
  }
  if (is({"d", "day", "days"})) return {days_chip(value)};
  if (is({"w", "wk", "week", "weeks"})) return {days_chip(value * 7)};
  if (is({"mo", "mon", "month", "months"})) return {days_chip(value * 30)};
  if (is({"y", "yr", "year", "years"})) return {days_chip(value * 365)};
  if (is({"m", "mb", "mib"})) return {bytes_chip(value * MB)};
  if (is({"g", "gb", "gib"})) return {bytes_chip(value * GB)};
  if (is({"t", "tb"})) return {bytes_chip(value * TB)};
  return {};
}

void build_suggestions(Vornacle& view) {
  const std::string query = normalise_query(view.palette.query);
  const bool editing = view.palette.editing_chip && *view.palette.editing_chip < view.palette.chips.size();
  const FilterChip* edited = editing ? &view.palette.chips[*view.palette.editing_chip] : nullptr;
  std::vector<FilterChip> others;
  others.reserve(view.palette.chips.size());
  for (std::size_t i = 0; i < view.palette.chips.size(); ++i) {
    if (!editing || i != *view.palette.editing_chip) others.push_back(view.palette.chips[i].clone());
  }
  if (!view.result_index) view.result_index = std::make_unique<ResultIndex>();
  ResultIndex& index = *view.result_index;
  const Counter counter(others, view.results, view.drives, index);

  // The candidates in their fixed order; the first `parsed` were read from the typed text.
  std::vector<FilterChip> candidates =
      parse_quantity(query, edited ? std::optional<std::size_t>(edited->kind()) : std::nullopt);
  const std::size_t parsed = candidates.size();
  for (const ListGroup group : LIST_GROUPS) candidates.push_back({FilterChip::Section{group}});
  std::vector<std::string_view> ecosystems = counter.ecosystems();
  sort_strs(ecosystems);
  for (const std::string_view ecosystem : ecosystems) candidates.push_back({FilterChip::Language{ecosystem}});
  for (std::size_t k = 0; k < scanner::ITEM_KIND_TITLES.size(); ++k)
    candidates.push_back({FilterChip::Type{static_cast<scanner::ItemKind>(k)}});
  for (const auto& [days, text] : AGE_PRESETS) candidates.push_back({FilterChip::LastUsed{days}});
  for (const auto& [bytes, text] : SIZE_PRESETS) candidates.push_back({FilterChip::Size{bytes}});
  for (const scanner::Drive& drive : view.drives) candidates.push_back({FilterChip::Drive{drive.mount}});

  // A candidate is offered for the typed text when its label, lower-cased, holds the text or the name
  // of its kind begins with it.
  std::array<bool, FILTER_KIND_COUNT> kind_named{};
  for (std::size_t kind = 0; kind < FILTER_KIND_COUNT; ++kind)
    kind_named[kind] = lower_text(FILTER_KIND_NAMES[kind]).starts_with(query);
  const auto names_query = [&](std::string_view lowered_label, std::size_t kind) {
    return kind_named[kind] || lowered_label.find(query) != std::string_view::npos;
  };
  std::vector<FilterSuggestion> list;
  const auto equals = [](const FilterChip& chip) {
    return [&chip](const FilterChip& c) { return c.eq(chip); };
  };
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    FilterChip& candidate = candidates[k];
    if (edited && candidate.kind() != edited->kind()) continue;
    if (std::any_of(others.begin(), others.end(), equals(candidate))) continue;
    // Ecosystems are distinct already; the quantities read from the text may repeat a preset, and two
    // drives may share a mount.
    const bool keyed = std::holds_alternative<FilterChip::Language>(candidate.value);
    if (!keyed && std::any_of(list.begin(), list.end(),
                              [&](const FilterSuggestion& s) { return s.chip.eq(candidate); }))
      continue;
    if (k >= parsed && !query.empty() && !names_query(lower_text(candidate.label()), candidate.kind()))
      continue;
    const MatchCount counts = counter.count(candidate);
    if (k >= parsed && counts.count == 0) continue;
    list.push_back({std::move(candidate), counts.count, counts.bytes});
  }
  // The projects come last, in the index's name order. They are thousands, so the tests above are
  // taken cheapest first, on the index's lower-cased labels and tallies, and a chip is made only for
  // a project that is offered; each label occurs once, so none repeats an entry taken.
  if (!edited || edited->kind() == PROJECT_KIND) {
    std::vector<std::string_view> taken;  // the other chips' projects
    for (const FilterChip& chip : others) {
      if (const auto* c = std::get_if<FilterChip::Project>(&chip.value)) taken.push_back(c->name);
    }
    for (const std::uint32_t n : index.projects_in_order()) {
      if (index.project_rows[n] == 0) continue;  // a label of rows that are gone
      if (!query.empty() && !names_query(index.lowered_project(n), PROJECT_KIND)) continue;
      const MatchCount counts = counter.project(n);
      if (counts.count == 0) continue;
      if (std::find(taken.begin(), taken.end(), index.project(n)) != taken.end()) continue;
      list.push_back({{FilterChip::Project{index.project(n)}}, counts.count, counts.bytes});
    }
  }

  if (!query.empty()) {
    if (list.size() >= 2) sort_suggestions(list, query);
    if (!edited || edited->kind() == TEXT_KIND) {
      FilterChip text{FilterChip::Text{std::string(trim(view.palette.query))}};
      const MatchCount counts = counter.count(text);
      list.insert(list.begin(), {std::move(text), counts.count, counts.bytes});
    }
  } else if (edited) {
    std::erase_if(list, [edited](const FilterSuggestion& s) { return s.chip.eq(*edited); });
    const MatchCount counts = counter.count(*edited);
    list.insert(list.begin(), {edited->clone(), counts.count, counts.bytes});
  }

  view.palette.take_suggestions(std::move(list), suggestion_inputs(view));
}

void refresh_suggestions(Vornacle& view) {
  if (view.palette.suggestions_built_for != suggestion_inputs(view)) build_suggestions(view);
}

}  // namespace vornacle::ui

#include "ui/filters/suggestions.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/text.h"
#include "ui/core/sort.h"
#include "ui/core/vornacle.h"
#include "ui/window/list_model.h"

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

// FNV-1a: the keys are short names, hashed once per result and frame.
struct NameHash {
  std::size_t operator()(std::string_view text) const {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};
using Tally = std::unordered_map<std::string_view, MatchCount, NameHash>;

// What one build works out per result, kept for the life of the (UI) thread so that a frame over a
// large list reuses its buffers instead of allocating and faulting in megabytes anew.
struct Scratch {
  std::vector<std::uint8_t> failed;
  std::vector<std::string_view> projects_of;
  std::vector<std::uint64_t> bytes;
  std::vector<std::optional<std::uint64_t>> idle;
  std::vector<std::uint64_t> on_drives;
  Tally projects;
  // The mounts the results' drive masks (SearchKey::drives) were last worked out against, and the
  // number that names that list; a new list takes a number no thread has used.
  std::vector<std::filesystem::path> mounts;
  std::uint64_t mounts_generation = 0;
};

std::atomic<std::uint64_t> last_mounts_generation{0};

Scratch& scratch() {
  thread_local Scratch buffers;
  return buffers;
}

// Counts, for one build, how many results each candidate would leave. The result is exactly what
// ui::count_matches gives for the other chips and the candidate, worked out for all candidates in a
// few passes: each result is tested once against the other chips, kind by kind, and the results are
// tallied by group, kind, ecosystem and project, so that a list of thousands of projects costs one
// pass over the results instead of one per project.
class Counter {
 public:
  Counter(const std::vector<FilterChip>& others, std::vector<ResultRow>& results,
          const std::vector<scanner::Drive>& drives)
      : results_(results) {
    std::vector<std::unique_ptr<TextNeedle>> needles;  // one per chip, for the free-text chips
    for (const FilterChip& chip : others) {
      present_[chip.kind()] = true;
      const auto* text = std::get_if<FilterChip::Text>(&chip.value);
      needles.push_back(text != nullptr ? std::make_unique<TextNeedle>(text->text) : nullptr);
    }
    for (std::size_t d = 0; d < std::min<std::size_t>(drives.size(), 64); ++d) {
      mounts_.push_back(drives[d].mount);
#ifdef _WIN32
      mount_plain_.push_back(false);  // drive letters compare without regard to case: always as paths
#else
      mount_plain_.push_back(plain_path_text(drives[d].mount.native()));
#endif
    }
    const bool same_mounts =
        std::equal(mounts_.begin(), mounts_.end(), scratch_.mounts.begin(), scratch_.mounts.end(),
                   [](const auto& a, const auto& b) { return a.native() == b.native(); });
    if (!same_mounts || scratch_.mounts_generation == 0) {
      scratch_.mounts = mounts_;
      scratch_.mounts_generation = ++last_mounts_generation;
    }
    const std::uint64_t generation = scratch_.mounts_generation;
    projects_.clear();
    failed_.resize(results.size());
    projects_of_.resize(results.size());
    bytes_.resize(results.size());
    idle_.resize(results.size());
    on_drives_.resize(results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
      const scanner::ScanItem& item = results[i].item;
      bytes_[i] = item.bytes;
      idle_[i] = item.idle_days;
      SearchKey& key = results[i].search;
      if (key.drives_for != generation) {
        key.drives = drives_of(item, key);
        key.drives_for = generation;
      }
      on_drives_[i] = key.drives;
      const std::string_view project = key.project;
      projects_of_[i] = project;
      std::uint8_t failed = 0;
      for (std::size_t kind = 0; kind < FILTER_KIND_COUNT; ++kind) {
        if (!present_[kind]) continue;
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
      failed_[i] = failed;
      tally(item, project, failed);
    }
  }

  [[nodiscard]] MatchCount count(const FilterChip& candidate) const {
    const std::size_t kind = candidate.kind();
    if (const auto* c = std::get_if<FilterChip::Section>(&candidate.value))
      return sum(always_[kind], sections_[static_cast<std::size_t>(c->group)]);
    if (const auto* c = std::get_if<FilterChip::Type>(&candidate.value))
      return sum(always_[kind], types_[static_cast<std::size_t>(c->kind)]);
    if (const auto* c = std::get_if<FilterChip::Language>(&candidate.value)) {
      for (const auto& [ecosystem, count] : languages_) {
        if (ecosystem == c->ecosystem) return sum(always_[kind], count);
      }
      return always_[kind];
    }
    if (const auto* c = std::get_if<FilterChip::Project>(&candidate.value)) {
      const auto it = projects_.find(c->name);
      return sum(always_[kind], it == projects_.end() ? MatchCount{} : it->second);
    }
    if (const auto* c = std::get_if<FilterChip::Drive>(&candidate.value)) {
      for (std::size_t d = 0; d < mounts_.size(); ++d) {
        if (mounts_[d].native() != c->mount.native()) continue;
        const std::uint64_t bit = 1ull << d;
        return count_each(kind, [&](std::size_t i) { return (on_drives_[i] & bit) != 0; });
      }
    }
    if (const auto* c = std::get_if<FilterChip::Text>(&candidate.value)) {
      const TextNeedle needle(c->text);
      return count_each(kind,
                        [&](std::size_t i) { return needle.matches_search_text(results_[i].search.text); });
    }
    if (const auto* c = std::get_if<FilterChip::LastUsed>(&candidate.value)) {
      return count_each(kind, [&, days = c->days](std::size_t i) { return idle_[i] && *idle_[i] >= days; });
    }
    if (const auto* c = std::get_if<FilterChip::Size>(&candidate.value))
      return count_each(kind, [&, bytes = c->bytes](std::size_t i) { return bytes_[i] >= bytes; });
    return count_each(kind, [&](std::size_t i) { return candidate.matches(results_[i].item); });
  }

  // One pass for a candidate of `kind` that `passes` tests by result position. The sizes come from the
  // constructor's copy, so a test that reads only the copied values (size, idle age, drives) never
  // visits the results themselves.
  template <class Test>
  [[nodiscard]] MatchCount count_each(std::size_t kind, const Test& passes) const {
    MatchCount out;
    const auto bit = static_cast<std::uint8_t>(1u << kind);
    for (std::size_t i = 0; i < failed_.size(); ++i) {
      const std::uint8_t failed = failed_[i];
      if ((failed & ~bit) != 0) continue;
      if (kind == TEXT_KIND && (failed & bit) != 0) continue;
      const bool own = kind != TEXT_KIND && present_[kind] && (failed & bit) == 0;
      if (own || passes(i)) {
        ++out.count;
        out.bytes += bytes_[i];
      }
    }
    return out;
  }

  // Bit d: the item lies on drive d (of the first 64). A text that begins with a plain mount path is
  // on it whatever else it holds; an item whose text does not is compared as a path unless both are
  // plain (the key says whether the item's text is).
  [[nodiscard]] std::uint64_t drives_of(const scanner::ScanItem& item, const SearchKey& key) const {
    std::uint64_t mask = 0;
#ifdef _WIN32
    (void)key;
    for (std::size_t d = 0; d < mounts_.size(); ++d) {
      if (platform::is_under(item.path, mounts_[d])) mask |= 1ull << d;
    }
    return mask;
#else
    const std::string_view text = item.path.native();
    for (std::size_t d = 0; d < mounts_.size(); ++d) {
      bool on = false;
      if (mount_plain_[d] && plain_path_under(text, mounts_[d].native())) {
        on = true;
      } else {
        on = !(key.plain_path && mount_plain_[d]) && platform::is_under(item.path, mounts_[d]);
      }
      if (on) mask |= 1ull << d;
    }
    return mask;
#endif
  }

  // The distinct ecosystems and project labels among all results, in no order.
  [[nodiscard]] std::vector<std::string_view> ecosystems() const {
    std::vector<std::string_view> out;
    for (const auto& [ecosystem, count] : languages_) out.push_back(ecosystem);
    return out;
  }
  [[nodiscard]] std::vector<std::string_view> projects() const {
    return keys(projects_);
  }

 private:
  static std::vector<std::string_view> keys(const Tally& tally) {
    std::vector<std::string_view> out;
    out.reserve(tally.size());
    for (const auto& [key, count] : tally) out.push_back(key);
    return out;
  }

  // Files the item under the value each keyed kind would test: a result that the other chips of that
  // kind let through counts for every candidate of the kind ("always"), any other only for the
  // candidate of its own value; results that another kind rejects count for none.
  void tally(const scanner::ScanItem& item, std::string_view project, std::uint8_t failed) {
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
    file(2, language(item.ecosystem));
    if (!scanner::is_shared_kind(item.kind)) file(7, projects_[project]);
  }

  const std::vector<ResultRow>& results_;
  std::array<bool, FILTER_KIND_COUNT> present_{};
  Scratch& scratch_ = scratch();
  std::vector<std::uint8_t>& failed_ = scratch_.failed;  // bit k: the other chips of kind k reject the result
  std::array<MatchCount, FILTER_KIND_COUNT> always_{};
  std::array<MatchCount, LIST_GROUPS.size()> sections_{};
  std::array<MatchCount, scanner::ITEM_KIND_TITLES.size()> types_{};
  // The ecosystems are a few dozen constant texts: a short list, most texts found by their address.
  MatchCount& language(std::string_view ecosystem) {
    if (last_language_ < languages_.size() && languages_[last_language_].first.data() == ecosystem.data() &&
        languages_[last_language_].first.size() == ecosystem.size())
      return languages_[last_language_].second;
    for (std::size_t k = 0; k < languages_.size(); ++k) {
      if (languages_[k].first == ecosystem) {
        last_language_ = k;
        return languages_[k].second;
      }
    }
    last_language_ = languages_.size();
    return languages_.emplace_back(ecosystem, MatchCount{}).second;
  }

  std::vector<std::pair<std::string_view, MatchCount>> languages_;
  std::size_t last_language_ = 0;
  Tally& projects_ = scratch_.projects;
  std::vector<std::string_view>& projects_of_ = scratch_.projects_of;  // per result: its project label
  // Per result, copied out once so that the age, size and drive candidates need not visit the results.
  std::vector<std::uint64_t>& bytes_ = scratch_.bytes;
  std::vector<std::optional<std::uint64_t>>& idle_ = scratch_.idle;
  std::vector<std::uint64_t>& on_drives_ = scratch_.on_drives;
  std::vector<std::filesystem::path> mounts_;
  std::vector<bool> mount_plain_;
};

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
  const std::string query = normalise_query(view.query);
  const bool editing = view.editing_chip && *view.editing_chip < view.chips.size();
  const FilterChip* edited = editing ? &view.chips[*view.editing_chip] : nullptr;
  std::vector<FilterChip> others;
  others.reserve(view.chips.size());
  for (std::size_t i = 0; i < view.chips.size(); ++i) {
    if (!editing || i != *view.editing_chip) others.push_back(view.chips[i].clone());
  }
  for (ResultRow& row : view.results) {
    if (!row.search.ready) fill_search_key(row);
  }
  const Counter counter(others, view.results, view.drives);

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
  std::vector<std::string_view> projects = counter.projects();
  std::vector<std::string> names(projects.begin(), projects.end());
  sort_strings(names);
  for (std::string& name : names) candidates.push_back({FilterChip::Project{std::move(name)}});

  std::vector<FilterSuggestion> list;
  const auto equals = [](const FilterChip& chip) {
    return [&chip](const FilterChip& c) { return c.eq(chip); };
  };
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    FilterChip& candidate = candidates[k];
    if (edited && candidate.kind() != edited->kind()) continue;
    if (std::any_of(others.begin(), others.end(), equals(candidate))) continue;
    // Ecosystems and projects are distinct already; the quantities read from the text may repeat a
    // preset, and two drives may share a mount.
    const bool keyed = std::holds_alternative<FilterChip::Language>(candidate.value) ||
                       std::holds_alternative<FilterChip::Project>(candidate.value);
    if (!keyed && std::any_of(list.begin(), list.end(),
                              [&](const FilterSuggestion& s) { return s.chip.eq(candidate); }))
      continue;
    if (k >= parsed && !query.empty() && lower_text(candidate.label()).find(query) == std::string::npos &&
        !lower_text(candidate.kind_name()).starts_with(query))
      continue;
    const MatchCount counts = counter.count(candidate);
    if (k >= parsed && counts.count == 0) continue;
    list.push_back({std::move(candidate), counts.count, counts.bytes});
  }

  if (!query.empty()) {
    if (list.size() >= 2) sort_suggestions(list, query);
    if (!edited || edited->kind() == TEXT_KIND) {
      FilterChip text{FilterChip::Text{std::string(trim(view.query))}};
      const MatchCount counts = counter.count(text);
      list.insert(list.begin(), {std::move(text), counts.count, counts.bytes});
    }
  } else if (edited) {
    std::erase_if(list, [edited](const FilterSuggestion& s) { return s.chip.eq(*edited); });
    const MatchCount counts = counter.count(*edited);
    list.insert(list.begin(), {edited->clone(), counts.count, counts.bytes});
  }

  view.suggestions = std::move(list);
  if (view.highlighted && !view.suggestions.empty()) {
    view.highlighted = std::min(*view.highlighted, view.suggestions.size() - 1);
  } else {
    view.highlighted.reset();
  }
}

}  // namespace vornacle::ui

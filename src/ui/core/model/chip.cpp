#include "ui/core/model/chip.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/path_forms.h"
#include "platform/text.h"
#include "ui/core/vornacle.h"

namespace vornacle::ui {

namespace {

template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `word` (lower-cased) occurs in `part` lower-cased. The bytes are first compared as they are,
// ASCII letters folded, which nearly every label allows and which allocates nothing: a word found so is
// in the lower-cased part too (ASCII lower-cases alone, and the word's other characters are lower-case
// already). Only a part with other characters is then lower-cased whole and searched again.
bool contains_folded(std::string_view part, std::string_view word) {
  if (word.empty()) return true;
  if (word.size() <= part.size()) {
    const char first = word[0];
    const std::size_t last = part.size() - word.size();
    for (std::size_t i = 0; i <= last; ++i) {
      if (fold(part[i]) != first) continue;
      std::size_t k = 1;
      while (k < word.size() && fold(part[i + k]) == word[k]) ++k;
      if (k == word.size()) return true;
    }
  }
  if (is_ascii(part)) return false;
  return lower_text(part).find(word) != std::string::npos;
}

bool is_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
         c == 0x3000;
}

// The words of `text`, split at Unicode white space, empty pieces dropped.
std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0, start = 0;
  while (at < text.size()) {
    const std::size_t before = at;
    const auto c = platform::decode_utf8(text, at);
    if (c && is_space(*c)) {
      if (before > start) out.push_back(text.substr(start, before - start));
      start = at;
    }
  }
  if (text.size() > start) out.push_back(text.substr(start));
  return out;
}

std::string size_label(std::uint64_t n) {
  for (const auto& [bytes, text] : SIZE_PRESETS) {
    if (n == bytes) return "Over " + std::string(text);
  }
  constexpr std::uint64_t GB = 1ull << 30;
  if (n >= GB && n % GB == 0) return "Over " + std::to_string(n / GB) + " GB";
  if (n >= GB) {
    char text[64];
    std::snprintf(text, sizeof text, "Over %.1f GB", static_cast<double>(n) / static_cast<double>(GB));
    return text;
  }
  return "Over " + std::to_string(std::max<std::uint64_t>(1, n >> 20)) + " MB";
}

std::string age_label(std::uint64_t n) {
  if (n == 1) return "Idle over 1 day";
  for (const auto& [days, text] : AGE_PRESETS) {
    if (n == days) return "Idle over " + std::string(text);
  }
  return "Idle over " + std::to_string(n) + " days";
}

bool text_matches(const std::string& text, const scanner::ScanItem& item) {
  return TextNeedle(text).matches(item);
}

// platform::is_under, read straight off the path texts when both are plain (nearly always: items and
// mount paths come from the system), so that counting a drive over a large list allocates nothing.
bool on_drive(const std::filesystem::path& path, const std::filesystem::path& mount) {
  const std::optional<std::string_view> path_text = platform::byte_text(path);
  const std::optional<std::string_view> mount_text = platform::byte_text(mount);
  if (path_text && mount_text && plain_path_text(*path_text) && plain_path_text(*mount_text))
    return plain_path_under(*path_text, *mount_text);
  return platform::is_under(path, mount);
}

}  // namespace

TextNeedle::TextNeedle(std::string_view text) : lowered_(lower_text(text)) {
  words_ = split_words(lowered_);
}

// The item's search text is "{project} {label} {ecosystem} {kind title}", lower-cased. A word holds no
// white space, so it occurs in that text exactly when it occurs in one of the four parts: the parts are
// searched one by one and the joined text is never built.
bool TextNeedle::matches(const scanner::ScanItem& item) const {
  if (words_.empty()) return true;
  std::string scratch;
  return matches(item, project_label(item, scratch));
}

bool TextNeedle::matches(const scanner::ScanItem& item, std::string_view project) const {
  if (words_.empty()) return true;
  const std::string_view parts[] = {project, item.label, item.ecosystem, scanner::kind_title(item.kind)};
  for (const std::string_view word : words_) {
    const bool found = std::any_of(std::begin(parts), std::end(parts),
                                   [word](std::string_view part) { return contains_folded(part, word); });
    if (!found) return false;
  }
  return true;
}

// A word holds no white space, so it occurs in one of the joined parts exactly when it occurs in the
// joined text.
bool TextNeedle::matches_search_text(std::string_view lowered) const {
  return std::all_of(words_.begin(), words_.end(), [lowered](std::string_view word) {
    return lowered.find(word) != std::string_view::npos;
  });
}

void fill_search_key(ResultRow& row) {
  const scanner::ScanItem& item = row.item;
  SearchKey& key = row.search;
  std::string scratch;
  key.project = std::string(project_label(item, scratch));
  const std::optional<std::string_view> path_text = platform::byte_text(item.path);
  key.plain_path = path_text && plain_path_text(*path_text);
  key.text = lower_text(key.project);
  for (const std::string_view part :
       {std::string_view(item.label), std::string_view(item.ecosystem), scanner::kind_title(item.kind)}) {
    key.text += '\n';
    key.text += lower_text(part);
  }
  // What was worked out from the item before (a drive mask, numbers) is worked out again.
  key.drives_for = 0;
  key.numbered_for = 0;
  key.ready = true;
}

bool plain_path_text(std::string_view text) {
  if (text.empty() || text.starts_with("./") || text == ".") return false;
  // Only what follows a separator can make a component read differently (memchr finds them fast).
  for (std::size_t at = text.find('/'); at != std::string_view::npos; at = text.find('/', at + 1)) {
    if (at + 1 == text.size()) return at == 0;  // a trailing separator, but "/" itself
    const char next = text[at + 1];
    if (next == '/') return false;
    if (next == '.' && (at + 2 == text.size() || text[at + 2] == '/')) return false;
  }
  return true;
}

bool plain_path_under(std::string_view path, std::string_view mount) {
  if (!path.starts_with(mount)) return false;
  return path.size() == mount.size() || mount.back() == '/' || path[mount.size()] == '/';
}

std::string lower_text(std::string_view text) {
  if (is_ascii(text)) {
    std::string out(text);
    for (char& c : out) c = fold(c);
    return out;
  }
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

std::string_view project_label(const scanner::ScanItem& item, std::string& scratch) {
  if (scanner::is_shared_kind(item.kind)) return item.label;
  // The name of the folder that holds the item, read off the path's text when it is plain ASCII.
  if (const std::optional<std::string_view> path_text = platform::byte_text(item.path)) {
    const std::string_view text = *path_text;
    const std::size_t last = text.rfind('/');
    if (last != std::string_view::npos && last > 0 && last + 1 < text.size()) {
      const std::size_t start = text.rfind('/', last - 1) + 1;  // npos + 1 is 0
      const std::string_view name = text.substr(start, last - start);
      if (!name.empty() && is_ascii(name)) return name;
    }
  }
  scratch = item_labels(item).title;
  return scratch;
}

std::string_view FilterChip::kind_name() const {
  return FILTER_KIND_NAMES[kind()];
}

bool FilterChip::eq(const FilterChip& other) const {
  if (kind() != other.kind()) return false;
  return std::visit(
      Overload{
          [&](const Text& a) { return a.text == std::get<Text>(other.value).text; },
          [&](const Section& a) { return a.group == std::get<Section>(other.value).group; },
          [&](const Language& a) { return a.ecosystem == std::get<Language>(other.value).ecosystem; },
          [&](const Type& a) { return a.kind == std::get<Type>(other.value).kind; },
          [&](const LastUsed& a) { return a.days == std::get<LastUsed>(other.value).days; },
          [&](const Size& a) { return a.bytes == std::get<Size>(other.value).bytes; },
          [&](const Drive& a) { return platform::same_path(a.mount, std::get<Drive>(other.value).mount); },
          [&](const Project& a) { return a.name == std::get<Project>(other.value).name; },
      },
      value);
}

std::string FilterChip::label() const {
  return std::visit(Overload{
                        [](const Text& c) { return "\u201c" + c.text + "\u201d"; },
                        [](const Section& c) { return std::string(list_group_name(c.group)); },
                        [](const Language& c) { return std::string(c.ecosystem); },
                        [](const Type& c) { return std::string(scanner::kind_title(c.kind)); },
                        [](const LastUsed& c) { return age_label(c.days); },
                        [](const Size& c) { return size_label(c.bytes); },
                        [](const Drive& c) { return platform::path_text(c.mount); },
                        [](const Project& c) { return c.name; },
                    },
                    value);
}

bool FilterChip::matches(const scanner::ScanItem& item) const {
  return std::visit(Overload{
                        [&](const Text& c) { return text_matches(c.text, item); },
                        [&](const Section& c) { return list_group_of(item) == c.group; },
                        [&](const Language& c) { return item.ecosystem == c.ecosystem; },
                        [&](const Type& c) { return item.kind == c.kind; },
                        [&](const LastUsed& c) { return item.idle_days && *item.idle_days >= c.days; },
                        [&](const Size& c) { return item.bytes >= c.bytes; },
                        [&](const Drive& c) { return on_drive(item.path, c.mount); },
                        [&](const Project& c) {
                          std::string scratch;
                          return !scanner::is_shared_kind(item.kind) &&
                                 project_label(item, scratch) == c.name;
                        },
                    },
                    value);
}

bool FilterChip::label_lacks_prefix(std::string_view typed, const FilterChip& chip) {
  if (std::holds_alternative<LastUsed>(chip.value) || std::holds_alternative<Size>(chip.value)) return false;
  return !lower_text(chip.label()).starts_with(typed);
}

namespace {

// The chips' rule, with `ok(c)` telling whether the item passes chip c alone.
template <class Test>
bool passes_each_kind(const std::vector<FilterChip>& chips, const Test& ok) {
  for (std::size_t kind = 0; kind < FILTER_KIND_COUNT; ++kind) {
    bool any = false;
    bool passed = false;
    for (std::size_t c = 0; c < chips.size(); ++c) {
      if (chips[c].kind() != kind) continue;
      any = true;
      if (kind == 0) {
        if (!ok(c)) return false;
        passed = true;
      } else if (ok(c)) {
        passed = true;
        break;
      }
    }
    if (any && !passed) return false;
  }
  return true;
}

}  // namespace

bool passes_chips(const std::vector<FilterChip>& chips, const scanner::ScanItem& item) {
  return passes_each_kind(chips, [&](std::size_t c) { return chips[c].matches(item); });
}

ChipFilter::ChipFilter(const std::vector<FilterChip>& chips) : chips_(chips) {
  for (const FilterChip& chip : chips) {
    const auto* text = std::get_if<FilterChip::Text>(&chip.value);
    needles_.push_back(text != nullptr ? std::make_unique<TextNeedle>(text->text) : nullptr);
  }
}

bool ChipFilter::passes(const ResultRow& row) const {
  return passes_each_kind(chips_, [&](std::size_t c) {
    if (!needles_[c]) return chips_[c].matches(row.item);
    return row.search.ready ? needles_[c]->matches_search_text(row.search.text)
                            : needles_[c]->matches(row.item);
  });
}

MatchCount count_matches(const std::vector<FilterChip>& chips, const std::vector<ResultRow>& results,
                         const FilterChip& extra) {
  std::vector<FilterChip> working = chips;
  working.push_back(extra.clone());
  MatchCount out;
  for (const ResultRow& row : results) {
    if (!passes_chips(working, row.item)) continue;
    ++out.count;
    out.bytes += row.item.bytes;
  }
  return out;
}

}  // namespace vornacle::ui

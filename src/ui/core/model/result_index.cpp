#include "ui/core/model/result_index.h"

#include <atomic>

#include "ui/core/sort.h"

namespace vornacle::ui {

namespace {

// Ids and drive-list numbers come from one counter, so that no two indexes (one per main view, and a
// test makes many) and no two drive lists ever share one, and 0 stays "never worked out".
std::atomic<std::uint64_t> last_number{0};

}  // namespace

// FNV-1a: the keys are short folder names.
std::size_t ResultIndex::NameHash::operator()(std::string_view text) const {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return static_cast<std::size_t>(h);
}

ResultIndex::ResultIndex() : id_(new_generation()) {}

std::uint64_t ResultIndex::new_generation() {
  return ++last_number;
}

void ResultIndex::start_over() {
  id_ = new_generation();
  projects_.clear();
  labels_.clear();
  by_name_.clear();
  ecosystems_.clear();
  lowered_ecosystems_.clear();
}

std::uint32_t ResultIndex::Names::number(std::string_view text, bool keep_text) {
  if (const auto it = numbers.find(text); it != numbers.end()) return it->second;
  const auto n = static_cast<std::uint32_t>(lowered.size());
  if (keep_text) texts.emplace_back(text);
  lowered.push_back(lower_text(text));
  numbers.emplace(std::string(text), n);
  return n;
}

void ResultIndex::Names::clear() {
  texts.clear();
  lowered.clear();
  numbers.clear();
}

std::uint32_t ResultIndex::project_number(std::string_view label) {
  return projects_.number(label, true);
}

std::uint32_t ResultIndex::label_number(std::string_view label) {
  return labels_.number(label, false);
}

std::optional<std::uint32_t> ResultIndex::find_project(std::string_view label) const {
  if (const auto it = projects_.numbers.find(label); it != projects_.numbers.end()) return it->second;
  return std::nullopt;
}

// A few dozen constant texts: a short list, searched from the start.
std::uint32_t ResultIndex::ecosystem_number(std::string_view ecosystem) {
  for (std::size_t k = 0; k < ecosystems_.size(); ++k) {
    if (ecosystems_[k] == ecosystem) return static_cast<std::uint32_t>(k);
  }
  ecosystems_.push_back(ecosystem);
  lowered_ecosystems_.push_back(lower_text(ecosystem));
  return static_cast<std::uint32_t>(ecosystems_.size() - 1);
}

const std::vector<std::uint32_t>& ResultIndex::projects_in_order() {
  if (by_name_.size() == projects_.texts.size()) return by_name_;
  // Only when labels arrived since the last frame: the rows of a scan's tick, not every frame.
  for (auto n = static_cast<std::uint32_t>(by_name_.size()); n < projects_.texts.size(); ++n)
    by_name_.push_back(n);
  sort_positions(by_name_, projects_.texts);
  return by_name_;
}

}  // namespace vornacle::ui

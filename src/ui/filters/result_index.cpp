#include "ui/filters/result_index.h"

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
  lowered_.clear();
  project_numbers_.clear();
  by_name_.clear();
  ecosystems_.clear();
}

std::uint32_t ResultIndex::project_number(std::string_view label) {
  if (const auto it = project_numbers_.find(label); it != project_numbers_.end()) return it->second;
  const auto number = static_cast<std::uint32_t>(projects_.size());
  projects_.emplace_back(label);
  lowered_.push_back(lower_text(label));
  project_numbers_.emplace(projects_.back(), number);
  return number;
}

std::optional<std::uint32_t> ResultIndex::find_project(std::string_view label) const {
  if (const auto it = project_numbers_.find(label); it != project_numbers_.end()) return it->second;
  return std::nullopt;
}

// A few dozen constant texts: a short list, searched from the start.
std::uint32_t ResultIndex::ecosystem_number(std::string_view ecosystem) {
  for (std::size_t k = 0; k < ecosystems_.size(); ++k) {
    if (ecosystems_[k] == ecosystem) return static_cast<std::uint32_t>(k);
  }
  ecosystems_.push_back(ecosystem);
  return static_cast<std::uint32_t>(ecosystems_.size() - 1);
}

const std::vector<std::uint32_t>& ResultIndex::projects_in_order() {
  if (by_name_.size() == projects_.size()) return by_name_;
  // Only when labels arrived since the last frame: the rows of a scan's tick, not every frame.
  for (auto n = static_cast<std::uint32_t>(by_name_.size()); n < projects_.size(); ++n) by_name_.push_back(n);
  sort_positions(by_name_, projects_);
  return by_name_;
}

}  // namespace vornacle::ui

#pragma once
// What the filter suggestions keep of the results from one frame to the next: the project labels and
// ecosystems the results have held, each under a small number (stamped into the rows' search keys)
// and the project labels kept in name order, and the buffers a frame fills with each result's counted
// values. A frame of the open palette then tallies the results by number into plain arrays, and only
// rows that arrived since the last frame are looked up by their texts.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/core/model/chip.h"

namespace vornacle::ui {

// The project number of a result that belongs to no project (caches, tools and installers).
inline constexpr std::uint32_t NO_PROJECT = 0xffffffffu;

// Owned by the main view (Vornacle::result_index) and used on the UI thread only.
class ResultIndex {
 public:
  ResultIndex();

  // Numbers in a search key stamped with another value than this (SearchKey::numbered_for) belong to
  // another index, or to this one before it started over, and are worked out again.
  [[nodiscard]] std::uint64_t id() const { return id_; }
  // Forgets every name and takes a new id, so that every row is numbered again: for when the results
  // hold far fewer projects than the names kept from earlier scans.
  void start_over();

  // The number of a project label, an item label or an ecosystem, given to it when first seen.
  [[nodiscard]] std::uint32_t project_number(std::string_view label);
  [[nodiscard]] std::uint32_t label_number(std::string_view label);
  [[nodiscard]] std::uint32_t ecosystem_number(std::string_view ecosystem);
  // The number of a project label seen before, if it was.
  [[nodiscard]] std::optional<std::uint32_t> find_project(std::string_view label) const;

  [[nodiscard]] std::size_t project_count() const { return projects_.texts.size(); }
  [[nodiscard]] std::size_t ecosystem_count() const { return ecosystems_.size(); }
  [[nodiscard]] std::size_t label_count() const { return labels_.lowered.size(); }
  [[nodiscard]] const std::string& project(std::uint32_t number) const { return projects_.texts[number]; }
  // The texts lower-cased (ui::lower_text), as the search texts hold them.
  [[nodiscard]] const std::string& lowered_project(std::uint32_t number) const {
    return projects_.lowered[number];
  }
  [[nodiscard]] const std::string& lowered_label(std::uint32_t number) const {
    return labels_.lowered[number];
  }
  [[nodiscard]] const std::string& lowered_ecosystem(std::uint32_t number) const {
    return lowered_ecosystems_[number];
  }
  // One of the results' own ecosystem texts (constants of the program).
  [[nodiscard]] std::string_view ecosystem(std::uint32_t number) const { return ecosystems_[number]; }
  // Every project number, in the byte order of the labels (ui::sort_strings); labels that arrived since
  // the last call are sorted in first.
  [[nodiscard]] const std::vector<std::uint32_t>& projects_in_order();

  // The buffers of one frame's count, one entry per result in the order of the results, kept so that
  // a frame over a long list allocates nothing.
  std::vector<std::uint8_t> failed;  // bit k: the other chips of kind k reject the result
  std::vector<std::uint64_t> bytes;
  std::vector<std::optional<std::uint64_t>> idle;
  std::vector<std::uint64_t> on_drives;
  std::vector<std::uint32_t> project_of;  // NO_PROJECT for an item of no project
  std::vector<std::uint32_t> label_of;
  std::vector<std::uint32_t> ecosystem_of;
  std::vector<std::uint8_t> kind_of;  // scanner::ItemKind
  // Per project and per ecosystem number: how many results hold it, and what its candidate counts.
  std::vector<std::uint32_t> project_rows;
  std::vector<MatchCount> project_counts;
  std::vector<std::uint32_t> ecosystem_rows;
  std::vector<MatchCount> ecosystem_counts;

  // The mounts the rows' drive masks (SearchKey::drives) were last worked out against, and the number
  // that names that list; a new list takes a number no index has used.
  std::vector<std::filesystem::path> mounts;
  std::uint64_t mounts_generation = 0;
  [[nodiscard]] static std::uint64_t new_generation();

 private:
  // Looked up by a text without copying it.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
  };
  // Texts by number, lower-cased beside them.
  struct Names {
    std::vector<std::string> texts;
    std::vector<std::string> lowered;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> numbers;
    [[nodiscard]] std::uint32_t number(std::string_view text, bool keep_text);
    void clear();
  };
  std::uint64_t id_ = 0;
  Names projects_;
  Names labels_;  // only the lower-cased texts are kept
  std::vector<std::uint32_t> by_name_;
  std::vector<std::string_view> ecosystems_;
  std::vector<std::string> lowered_ecosystems_;
};

}  // namespace vornacle::ui

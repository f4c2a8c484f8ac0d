#include "scanner/roots.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include "platform/path_forms.h"
#include "platform/text.h"

namespace vornacle::scanner {

namespace fs = std::filesystem;

fs::path canonical_root(const fs::path& root) {
  if (auto canonical = platform::canonical_path(root)) return std::move(*canonical);
  std::error_code error;
  fs::path absolute = fs::absolute(root, error);
  if (error) absolute = root;
  return absolute.lexically_normal();
}

std::vector<ScanRoot> plan_roots(const std::vector<fs::path>& roots) {
  std::vector<fs::path> canonical;
  canonical.reserve(roots.size());
  for (const auto& root : roots) canonical.push_back(canonical_root(root));

  // Positions in path order; a stable sort keeps the first of equal paths first.
  std::vector<std::size_t> order(canonical.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return platform::compare_paths(canonical[a], canonical[b]) < 0;
  });

  // One pass in path order with the chain of roots around the current one: a root that is not inside
  // the last root of the chain is not inside any root after it either, so it leaves the chain.
  std::vector<bool> repeated(canonical.size(), false);
  std::vector<std::optional<std::size_t>> around(canonical.size());
  std::vector<std::size_t> chain;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t at = order[i];
    if (i > 0 && platform::same_path(canonical[at], canonical[order[i - 1]])) {
      repeated[at] = true;
      continue;
    }
    while (!chain.empty() && !platform::is_under(canonical[at], canonical[chain.back()])) chain.pop_back();
    if (!chain.empty()) around[at] = chain.back();
    chain.push_back(at);
  }

  std::vector<std::optional<std::size_t>> planned_at(canonical.size());
  std::vector<ScanRoot> plan;
  for (std::size_t at = 0; at < canonical.size(); ++at) {
    if (repeated[at]) continue;
    planned_at[at] = plan.size();
    plan.push_back({canonical[at], {}});
  }
  for (std::size_t at = 0; at < canonical.size(); ++at) {
    if (repeated[at] || !around[at]) continue;
    plan[*planned_at[*around[at]]].inner.push_back(canonical[at]);
  }
  return plan;
}

namespace {

// A drive letter compares without regard to case: the tree holds it in lower case, and the walk
// lowers the one it looks up, so that every branch search is a plain search in one order.
platform::NativeString branch_text(const platform::PathComponent& component) {
  platform::NativeString text(component.text);
  if (component.drive && text[0] >= 'A' && text[0] <= 'Z')
    text[0] = static_cast<platform::NativeChar>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace

KeptPaths::KeptPaths(const std::vector<fs::path>& kept) {
  // Each form with the position of its entry in the stored list.
  std::vector<std::pair<fs::path, std::size_t>> forms;
  forms.reserve(kept.size() * 2);
  for (std::size_t position = 0; position < kept.size(); ++position) {
    const fs::path& path = kept[position];
    // An empty entry (a damaged settings file) keeps nothing.
    if (path.empty()) continue;
    forms.emplace_back(path, position);
    if (auto canonical = platform::canonical_path(path)) forms.emplace_back(std::move(*canonical), position);
  }
  if (forms.empty()) return;
  std::vector<std::pair<std::vector<platform::PathComponent>, std::size_t>> split;
  split.reserve(forms.size());
  for (const auto& [form, position] : forms)
    split.emplace_back(platform::path_components(form.native()), position);
  // In tree order every new branch goes at the end of its node's list, so the tree is built without
  // moving branches around, however many kept paths share a folder.
  const auto before = [](const platform::PathComponent& a, const platform::PathComponent& b) {
    return platform::compare_path_components(a, b) < 0;
  };
  std::sort(split.begin(), split.end(), [&](const auto& a, const auto& b) {
    return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                                        before);
  });
  nodes_.emplace_back();
  for (const auto& [components, position] : split) add(components, position);
  for (Node& node : nodes_) {
    std::sort(node.kept.begin(), node.kept.end());
    node.kept.erase(std::unique(node.kept.begin(), node.kept.end()), node.kept.end());
  }
}

void KeptPaths::add(const std::vector<platform::PathComponent>& components, std::size_t position) {
  std::uint32_t at = 0;
  for (const platform::PathComponent& component : components) {
    const platform::NativeString text = branch_text(component);
    const platform::PathComponent wanted{text, component.root, component.drive};
    std::vector<Branch>& branches = nodes_[at].branches;
    const auto found = lower_branch(branches, wanted);
    if (found != branches.end() && platform::compare_path_components(found->component(), wanted) == 0) {
      at = found->node;
      continue;
    }
    const auto next = static_cast<std::uint32_t>(nodes_.size());
    branches.insert(found, Branch{text, component.root, component.drive, next});
    nodes_.emplace_back();
    at = next;
  }
  nodes_[at].kept.push_back(position);
}

template <class Visit>
bool KeptPaths::walk(const fs::path& path, Visit visit) const {
  if (nodes_.empty()) return false;
  std::uint32_t at = 0;
  platform::NativeString drive;
  for (platform::PathComponent component : platform::path_components(path.native())) {
    if (!nodes_[at].kept.empty() && visit(nodes_[at])) return true;
    if (component.drive) {
      drive = branch_text(component);
      component.text = drive;
    }
    const std::vector<Branch>& branches = nodes_[at].branches;
    const auto found = lower_branch(branches, component);
    if (found == branches.end() || platform::compare_path_components(found->component(), component) != 0) {
      return false;
    }
    at = found->node;
  }
  return !nodes_[at].kept.empty() && visit(nodes_[at]);
}

bool KeptPaths::holds_as_given(const fs::path& path) const {
  return walk(path, [](const Node&) { return true; });
}

bool KeptPaths::holds(const fs::path& path) const {
  if (nodes_.empty()) return false;
  if (holds_as_given(path)) return true;
  const std::optional<fs::path> canonical = platform::canonical_path(path);
  return canonical && holds_as_given(*canonical);
}

bool KeptPaths::holds(const ScanItem& item) const {
  return holds(item.path, item.kind);
}

bool KeptPaths::holds(const fs::path& path, ItemKind kind) const {
  return is_shared_kind(kind) ? holds(path) : holds_as_given(path);
}

std::vector<std::size_t> KeptPaths::holding(const fs::path& path) const {
  std::vector<std::size_t> positions;
  (void)walk(path, [&](const Node& node) {
    positions.insert(positions.end(), node.kept.begin(), node.kept.end());
    return false;
  });
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

}  // namespace vornacle::scanner

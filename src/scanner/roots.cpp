#include "scanner/roots.h"

#include <algorithm>
#include <numeric>
#include <optional>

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

KeptPaths::KeptPaths(const std::vector<fs::path>& kept) {
  for (const auto& path : kept) {
    // An empty entry (a damaged settings file) keeps nothing.
    if (path.empty()) continue;
    forms_.push_back(path);
    if (auto canonical = platform::canonical_path(path)) forms_.push_back(std::move(*canonical));
  }
}

bool KeptPaths::holds(const fs::path& path) const {
  if (forms_.empty()) return false;
  const auto under = [&](const fs::path& form) {
    return std::any_of(forms_.begin(), forms_.end(),
                       [&](const fs::path& kept) { return platform::is_under(form, kept); });
  };
  if (under(path)) return true;
  const std::optional<fs::path> canonical = platform::canonical_path(path);
  return canonical && under(*canonical);
}

}  // namespace vornacle::scanner

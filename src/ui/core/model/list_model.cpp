#include "ui/core/model/list_model.h"

#include "ui/core/model/chip.h"
#include "ui/core/vornacle.h"

namespace vornacle::ui {

ListGroup list_group_of(const scanner::ScanItem& item) {
  if (item.suggested) return ListGroup::Suggested;
  if (item.review) return ListGroup::CheckFirst;
  if (!scanner::is_shared_kind(item.kind)) return ListGroup::ActiveProjects;
  return ListGroup::SharedItems;
}

std::string_view list_group_name(ListGroup group) {
  switch (group) {
    case ListGroup::Suggested:
      return "Suggested";
    case ListGroup::CheckFirst:
      return "Check before clearing";
    case ListGroup::ActiveProjects:
      return "Active projects";
    case ListGroup::SharedItems:
      break;
  }
  return "Caches, tools and installers";
}

void rebuild_rows(Vornacle& view) {
  view.rows.clear();
  const bool filtered = !view.palette.chips.empty();
  // One pass sorts the passing results into their groups (the results are already in size order,
  // so each group's items stay in that order); the groups are then written out one after another.
  // The scratch lists live as long as the thread (the UI thread) so that a frame allocates nothing.
  thread_local std::array<std::vector<std::size_t>, LIST_GROUPS.size()> members;
  for (auto& m : members) m.clear();
  std::array<std::uint64_t, LIST_GROUPS.size()> bytes{};
  const ChipFilter filter(view.palette.chips);
  for (std::size_t i = 0; i < view.results.size(); ++i) {
    const scanner::ScanItem& item = view.results[i].item;
    if (filtered && !filter.passes(view.results[i])) continue;
    const auto g = static_cast<std::size_t>(list_group_of(item));
    members[g].push_back(i);
    bytes[g] += item.bytes;
  }
  std::size_t total = 0;
  for (const auto& m : members) total += m.empty() ? 0 : m.size() + 1;
  view.rows.reserve(total);
  bool focus_listed = false;
  for (const ListGroup group : LIST_GROUPS) {
    const auto g = static_cast<std::size_t>(group);
    if (members[g].empty()) continue;
    view.rows.push_back({ListRow::Header{group, members[g].size(), bytes[g]}});
    for (const std::size_t i : members[g]) {
      view.rows.push_back({ListRow::Item{i}});
      if (view.focused == i) focus_listed = true;
    }
  }
  if (focus_listed) return;
  view.focused.reset();
  for (const ListRow& row : view.rows) {
    if (const auto* item = row.item()) {
      view.focused = item->index;
      break;
    }
  }
}

std::vector<std::size_t> visible_items(const std::vector<ListRow>& rows) {
  std::vector<std::size_t> out;
  out.reserve(rows.size());
  for (const ListRow& row : rows) {
    if (const auto* item = row.item()) out.push_back(item->index);
  }
  return out;
}

}  // namespace vornacle::ui

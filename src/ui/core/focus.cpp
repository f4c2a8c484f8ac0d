// The list focus, keeping a project, committing a suggestion, and the folder pickers.
#include "ui/core/focus.h"

#include <algorithm>
#include <utility>

#include "auto/settings.h"
#include "platform/text.h"
#include "ui/core/dialogs.h"
#include "ui/core/model/chip.h"
#include "ui/core/model/list_model.h"
#include "ui/core/model/suggestions.h"
#include "ui/core/vornacle.h"

namespace vornacle::ui {

// Focus is stored as an item index, but steps count visible items, so the focused index is first
// turned into its place among them. With visible items 4, 7 and 9 and the focus on 7, a step of 1
// gives place 2, item 9, and further steps down stay there. Without a focus, or with one on a
// hidden item, counting starts from place 0.
void Vornacle::move_focus(std::ptrdiff_t step) {
  const std::vector<std::size_t> visible = visible_items(rows);
  if (visible.empty()) return;
  std::ptrdiff_t position = 0;
  if (focused) {
    const auto it = std::find(visible.begin(), visible.end(), *focused);
    if (it != visible.end()) position = it - visible.begin();
  }
  // Signed arithmetic matters here: a step of -1 from place 0 gives -1, which clamps to 0 instead
  // of wrapping round.
  position = std::clamp<std::ptrdiff_t>(position + step, 0, static_cast<std::ptrdiff_t>(visible.size()) - 1);
  const std::size_t index = visible[static_cast<std::size_t>(position)];
  focused = index;
  // Scrolling needs the position in rows, which counts group headers too, so the item's row is
  // searched for.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const ListRow::Item* item = rows[r].item();
    if (item == nullptr || item->index != index) continue;
    // Moving up onto a group's first item brings the group's header into view as well.
    if (step < 0 && r > 0 && rows[r - 1].header() != nullptr) --r;
    list_scroll.scroll_to_item(r);
    break;
  }
}

void Vornacle::toggle_keep(std::size_t index, gui::Window& window) {
  if (index >= results.size()) return;
  const std::filesystem::path path = results[index].item.path;
  // A kept path covers the item as stored or in its canonical form, as everywhere else.
  // The stored list decides: another window may have kept or freed the project meanwhile.
  change_settings([&](autoclean::Settings& stored) {
    const std::vector<std::size_t> holding = scanner::KeptPaths(stored.keep).holding(path);
    if (!holding.empty()) {
      // From the back, so that the positions still to erase stay where they were.
      for (auto at = holding.rbegin(); at != holding.rend(); ++at) {
        stored.keep.erase(stored.keep.begin() + static_cast<std::ptrdiff_t>(*at));
      }
    } else {
      const std::filesystem::path parent = path.parent_path();
      stored.keep.push_back(parent.empty() || parent == path ? path : parent);
    }
  });
  for (ResultRow& row : results) {
    if (is_kept(*this, row.item.path)) row.selected = false;
  }
  window.request_frame();
}

void Vornacle::commit_suggestion(std::size_t index, bool close) {
  // Keys typed since the last frame have changed the text the drawn suggestions were made for.
  refresh_suggestions(*this);
  std::optional<FilterChip> chip;
  if (index < palette.suggestions.size()) chip = palette.suggestions[index].chip.clone();
  const bool closed = palette.commit(std::move(chip), close);
  suggestion_scroll.set_offset(0);
  if (closed) list_scroll.set_offset(0);
}

std::optional<ResultRow> focused_row_if_exists(std::optional<ResultRow> row) {
  if (!row) return std::nullopt;
  std::error_code error;
  (void)std::filesystem::status(row->item.path, error);
  // Any error of the query counts as absent, so the row is returned only when the path could be
  // read.
  if (error) return std::nullopt;
  return row;
}

void pick_folders(Vornacle& view, std::function<void(Vornacle&, std::vector<std::filesystem::path>)> picked) {
  const std::filesystem::path start = view.home.value_or(std::filesystem::path());
  dialogs().pick_folders(
      &view.window(), start,
      [weak = view.weak(), picked = std::move(picked)](std::vector<std::filesystem::path> folders) {
        if (folders.empty()) return;  // cancelled
        if (const auto v = weak.lock()) picked(*v, std::move(folders));
      });
}

void scan_picked_folders(Vornacle& view, std::vector<std::filesystem::path> folders) {
  view.start_scan(std::move(folders), false, view.window());
}

void add_picked_folders(Vornacle& view, std::vector<std::filesystem::path> folders) {
  view.change_settings([&](autoclean::Settings& stored) {
    for (const std::filesystem::path& folder : folders) {
      const bool known =
          std::any_of(stored.folders.begin(), stored.folders.end(),
                      [&](const std::filesystem::path& f) { return platform::same_path(f, folder); });
      if (!known) stored.folders.push_back(folder);
    }
  });
  view.preview.reset();
  view.window().request_frame();
}

}  // namespace vornacle::ui

#include "ui/gallery/filter_screens.h"

#include "gui/window.h"
#include "ui/core/model/chip.h"

namespace vornacle::ui::gallery {

namespace {

constexpr std::uint64_t GB = 1ull << 30;

// The first suggestion of the frame whose chip is of `kind`, or the first one.
std::size_t first_of_kind(const Vornacle& view, std::size_t kind) {
  for (std::size_t i = 0; i < view.palette.suggestions.size(); ++i) {
    if (view.palette.suggestions[i].chip.kind() == kind) return i;
  }
  return 0;
}

}  // namespace

const std::vector<std::string_view>& filter_screen_names() {
  static const std::vector<std::string_view> names = {"filter-palette", "filter-typed",
                                                      "filter-editing", "filter-editing-typed",
                                                      "filter-results", "filter-many-chips"};
  return names;
}

std::shared_ptr<Vornacle> filter_view(std::string_view name, bool dark, const Fixture& fixture) {
  auto view = screen_view("results", dark, fixture);
  Vornacle& v = *view;
  if (name == "filter-palette") {
    v.palette.palette_open = true;
  } else if (name == "filter-typed") {
    v.palette.palette_open = true;
    v.palette.query = "s";
    v.palette.highlighted = 0;
  } else if (name == "filter-editing" || name == "filter-editing-typed") {
    v.palette.chips = {{FilterChip::Section{ListGroup::Suggested}}, {FilterChip::Size{GB}}};
    v.palette.palette_open = true;
    v.palette.editing_chip = 1;
    if (name == "filter-editing-typed") {
      v.palette.query = "2gb";
      v.palette.highlighted = 0;
    }
  } else if (name == "filter-results") {
    v.palette.chips = {{FilterChip::Size{GB}}, {FilterChip::Type{scanner::ItemKind::Build}}};
  } else if (name == "filter-many-chips") {
    // More chips than the search box holds, all of them true of one item.
    v.palette.chips = {{FilterChip::Section{ListGroup::Suggested}},
                       {FilterChip::Language{"Node.js"}},
                       {FilterChip::Type{scanner::ItemKind::Deps}},
                       {FilterChip::LastUsed{30}},
                       {FilterChip::Size{100ull << 20}},
                       {FilterChip::Project{"shop"}},
                       {FilterChip::Text{"node_modules"}}};
  }
  return view;
}

QImage render_filter_screen(std::string_view name, bool dark, const Fixture& fixture, float scale) {
  const auto view = filter_view(name, dark, fixture);
  gui::Window window({1200, 800});
  window.set_root_view(view);
  if (name == "filter-palette") {
    // Highlight the first drive and bring it into view: the list then shows the ages, sizes, drives
    // and projects below the groups, ecosystems and kinds.
    window.layout_frame();
    const std::size_t drive = first_of_kind(*view, 6);
    view->palette.highlighted = drive;
    view->suggestion_scroll.scroll_to_item(drive + 2);
    window.layout_frame();
    // The pointer rests on another row, to show the hover look beside the highlight.
    if (const auto b = window.bounds_of(gui::ElementId("sug", drive + 1)))
      window.mouse_move({b->x + 300, b->y + 30});
  }
  return window.render_image(scale);
}

}  // namespace vornacle::ui::gallery

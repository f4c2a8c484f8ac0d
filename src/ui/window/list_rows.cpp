// The rows of the results list: group headers with their tri-state checkbox, count and size, and item
// rows with their checkbox, labels, idle age and size.
#include <algorithm>
#include <string>
#include <utility>

#include "gui/text.h"
#include "scanner/format.h"
#include "ui/core/handlers.h"
#include "ui/core/model/list_model.h"
#include "ui/window/blocks.h"
#include "ui/window/draw.h"
#include "ui/window/texts.h"

namespace vornacle::ui {

using gui::div;
using gui::HoverStyle;
using gui::px;
using gui::rem;

namespace {

// Every row is this high; the list measures its rows from the first one.
constexpr float ROW_HEIGHT = 40;
// A folder's label squeezed by a long project name still shows a letter or two and "…".
constexpr float SHORTEST_SUBTITLE = 40;

// The checkbox state is worked out afresh from the rows below the header, so drawing one header
// walks its whole group, including items scrolled out of view.
gui::AnyElement group_header(Vornacle& view, std::size_t row, const ListRow::Header& header,
                             const Palette& p) {
  std::vector<std::size_t> items;
  items.reserve(header.count);
  std::size_t selected = 0;
  // A group's items directly follow its header in `view.rows`, so the walk ends at the next header
  // or at the end of the rows. Items hidden by the chips have no row and are neither counted nor
  // passed to the click.
  for (std::size_t r = row + 1; r < view.rows.size(); ++r) {
    const auto* item = view.rows[r].item();
    if (item == nullptr) break;
    items.push_back(item->index);
    if (item->index < view.results.size() && view.results[item->index].selected) ++selected;
  }
  // Zero is tested first, so a header without items shows None rather than All. With 3 items, 2
  // selected gives Some and 3 gives All. The value is later cast straight to CheckState, so both
  // enums must number their states alike.
  const GroupCheck state = selected == 0              ? GroupCheck::None
                           : selected == items.size() ? GroupCheck::All
                                                      : GroupCheck::Some;
  // These defaults serve the active projects and the shared items; the two groups below get a
  // faint tint of their own colour instead.
  gui::Hsla band = p.hover;
  gui::Hsla name = p.subtext;
  if (header.group == ListGroup::Suggested) {
    band = p.green.alpha(0.1f);
    name = p.green;
  } else if (header.group == ListGroup::CheckFirst) {
    band = p.yellow.alpha(0.1f);
    name = p.yellow;
  }
  const std::string count = header.count == 1 ? "1 item" : std::to_string(header.count) + " items";
  // The band is 32 px high and sits at the bottom of the 40 px row, which leaves an 8 px gap above
  // each group while the row height stays uniform.
  return div()
      .w_full()
      .h(px(ROW_HEIGHT))
      .flex_row()
      .items_end()
      .child(div()
                 .w_full()
                 .h(px(32))
                 .padding_x(rem(0.75))
                 .flex_row()
                 .items_center()
                 .gap(rem(0.75))
                 .rounded(8)
                 .bg(band)
                 .text_size(12.5f)
                 .child(div()
                            .id("head-cb", row)
                            .padding(rem(0.25))
                            .cursor_pointer()
                            .on_click(update_view(view.weak(),
                                                  [items = std::move(items), state](
                                                      Vornacle& v, const gui::ClickEvent& e, gui::Window& w) {
                                                    // The handler receives the items and the state as
                                                    // they were when this header was drawn, so a click
                                                    // acts on what the user saw.
                                                    on_head_cb(v, items, state, e, w);
                                                  }))
                            .child(checkbox(static_cast<CheckState>(state), p)))
                 .child(div().text_size(11.5f).font_weight(600).text_colour(name).flex_shrink_0().child(
                     std::string(list_group_name(header.group))))
                 .child(div().text_colour(p.muted).flex_shrink_0().child(count))
                 .child(div().flex_1())
                 .child(div()
                            .font_family("Geist Mono")
                            .text_colour(p.subtext)
                            .flex_shrink_0()
                            .child(format_size(header.bytes))));
}

gui::AnyElement item_row(Vornacle& view, std::size_t index, const Palette& p) {
  const ResultRow& result = view.results[index];
  const scanner::ScanItem& item = result.item;
  ItemLabels labels = item_labels(item);
  const bool kept = is_kept(view, item.path);
  const bool focused = view.focused == index;
  auto row = div()
                 .id("row", index)
                 .w_full()
                 .h(px(ROW_HEIGHT))
                 .padding_left(px(34))
                 .padding_right(rem(0.75))
                 .flex_row()
                 .items_center()
                 .gap(rem(0.75))
                 .rounded(8)
                 .cursor_pointer()
                 .on_click(update_view(view.weak(), [index](Vornacle& v, const gui::ClickEvent& e,
                                                            gui::Window& w) { on_row(v, index, e, w); }));
  if (focused) {
    row.bg(p.highlight);
  } else {
    row.hover([&p](HoverStyle s) { return s.bg(p.hover); });
  }
  // Long names end with an ellipsis, and the idle age keeps its place right after them. The folder's
  // label takes only what the project's name leaves, growing from a letter and "…" up to its own
  // width, so that the name is cut only when it alone does not fit.
  auto labels_area =
      div().flex_1().min_w(px(0)).overflow_hidden().flex_row().items_center().gap(rem(0.5)).child(
          div().font_weight(500).min_w(px(0)).truncate().child(display_text(std::move(labels.title))));
  if (!labels.subtitle.empty()) {
    std::string subtitle = display_text(std::move(labels.subtitle));
    const float width = gui::measure_text(gui::ResolvedText{}, subtitle).max_content;  // at the row's 14 px
    labels_area.child(div()
                          .text_colour(p.subtext)
                          .flex_basis(px(0))
                          .flex_grow(1)
                          .min_w(px(std::min(width, SHORTEST_SUBTITLE)))
                          .max_w(px(width))
                          .truncate()
                          .child(std::move(subtitle)));
  }
  labels_area.child(
      div().flex_shrink_0().text_size(12.5f).text_colour(p.muted).child(idle_text(item.idle_days)));
  if (kept) labels_area.child(div().text_size(12).text_colour(p.muted).flex_shrink_0().child("\u00b7 kept"));
  return row
      .child(div()
                 .id("cb", index)
                 .padding(rem(0.25))
                 .on_click(
                     update_view(view.weak(), [index](Vornacle& v, const gui::ClickEvent& e,
                                                      gui::Window& w) { on_row_checkbox(v, index, e, w); }))
                 .child(checkbox(result.selected ? CheckState::All : CheckState::None, p)))
      .child(std::move(labels_area))
      .child(div().font_family("Geist Mono").text_size(13).flex_shrink_0().child(format_size(item.bytes)));
}

}  // namespace

gui::AnyElement render_list_row(Vornacle& view, std::size_t row, const Palette& p) {
  const ListRow& r = view.rows[row];
  if (const auto* header = r.header()) return group_header(view, row, *header, p);
  // A row holds either a header or an item, so once the header case has returned, `item()` can't
  // be null.
  const std::size_t index = r.item()->index;
  // The rows were rebuilt from the results in this frame, so an index past the end cannot occur; an
  // empty row keeps the list's uniform height should it ever happen.
  if (index >= view.results.size()) return div().h(px(ROW_HEIGHT));
  return item_row(view, index, p);
}

// Calls render_list_row only with positions inside `view.rows`, which that function indexes
// without a check.
std::vector<gui::AnyElement> render_list_rows(Vornacle& view, std::size_t first, std::size_t last,
                                              const Palette& p) {
  std::vector<gui::AnyElement> out;
  // The sizes are unsigned, so an inverted range such as first 5, last 3 would wrap to a huge
  // reservation; it reserves nothing instead.
  out.reserve(last > first ? last - first : 0);
  // A range reaching past the end is cut short: first 10 and last 20 over 14 rows give 4 elements.
  for (std::size_t i = first; i < last && i < view.rows.size(); ++i)
    out.push_back(render_list_row(view, i, p));
  return out;
}

}  // namespace vornacle::ui

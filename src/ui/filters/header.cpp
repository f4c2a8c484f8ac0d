#include "ui/filters/header.h"

#include <string>
#include <utility>

#include "scanner/format.h"
#include "ui/core/handlers.h"
#include "ui/core/model/list_model.h"
#include "ui/window/blocks.h"
#include "ui/window/glyphs.h"
#include "ui/window/texts.h"

namespace vornacle::ui {

using gui::div;
using gui::HoverStyle;
using gui::px;
using gui::rem;

namespace {

// The brand and the actions have the same width, so the search box sits in the middle of the window.
constexpr float SIDE_WIDTH = 190;
constexpr float CHIP_HEIGHT = 32;
constexpr float CHIP_GAP = 8;

// The fixed width and the ban on shrinking keep the bar visible when the row runs short of space.
// At most one is drawn at a time: text_area leaves it out during a chip edit, and render_chip adds
// it only to the edited chip.
gui::AnyElement caret(float height, const Palette& p) {
  return div().w(px(1.5f)).h(px(height)).flex_shrink_0().margin_left(px(1)).bg(p.text);
}

// The typed text and the caret. A text longer than its room shows its end, where the caret is, as a
// text field does; an empty one takes only the caret's width.
gui::Div typed_text(const std::string& query, float caret_height, const Palette& p) {
  auto row = div().flex_row().items_center();
  if (query.empty()) return row.flex_shrink_0().child(caret(caret_height, p));
  return row.min_w(px(0))
      .child(div().min_w(px(0)).overflow_hidden().flex_row().justify_end().child(
          div().flex_shrink_0().child(query)))
      .child(caret(caret_height, p));
}

gui::AnyElement text_area(const Vornacle& view, const Palette& p) {
  if (view.palette.editing_chip)
    return div().text_size(15).text_colour(p.muted).flex_shrink_0().child("Search\u2026");
  if (!view.palette.query.empty() || !view.palette.chips.empty())
    return typed_text(view.palette.query, 18, p).text_size(15);
  return div()
      .flex_row()
      .items_center()
      .min_w(px(0))
      .child(caret(18, p))
      .child(div().margin_left(px(6)).min_w(px(0)).truncate().text_size(15).text_colour(p.muted).child(
          "Search or filter by language, project, age, size"));
}

// Totals the listed rows, not all results, so the figures follow what the list holds. Rows holding
// items of 1000 and 500 bytes plus one row without an item give a count of 2 and 1500 bytes.
std::string status_text(const Vornacle& view) {
  // Comes before the test for results, so a running scan shows its progress even when some have
  // already arrived.
  if (view.scanning) return "Scanning \u00b7 " + format_count(view.folders_walked) + " folders";
  if (view.results.empty()) return {};
  std::uint64_t count = 0;
  std::uint64_t bytes = 0;
  for (const ListRow& row : view.rows) {
    const auto* item = row.item();
    // Skips rows that carry no item, and positions past the end of the results, which must not be
    // used as an index below.
    if (item == nullptr || item->index >= view.results.size()) continue;
    ++count;
    bytes += view.results[item->index].item.bytes;
  }
  return std::to_string(count) + " \u00b7 " + format_size(bytes);
}

gui::AnyElement end_control(Vornacle& view, const Palette& p) {
  if (view.palette.palette_open) return key_cap("Esc", p);
  if (!view.palette.chips.empty()) {
    return text_button("clear-filters", "Clear", p)
        .text_size(12.5f)
        .text_colour(p.muted)
        .on_click(update_view(view.weak(), &on_clear_filters));
  }
  return key_cap(std::string("Ctrl") + " F", p);
}

// The chips take what the typed text, the status and the end control leave. Chips that do not fit
// whole wrap onto further lines, which the row's one-line clip hides. The "…" after them sits at the
// foot of a column as tall as the wrapped lines but at most two lines, lifted one line and a gap
// above that foot: on one line it lies above the clip, from two lines on it lies on the first line,
// so it shows exactly when chips are hidden. A chip too wide for the row alone cuts its label.
gui::AnyElement chip_row(Vornacle& view, const Palette& p) {
  auto chips = div().min_w(px(0)).flex_row().flex_wrap().gap(px(CHIP_GAP));
  for (std::size_t i = 0; i < view.palette.chips.size(); ++i)
    chips.child(render_chip(view.palette.chips[i], i, view, p));
  auto more = div()
                  .absolute()
                  .left(px(0))
                  .bottom(px(CHIP_HEIGHT + CHIP_GAP))
                  .h(px(CHIP_HEIGHT))
                  .flex_row()
                  .items_center()
                  .text_size(15)
                  .text_colour(p.muted)
                  .child("\u2026");
  return div()
      .min_w(px(0))
      .h(px(CHIP_HEIGHT))
      .overflow_hidden()
      .flex_col()
      .child(div()
                 .flex_shrink_0()
                 .flex_row()
                 .gap(px(CHIP_GAP))
                 .child(std::move(chips))
                 .child(div()
                            .relative()
                            .w(px(12))
                            .max_h(px(2 * CHIP_HEIGHT + CHIP_GAP))
                            .flex_shrink_0()
                            .child(std::move(more))));
}

gui::AnyElement search_box(Vornacle& view, const Palette& p) {
  auto box = div()
                 .id("search")
                 .flex_1()
                 .min_w(px(0))
                 .max_w(px(760))
                 .h(px(46))
                 .padding_left(rem(1))
                 .padding_right(rem(0.75))
                 .flex_row()
                 .items_center()
                 .gap(rem(0.5))
                 .overflow_hidden()
                 .rounded(12)
                 .border(1)
                 .border_colour(view.palette.palette_open ? p.subtext : p.border_strong)
                 .bg(p.panel)
                 .shadow(raised_shadow(p))
                 .cursor_text()
                 .on_click(update_view(view.weak(), &on_search))
                 .child(div().margin_right(rem(0.25)).flex_shrink_0().child(search_glyph(p.muted, 17)));
  if (!view.palette.chips.empty()) box.child(chip_row(view, p));
  return box.child(text_area(view, p))
      .child(div().flex_1())
      .child(div().flex_shrink_0().text_size(12.5f).text_colour(p.muted).child(status_text(view)))
      .child(end_control(view, p));
}

gui::AnyElement actions(Vornacle& view, const Palette& p) {
  auto link = div()
                  .id("settings-link")
                  .flex_shrink_0()
                  .text_size(13.5f)
                  .cursor_pointer()
                  .hover([&p](HoverStyle s) { return s.text_colour(p.text); })
                  .on_click(update_view(view.weak(), &on_settings_link))
                  .child("Settings");
  if (view.settings_open) {
    link.text_colour(p.text).underline();
  } else {
    link.text_colour(p.subtext);
  }
  auto group = div()
                   .w(px(SIDE_WIDTH))
                   .flex_shrink_0()
                   .flex_row()
                   .justify_end()
                   .items_center()
                   .gap(rem(1))
                   .child(std::move(link));
  // Stop takes the place of Scan during a scan, whatever busy says.
  if (view.scanning) {
    return group.child(button("stop", "Stop", false, true, p).on_click(update_view(view.weak(), &on_stop)));
  }
  const bool enabled = !view.busy;
  auto scan = button("scan", "Scan", true, enabled, p);
  // The handler is attached only when enabled, so a press on the greyed button starts no scan from
  // here.
  if (enabled) scan.on_click(update_view(view.weak(), &on_scan));
  return group.child(std::move(scan));
}

}  // namespace

gui::AnyElement render_chip(const FilterChip& chip, std::size_t index, Vornacle& view, const Palette& p) {
  const bool editing = view.palette.editing_chip == index;
  gui::AnyElement value;
  if (editing && !view.palette.query.empty()) {
    value = typed_text(view.palette.query, 16, p).text_size(13.5f).font_weight(500);
  } else {
    // The label gives way when the chip alone is wider than the chips' row, down to a letter or two
    // and "…". Names from the disk are shown with their control and direction marks written out.
    auto label =
        div().min_w(px(28)).truncate().text_size(13.5f).font_weight(500).padding_x(px(1)).rounded(3).child(
            display_text(chip.label()));
    if (editing) label.bg(p.subtext.alpha(0.35f));
    value = std::move(label);
  }
  return div()
      .id("chip", index)
      .min_w(px(0))
      .h(px(CHIP_HEIGHT))
      .padding_left(px(9))
      .padding_right(px(4))
      .flex_row()
      .items_center()
      .gap(px(6))
      .rounded(7)
      .bg(p.highlight)
      .border(1)
      .border_colour(editing ? p.subtext : p.highlight)
      .cursor_pointer()
      .hover([&p](HoverStyle s) { return s.border_colour(p.border_strong); })
      .on_click(update_view(view.weak(), [index](Vornacle& v, const gui::ClickEvent& e,
                                                 gui::Window& w) { on_chip(v, index, e, w); }))
      .child(std::move(value))
      .child(div().flex_shrink_0().text_size(11.5f).text_colour(p.muted).child(std::string(chip.kind_name())))
      .child(div()
                 .id("chip-x", index)
                 .flex_shrink_0()
                 .w(px(20))
                 .h(px(20))
                 .flex_row()
                 .items_center()
                 .justify_center()
                 .rounded(5)
                 .cursor_pointer()
                 .text_colour(p.muted)
                 .hover([&p](HoverStyle s) { return s.bg(p.hover).text_colour(p.text); })
                 .on_click(update_view(view.weak(), [index](Vornacle& v, const gui::ClickEvent& e,
                                                            gui::Window& w) { on_chip_x(v, index, e, w); }))
                 .child("\u00d7"));
}

// The middle column gets what the two fixed sides leave, and the box in it stops at 760 px. With a
// rem of 16 px, padding and gaps take 96 px: a 1200 px window leaves 1200 - 380 - 96 = 724 px,
// which the box fills, while 1400 px leaves 924 and the box is centred.
gui::AnyElement render_header(Vornacle& view, const Palette& p) {
  return div()
      .id("header")
      .h(px(72))
      .flex_shrink_0()
      .flex_row()
      .items_center()
      .padding_x(rem(1.5))
      .gap(rem(1.5))
      .child(div()
                 .w(px(SIDE_WIDTH))
                 .flex_shrink_0()
                 .flex_row()
                 .items_center()
                 .gap(rem(0.5))
                 .child(gui::img(logo_image()).w(px(22)).h(px(22)).flex_shrink_0())
                 .child(heading("Vornacle", 21, p)))
      .child(div().flex_1().min_w(px(0)).flex_row().justify_center().child(search_box(view, p)))
      .child(actions(view, p));
}

}  // namespace vornacle::ui

/*
 * Draws the filter suggestions as a panel floating over the dimmed window and closes it on a click
 * outside. render_filter_palette lays the backdrop and passes the key_hints strip to
 * render_suggestions, whose list calls render_suggestion_rows for the range of rows it needs. The
 * drawing functions only read `view.palette`, so its suggestions, highlight and chips must be up
 * to date before they run. Clicks go through listeners that hold the view weakly and call the
 * palette handlers. While `editing_chip` is set, the strip, the empty text and the "current" mark
 * switch from adding a filter to replacing one.
 */
#include "ui/filters/filter_palette.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "gui/icon.h"
#include "scanner/format.h"
#include "ui/core/handlers.h"
#include "ui/core/model/chip.h"
#include "ui/window/blocks.h"
#include "ui/window/texts.h"

namespace vornacle::ui {

using gui::div;
using gui::HoverStyle;
using gui::IconShape;
using gui::px;
using gui::rem;

namespace {

// The header's geometry, so that the panel lies right under the search box.
constexpr float SIDE_WIDTH = 190;
// Where the overlay starts, measured from the top of its container; what lies above stays undimmed
// and outside the backdrop's click area.
constexpr float BAND_TOP = 62;
// Used both for the row itself and for the panel height in render_suggestions; the two must agree,
// as the list treats its rows as equally high.
constexpr float ROW_HEIGHT = 62;
// Reached at six suggestions: five need 62 * 5 + 20 = 330, six would need 392 and get 380, so the
// list scrolls from there on.
constexpr float MAX_LIST_HEIGHT = 380;

// A key cap whose keys the bundled fonts cannot draw ("↵", "↑↓"): `prefix` as text, then the shapes.
gui::AnyElement icon_cap(std::string prefix, std::initializer_list<IconShape> shapes, const Palette& p) {
  // Read before `prefix` is moved into the cap on the next line, after which its content can't be
  // relied on.
  const bool spaced = !prefix.empty();
  auto cap = key_cap(std::move(prefix), p).gap(px(spaced ? 3 : 1));
  for (const IconShape shape : shapes) cap.child(gui::icon(shape).size(px(11)).flex_shrink_0());
  return cap;
}

gui::AnyElement return_cap(const Palette& p) {
  return icon_cap("", {IconShape::Return}, p);
}

gui::AnyElement separator(const Palette& p) {
  return div().text_colour(p.border_strong).child("\u00b7");
}

// Takes up the free width of a flex row, which pushes the children added after it to the right
// edge.
gui::AnyElement spacer() {
  return div().flex_1();
}

// The panel floats over a dimmed window: the light set takes two soft layers; on the dark background
// those would vanish, so the dark set casts a deeper, wider shadow.
std::vector<gui::BoxShadow> palette_shadow(const Palette& p) {
  if (p.dark()) {
    return {{gui::black().alpha(0.55f), {0, 14}, 30, -4}, {gui::black().alpha(0.4f), {0, 4}, 8, -2}};
  }
  return {{gui::black().alpha(0.1f), {0, 10}, 15, -3}, {gui::black().alpha(0.1f), {0, 4}, 6, -4}};
}

// Zero gets words of its own; render_suggestion_rows leaves the size column blank for the same
// count.
std::string count_text(std::uint64_t count) {
  if (count == 0) return "no matches";
  if (count == 1) return "1 item";
  return std::to_string(count) + " items";
}

// Returns one of two strips: while a chip is edited, the replace and cancel keys with a Remove
// button; otherwise the add keys with the buttons that clear the filters and show the results.
gui::AnyElement key_hints(Vornacle& view, const Palette& p) {
  auto row = div()
                 .h(px(40))
                 .flex_shrink_0()
                 .padding_x(rem(1))
                 .flex_row()
                 .items_center()
                 .gap(rem(0.5))
                 .border_b(1)
                 .border_colour(p.border)
                 .text_size(12.5f)
                 .text_colour(p.muted);
  if (view.palette.editing_chip) {
    // Copied out so that the Remove listener keeps the index this frame was drawn with, whatever
    // `editing_chip` holds when the click comes.
    const std::size_t editing = *view.palette.editing_chip;
    std::string kind;
    // The index is checked against the chips before use; one past the end leaves `kind` empty
    // instead of reading outside the vector.
    if (editing < view.palette.chips.size()) kind = lower_text(view.palette.chips[editing].kind_name());
    return row.child(return_cap(p))
        .child("replace")
        .child(separator(p))
        .child(icon_cap("", {IconShape::ArrowUp, IconShape::ArrowDown}, p))
        .child("navigate")
        .child(separator(p))
        .child(key_cap("Esc", p))
        .child("cancel")
        .child(spacer())
        .child(div().text_colour(p.subtext).child("Editing " + kind))
        .child(div().w(rem(0.75)).flex_shrink_0())
        .child(text_button("sug-remove", "Remove", p)
                   .text_colour(p.red)
                   .on_click(update_view(view.weak(),
                                         [editing](Vornacle& v, const gui::ClickEvent& e, gui::Window& w) {
                                           on_palette_remove_chip(v, editing, e, w);
                                         })));
  }
  row.child(return_cap(p))
      .child("add filter")
      .child(separator(p))
      .child(icon_cap("Ctrl", {IconShape::Return}, p))
      .child("add & close")
      .child(separator(p))
      .child(icon_cap("", {IconShape::ArrowUp, IconShape::ArrowDown}, p))
      .child("navigate")
      .child(spacer());
  // Calls on `row` add to it in place, so this button can be left out without breaking the chain
  // that continues below.
  if (!view.palette.chips.empty()) {
    row.child(text_button("sug-clear", "Clear filters", p)
                  .text_colour(p.subtext)
                  .on_click(update_view(view.weak(), &on_palette_clear)));
  }
  return row.child(div().w(rem(0.5)).flex_shrink_0())
      .child(text_button("sug-done", "Show results", p)
                 .font_weight(500)
                 .on_click(update_view(view.weak(), &on_palette_done)));
}

// The order matters: with no results there is nothing to suggest from, so that text wins even
// while a chip is being edited.
std::string empty_text(const Vornacle& view) {
  if (view.results.empty()) return "Scan first, then filter the results here.";
  if (view.palette.editing_chip) return "Nothing to swap in. Try a value like 2gb or 45d.";
  return "No more filters to add.";
}

}  // namespace

// Builds the rows [first, last). The caller must ensure first <= last <= the number of
// suggestions: the loop indexes without a check, and `last - first` is unsigned and would wrap to
// a huge reserve.
std::vector<gui::AnyElement> render_suggestion_rows(Vornacle& view, std::size_t first, std::size_t last,
                                                    const Palette& p) {
  // Null when no chip is edited or its index is past the chips. It points into `chips`, so it is
  // good only while that vector stays unchanged, here for the length of this call.
  const FilterChip* edited =
      view.palette.editing_chip && *view.palette.editing_chip < view.palette.chips.size()
          ? &view.palette.chips[*view.palette.editing_chip]
          : nullptr;
  std::vector<gui::AnyElement> rows;
  rows.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    // `i` counts from the start of the whole suggestion list, not of the drawn range, so the
    // element id, the highlight test and the click handler all mean the same suggestion after
    // scrolling.
    const FilterSuggestion& s = view.palette.suggestions[i];
    const bool lit = view.palette.highlighted == i;
    auto row = div()
                   .id("sug", i)
                   .w(gui::percent(100))
                   .h(px(ROW_HEIGHT))
                   .padding_x(rem(0.75))
                   .flex_row()
                   .items_center()
                   .gap(rem(1))
                   .rounded(10)
                   .cursor_pointer()
                   .on_click(update_view(view.weak(), [i](Vornacle& v, const gui::ClickEvent& e,
                                                          gui::Window& w) { on_suggestion(v, i, e, w); }));
    if (lit) {
      row.bg(p.highlight);
    } else {
      // The light set's hover colour is the panel's own, which would leave a hovered row unmarked.
      const gui::Hsla hover = p.hover == p.panel ? p.border : p.hover;
      row.hover([hover](HoverStyle h) { return h.bg(hover); });
    }
    // The chip box gives way to the counts when a name from the disk is too long for the row.
    row.child(div()
                  .min_w(px(0))
                  .padding_x(px(12))
                  .padding_y(px(5))
                  .flex_col()
                  .rounded(8)
                  .border(1)
                  .border_colour(lit ? p.border_strong : p.border)
                  .bg(p.panel)
                  .child(div().truncate().text_size(15).font_weight(500).child(display_text(s.chip.label())))
                  .child(div().text_size(12).text_colour(p.muted).child(std::string(s.chip.kind_name()))));
    // Marks the suggestion that equals the chip being edited, so choosing it would change nothing.
    if (edited != nullptr && s.chip.eq(*edited))
      row.child(div().text_size(12.5f).text_colour(p.muted).child("current"));
    // The size and key cap boxes keep their fixed widths even when empty, which keeps the counts
    // of all rows in line whether or not a row is lit or has matches.
    row.child(spacer())
        .child(div().flex_shrink_0().text_size(12.5f).text_colour(p.muted).child(count_text(s.count)))
        .child(div()
                   .w(px(90))
                   .flex_shrink_0()
                   .flex_row()
                   .justify_end()
                   .font_family("Geist Mono")
                   .text_size(13)
                   .child(s.count == 0 ? std::string() : format_size(s.bytes)))
        .child(div().w(px(24)).flex_shrink_0().flex_row().justify_end().child(lit ? return_cap(p)
                                                                                  : gui::AnyElement()));
    rows.push_back(std::move(row));
  }
  return rows;
}

gui::AnyElement render_suggestions(Vornacle& view, gui::AnyElement hints, const Palette& p,
                                   gui::Window& /*window*/) {
  const std::size_t n = view.palette.suggestions.size();
  gui::AnyElement body;
  // The height for the empty text; with suggestions it follows their number, for example 62 * 3 +
  // 20 = 206 for three.
  float height = 96;
  if (n > 0) {
    height = std::min(ROW_HEIGHT * static_cast<float>(n) + 20, MAX_LIST_HEIGHT);
    // The callback outlives this call, so it holds the view weakly and takes its own copy of the
    // colours rather than the reference `p`.
    body = gui::uniform_list("sugs", n,
                             [weak = view.weak(), p](std::size_t first, std::size_t last, gui::Window&) {
                               const auto v = weak.lock();
                               if (!v) return std::vector<gui::AnyElement>();
                               // The list was built with this frame's count; never ask past the end.
                               last = std::min(last, v->palette.suggestions.size());
                               // `first` is clamped to the already clamped `last`. If the list was
                               // built with 40 suggestions and 25 remain, a request for 30 to 40
                               // becomes 25 to 25 and yields no rows.
                               return render_suggestion_rows(*v, std::min(first, last), last, p);
                             })
               .track_scroll(view.suggestion_scroll)
               .flex_1()
               .padding(rem(0.5));
  } else {
    body = div().flex_1().flex_row().items_center().justify_center().text_colour(p.muted).child(
        empty_text(view));
  }
  // The panel sits inside the backdrop, whose left-button listener closes the palette; stopping
  // the event here keeps a press on the panel from closing it.
  return div()
      .w(gui::percent(100))
      .max_w(px(760))
      .margin_top(px(6))
      .flex_col()
      .overflow_hidden()
      .rounded(12)
      .border(1)
      .border_colour(p.border_strong)
      .bg(p.panel)
      .shadow(palette_shadow(p))
      .block_mouse()
      .on_mouse_down(gui::MouseButton::Left, stop_click_propagation())
      .child(std::move(hints))
      .child(div().h(px(height)).flex_shrink_0().flex_col().child(std::move(body)));
}

// The two empty side columns are equally wide, so the panel is centred in the space between them.
// They belong to the backdrop, and a press there closes the palette too.
gui::AnyElement render_filter_palette(Vornacle& view, const Palette& p, gui::Window& window) {
  return div()
      .absolute()
      .top(px(BAND_TOP))
      .left(px(0))
      .right(px(0))
      .bottom(px(0))
      .padding_x(rem(1.5))
      .flex_row()
      .gap(rem(1.5))
      .bg(p.bg.alpha(0.45f))
      .block_mouse()
      .on_mouse_down(gui::MouseButton::Left, palette_backdrop_listener(view.weak()))
      .child(div().w(px(SIDE_WIDTH)).flex_shrink_0())
      .child(div().flex_1().min_w(px(0)).flex_row().items_start().justify_center().child(
          render_suggestions(view, key_hints(view, p), p, window)))
      .child(div().w(px(SIDE_WIDTH)).flex_shrink_0());
}

// Goes through update_view, so a press that arrives after the view is gone does nothing.
gui::MouseDownListener palette_backdrop_listener(std::weak_ptr<Vornacle> view) {
  return update_view(std::move(view), [](Vornacle& v, const gui::MouseDownEvent& event, gui::Window& window) {
    if (event.button == gui::MouseButton::Left) on_palette_backdrop(v, event, window);
  });
}

// Needs no view, as it only ends the event's way to outer elements. Other buttons pass on, and the
// backdrop's listener ignores them.
gui::MouseDownListener stop_click_propagation() {
  return [](const gui::MouseDownEvent& event, gui::Window& window) {
    if (event.button == gui::MouseButton::Left) window.stop_propagation();
  };
}

// Closing the palette leaves the keyboard focus to be placed, so it goes back to the view's own
// handle; the frame request then gets the window drawn without the panel.
void on_palette_backdrop(Vornacle& view, const gui::MouseDownEvent& /*event*/, gui::Window& window) {
  view.palette.close();
  view.focus_handle.focus(window);
  window.request_frame();
}

}  // namespace vornacle::ui

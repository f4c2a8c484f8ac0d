// The frame of the settings page and the two row builders every section shares.
#include <utility>

#include "ui/settings/sections.h"
#include "ui/settings/settings.h"
#include "ui/window/blocks.h"

namespace vornacle::ui {

using gui::div;
using gui::px;
using gui::rem;

// The lower border in the strong colour sets a section apart from its rows, whose borders use the
// plain one. At size 24 the title stays below the page title at 34.
gui::Div section_heading(const Palette& p, std::string_view title) {
  return std::move(div()
                       .margin_top(rem(3))
                       .padding_bottom(rem(0.75))
                       .border_b(2)
                       .border_colour(p.border_strong)
                       .child(heading(std::string(title), 24, p)));
}

// The text column is the first child of a row that spreads its children apart, so a control
// appended later goes to the right edge. The zero minimum width lets the text shrink below its
// natural width in a narrow window, instead of pushing the control out.
gui::Div labeled_row(gui::Hsla description_colour, gui::Hsla rule_colour, std::string_view label,
                     std::optional<std::string> description) {
  auto text = div().flex_col().min_w(px(0)).child(std::string(label));
  // Without a description the row holds the label alone, with no empty second line.
  if (description)
    text.child(div().text_size(12.5f).text_colour(description_colour).child(std::move(*description)));
  return std::move(div()
                       .flex_row()
                       .padding_y(rem(0.75))
                       .items_center()
                       .justify_between()
                       .gap(rem(1.5))
                       .border_b(1)
                       .border_colour(rule_colour)
                       .child(std::move(text)));
}

gui::AnyElement render_settings(Vornacle& view, const Palette& p) {
  // Every section reads the same record. Not a copy: with thousands of kept paths a copy alone
  // would cost a frame more than the list that shows them.
  const autoclean::Settings& settings = view.settings;
  // A fixed width that shrinks with the window, rather than 100 % clamped to 720 px: the layout
  // centres by the basis, so a clamped percentage would sit at the left.
  auto column = div()
                    .flex_col()
                    .w(px(720))
                    .flex_shrink(1)
                    .min_w(px(0))
                    .padding_x(rem(2))
                    .padding_top(rem(2))
                    .padding_bottom(rem(3))
                    .child(heading("Settings", 34, p));
  settings_page::append_general(column, view, settings, p);
  settings_page::append_auto_clean(column, view, settings, p);
  settings_page::append_history(column, view, p);
  settings_page::append_freed_and_about(column, view, settings, p);
  return div()
      .id("auto-scroll")
      .flex_grow(1)
      .flex_shrink(1)
      .flex_basis(px(0))
      .min_h(px(0))
      .flex_col()
      .overflow_y_scroll()
      .child(div().w_full().flex_shrink_0().flex_row().justify_center().child(std::move(column)));
}

namespace settings_page {

// Both options are drawn from the one flag, negated for the bin, so one of them is always shown as
// selected and never both.
gui::Div bin_or_permanent(OptionPair ids, bool permanent, HandlerPair handlers, Vornacle& view,
                          const Palette& p) {
  // The reference to the view is used while `bind` runs, within this call. The listener it builds
  // captures just the function pointer, which stays valid after the frame is drawn.
  auto bind = [&view](SettingsHandler handler) {
    return update_view(
        view.weak(), [handler](Vornacle& v, const gui::ClickEvent& e, gui::Window& w) { handler(v, e, w); });
  };
  return std::move(
      div()
          .flex_row()
          .gap(rem(1))
          .child(choice(ids.bin, "Recycle Bin", !permanent, p).on_click(bind(handlers.bin)))
          .child(choice(ids.permanent, "Permanent", permanent, p).on_click(bind(handlers.permanent))));
}

// The caller sets the id and the click listener on the holder before passing it in. The same
// element comes back with the switch as its child, so a click anywhere on the switch reaches that
// listener.
gui::Stateful switch_control(gui::Stateful&& holder, bool on, const Palette& p) {
  return std::move(holder.flex_shrink_0().cursor_pointer().child(toggle_switch(on, p)));
}

}  // namespace settings_page

}  // namespace vornacle::ui

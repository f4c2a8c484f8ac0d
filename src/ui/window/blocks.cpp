/*
 * Turns labels, flags and sizes into styled gui elements, with the colours taken from the palette
 * passed in. Builders that come in an id form and an indexed form only create the identified div
 * and hand it to one private helper, so both forms keep the same look. Both detail_row overloads
 * likewise end in the one that takes an element, which places leader_line between label and value.
 * Some hover callbacks hold the palette by reference, so it must still exist whenever they run.
 * Apart from the cached logo, nothing is kept between calls.
 */
#include "ui/window/blocks.h"

#include <QString>
#include <utility>

#include "ui/window/glyphs.h"

namespace vornacle::ui {

using gui::div;
using gui::HoverStyle;
using gui::px;
using gui::rem;

// The setters change `b` in place, so the branches below can drop their results and the finished
// element is moved out at the end. `enabled` affects the look alone; whether a click acts is up to
// the code that attaches the listener.
gui::Stateful button(std::string_view id, std::string label, bool primary, bool enabled, const Palette& p) {
  auto b = div()
               .id(id)
               .h(px(34))
               .padding_x(px(14))
               .flex_row()
               .flex_shrink_0()
               .items_center()
               .justify_center()
               .rounded(8)
               .text_size(13.5f)
               .font_weight(500)
               .child(std::move(label));
  if (primary) {
    b.bg(p.text).text_colour(p.bg);
  } else {
    b.border(1).border_colour(p.border_strong).text_colour(p.text);
  }
  // Leaving here, after the colours are set, keeps a disabled button primary or secondary in look
  // but skips the pointer cursor and the hover style.
  if (!enabled) return std::move(b.opacity(0.4f));
  b.cursor_pointer();
  // A primary button is already filled with the text colour, so it fades under the pointer instead
  // of taking the hover background.
  if (primary) return std::move(b.hover([](HoverStyle s) { return s.opacity(0.85f); }));
  return std::move(b.hover([&p](HoverStyle s) { return s.bg(p.hover); }));
}

namespace {

// Expects an element that already has its id; it adds only the look and the label, then moves the
// same element back out.
gui::Stateful link(gui::Stateful&& element, std::string label, const Palette& p) {
  return std::move(element.flex_shrink_0()
                       .cursor_pointer()
                       .text_colour(p.text)
                       .hover([](HoverStyle s) { return s.underline(); })
                       .child(std::move(label)));
}

}  // namespace

gui::Stateful text_button(std::string_view id, std::string label, const Palette& p) {
  return link(div().id(id), std::move(label), p);
}

// The index keeps the ids of rows that share one `name` apart.
gui::Stateful text_button(std::string_view name, std::size_t index, const Palette& p) {
  return link(div().id(name, index), "Remove", p);
}

namespace {

// The selected option differs by weight and underline as well as colour, so it still stands out
// while a hovered neighbour takes the same text colour.
gui::Stateful choice_look(gui::Stateful&& c, std::string label, bool selected, const Palette& p) {
  c.cursor_pointer().child(std::move(label));
  if (selected) {
    c.text_colour(p.text).font_weight(500).underline();
  } else {
    c.text_colour(p.muted);
  }
  return std::move(c.hover([&p](HoverStyle s) { return s.text_colour(p.text); }));
}

}  // namespace

gui::Stateful choice(std::string_view id, std::string label, bool selected, const Palette& p) {
  return choice_look(div().id(id), std::move(label), selected, p);
}

gui::Stateful choice(std::string_view name, std::size_t index, std::string label, bool selected,
                     const Palette& p) {
  return choice_look(div().id(name, index), std::move(label), selected, p);
}

// The minimum width equals the height, so a one-letter key is never narrower than it is tall,
// while a longer one such as "Ctrl" widens the cap. The thicker bottom border gives it a raised
// edge.
gui::Div key_cap(std::string key, const Palette& p) {
  return std::move(div()
                       .flex_shrink_0()
                       .flex_row()
                       .items_center()
                       .justify_center()
                       .h(px(19))
                       .min_w(px(19))
                       .padding_x(px(5))
                       .rounded(4)
                       .border_t(1)
                       .border_l(1)
                       .border_r(1)
                       .border_b(2)
                       .border_colour(p.border_strong)
                       .font_family("Geist Mono")
                       .text_size(11)
                       .line_height(1.0f)
                       .text_colour(p.subtext)
                       .child(std::move(key)));
}

gui::Div heading(std::string text, float size, const Palette& p) {
  return std::move(div()
                       .font_family("IBM Plex Serif")
                       .text_size(size)
                       .line_height(1.15f)
                       .text_colour(p.text)
                       .child(std::move(text)));
}

// Takes the width left over in a flex row, down to 12 px. The bottom margin lifts the dashes off
// the row's lower edge, where detail_row aligns its children.
gui::Div leader_line(const Palette& p) {
  return std::move(div()
                       .flex_1()
                       .min_w(px(12))
                       .margin_x(rem(0.5))
                       .margin_bottom(px(4))
                       .border_b(1)
                       .border_dashed()
                       .border_colour(p.border_strong));
}

gui::Div detail_row(std::string label, gui::AnyElement value, const Palette& p) {
  return std::move(div()
                       .flex_row()
                       .items_end()
                       .padding_y(px(5))
                       .text_size(13.5f)
                       .child(div().flex_shrink_0().text_colour(p.muted).child(std::move(label)))
                       .child(leader_line(p))
                       // A value that truncates gives way inside the row instead of leaving it.
                       .child(div().min_w(px(0)).child(std::move(value))));
}

// The explicit AnyElement selects the other overload; passing the string itself would call this
// function again without end.
gui::Div detail_row(std::string label, std::string value, const Palette& p) {
  return detail_row(std::move(label), gui::AnyElement(std::move(value)), p);
}

// The 2 px padding leaves a 30 x 16 px space for the 16 px knob, which therefore fills the height
// and travels 14 px. Its side comes purely from the track's justification: the end when on, the
// default start when off.
gui::Div toggle_switch(bool on, const Palette& p) {
  auto track = div().w(px(34)).h(px(20)).flex_shrink_0().rounded(9999).padding(px(2)).flex_row();
  if (on) {
    track.bg(p.text).justify_end();
  } else {
    track.bg(p.border_strong);
  }
  return std::move(track.child(div().w(px(16)).h(px(16)).rounded(9999).bg(p.bg)));
}

gui::Div checkbox(CheckState state, const Palette& p) {
  auto box = div()
                 .w(px(15))
                 .h(px(15))
                 .flex_shrink_0()
                 .rounded(4)
                 .flex_row()
                 .items_center()
                 .justify_center()
                 .text_size(10)
                 .font_weight(700);
  switch (state) {
    case CheckState::None:
      return std::move(box.border(1).border_colour(p.border_strong));
    case CheckState::All:
      return std::move(box.bg(p.text).child(check_glyph(p.bg, 11)));
    case CheckState::Some:
      // Leaves the switch for the dash drawn below, so the function returns a box on every path.
      break;
  }
  return std::move(box.bg(p.text).child(dash_glyph(p.bg, 11)));
}

gui::Div subsection_heading(std::string_view text, const Palette& p) {
  // The view need not end in a null character, so its length is passed along; QString also
  // upper-cases letters beyond ASCII.
  const std::string upper =
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
  return std::move(div()
                       .flex_row()
                       .items_center()
                       .gap(rem(0.75))
                       .margin_top(rem(2))
                       .margin_bottom(rem(0.25))
                       .text_size(11.5f)
                       .font_weight(600)
                       .text_colour(p.subtext)
                       .child(upper)
                       .child(div().flex_1().h(px(1)).bg(p.border)));
}

// With the text block as first child, justify_between pushes a control appended later to the right
// edge. The zero minimum width lets long text give way to that control.
gui::Div setting_row(std::string title, std::optional<std::string> description, const Palette& p) {
  auto text = div().flex_col().min_w(px(0)).child(std::move(title));
  // Without a description no second line is created, so the row is only as tall as its title
  // needs.
  if (description) text.child(div().text_size(12.5f).text_colour(p.muted).child(std::move(*description)));
  return std::move(div()
                       .flex_row()
                       .items_center()
                       .justify_between()
                       .gap(rem(1.5))
                       .padding_y(rem(0.75))
                       .border_b(1)
                       .border_colour(p.border)
                       .child(std::move(text)));
}

const std::shared_ptr<const gui::Image>& logo_image() {
  // Initialised on the first call, once even if threads race, and then kept until the program
  // ends, so the returned reference stays valid for callers.
  static const std::shared_ptr<const gui::Image> image =
      gui::Image::from_png(gui::embedded_asset("logo.png"));
  return image;
}

}  // namespace vornacle::ui

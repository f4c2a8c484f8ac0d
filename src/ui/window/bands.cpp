// The bands above and below the main area: the update banner, the notice line and the status bar.
#include <utility>

#include "scanner/format.h"
#include "ui/core/handlers.h"
#include "ui/window/blocks.h"
#include "ui/window/draw.h"
#include "update/install.h"
#include "update/release.h"

namespace vornacle::ui {

using gui::div;
using gui::HoverStyle;
using gui::px;
using gui::rem;

namespace {

// A band across the window under the header: a coloured dot, then the message taking the free width.
gui::Div band(float padding_y, gui::Hsla tint, gui::Hsla dot, gui::AnyElement message, const Palette& p) {
  // The message takes the free width, so children appended to the returned band, such as the
  // banner's buttons, end up at the right edge. Its zero minimum width lets a long message give
  // way to them.
  return std::move(div()
                       .padding_x(rem(1.5))
                       .padding_y(px(padding_y))
                       .flex_row()
                       .flex_shrink_0()
                       .items_center()
                       .gap(rem(0.5))
                       .border_b(1)
                       .border_colour(p.border)
                       .bg(tint)
                       .text_size(13)
                       .child(div().w(px(6)).h(px(6)).flex_shrink_0().rounded(9999).bg(dot))
                       .child(div().flex_1().min_w(px(0)).child(std::move(message))));
}

}  // namespace

// An available release comes first, unless it was dismissed; then a running install, which shows
// even when update_dismissed is set. In any other state the result is an empty element.
gui::AnyElement render_update_banner(Vornacle& view, const Palette& p) {
  std::string message;
  const auto* available = view.update.get<UpdateState::Available>();
  if (available != nullptr && !view.update_dismissed) {
    message = "Vornacle " + available->release.version + " is available. You have " +
              std::string(update::RUNNING_VERSION) + ".";
  } else if (const auto* installing = view.update.get<UpdateState::Installing>()) {
    message = "Installing Vornacle " + installing->version + "\u2026 It reopens by itself when it's done.";
    // The pointer doubles as the flag for the buttons: null makes the function return the bare
    // line below, so a running install offers neither "Later" nor "Update and restart".
    available = nullptr;
  } else {
    return {};
  }
  auto line = band(7, p.text.alpha(0.04f), p.green, std::move(message), p);
  if (available == nullptr) return line;
  // The label depends on whether current_exe() yields a value, but on_update_now is the handler in
  // both cases, so the choice between installing and downloading is not made here.
  const char* label = update::current_exe() ? "Update and restart" : "Download";
  return line
      .child(text_button("update-later", "Later", p)
                 .margin_right(rem(0.5))
                 .on_click(update_view(view.weak(), &on_update_later)))
      .child(button("update-now", label, true, true, p)
                 .h(px(28))
                 .on_click(update_view(view.weak(), &on_update_now)));
}

gui::AnyElement render_notice_line(const Vornacle& view, const Palette& p) {
  if (!view.notice) return {};
  // Dot and tint share this colour. The text turns red for an error but keeps the normal text
  // colour for a success, so green never colours the words.
  const gui::Hsla colour = view.notice->error ? p.red : p.green;
  return band(9, colour.alpha(0.08f), colour,
              div().text_colour(view.notice->error ? p.red : p.text).child(view.notice->text), p);
}

gui::AnyElement render_status_bar(Vornacle& view, const Palette& p) {
  std::uint64_t count = 0;
  std::uint64_t bytes = 0;
  // Totals are recomputed from the rows on each call, so they follow the selection without a
  // stored count. Rows of 200, 300 and 500 bytes with the first and last selected give a count of
  // 2 and 700 bytes.
  for (const ResultRow& row : view.results) {
    if (!row.selected) continue;
    ++count;
    bytes += row.item.bytes;
  }
  // Goes by the count and not by the bytes, so a selection made up of empty items can still be
  // cleared.
  const bool enabled = count >= 1 && !view.busy && !view.scanning;
  // While something is busy its text replaces the label. A scan alone disables the button but
  // leaves the "Clear" label with the current sum.
  std::string label = view.busy ? *view.busy : "Clear " + format_size(bytes);
  auto clear = button("clear", std::move(label), true, enabled, p).min_w(px(130));
  // Has to follow button(), whose primary colours it replaces. The primary hover style changes the
  // opacity and not the background, so the red stays under the pointer.
  if (view.permanent) clear.bg(p.red).text_colour(gui::white());
  // button() does not block clicks when disabled; leaving the listener off is what makes this one
  // inert.
  if (enabled) clear.on_click(update_view(view.weak(), &on_clear));
  auto mode = div().text_size(12.5f);
  if (view.permanent) {
    mode.text_colour(p.red).child("Deletes permanently");
  } else {
    mode.text_colour(p.muted).child("Moves to the Recycle Bin");
  }
  // The empty flexible child between the count and the mode text takes up the spare width and
  // pushes the mode and the button to the right.
  return div()
      .h(px(56))
      .flex_shrink_0()
      .padding_x(rem(1.5))
      .flex_row()
      .items_center()
      .gap(rem(1))
      .border_t(1)
      .border_colour(p.border)
      .child(div().text_size(13.5f).child(std::to_string(count) + " selected"))
      .child(div().flex_1())
      .child(std::move(mode))
      .child(std::move(clear));
}

}  // namespace vornacle::ui

// The pages in place of the results list: the welcome page, the page after a scan that found nothing,
// and the one-line placeholder of an empty list.
#include <chrono>
#include <cstdio>
#include <utility>

#include "gui/text.h"
#include "platform/text.h"
#include "ui/core/handlers.h"
#include "ui/window/blocks.h"
#include "ui/window/draw.h"

namespace vornacle::ui {

using gui::div;
using gui::px;
using gui::rem;

namespace {

// The scan button and the folder button of both pages, 40 px high; each click starts its action also
// while the buttons are drawn disabled during a clear.
gui::AnyElement start_buttons(Vornacle& view, std::string_view scan_id, std::string_view folder_id,
                              void (*folder_handler)(Vornacle&, const gui::ClickEvent&, gui::Window&),
                              const Palette& p) {
  const bool enabled = !view.busy;
  return div()
      .flex_row()
      .gap(rem(0.5))
      .margin_top(rem(0.5))
      .child(button(scan_id, "Scan all drives", true, enabled, p)
                 .h(px(40))
                 .padding_x(rem(1.25))
                 .on_click(update_view(view.weak(), &on_scan)))
      .child(button(folder_id, "Choose a folder\u2026", false, enabled, p)
                 .h(px(40))
                 .on_click(update_view(view.weak(), folder_handler)));
}

gui::Div page_frame() {
  return std::move(
      div().flex_1().min_h(px(0)).flex_col().items_center().justify_center().gap(rem(1)).padding_x(rem(2)));
}

// The pages' description: at most 520 px wide, each line centred. The lines are broken here with the
// same metrics the layout uses, so each can be centred on its own.
gui::AnyElement description(const std::string& text, const Palette& p) {
  constexpr float SIZE = 15, LINE_HEIGHT = 1.5f, WIDTH = 520;
  gui::ResolvedText style;
  style.size = SIZE;
  style.line_height = LINE_HEIGHT;
  auto block = div()
                   .max_w(px(WIDTH))
                   .flex_col()
                   .items_center()
                   .text_size(SIZE)
                   .line_height(LINE_HEIGHT)
                   .text_colour(p.subtext);
  for (gui::TextLine& line : gui::break_text(style, text, WIDTH))
    block.child(div().child(std::move(line.text)));
  return block;
}

}  // namespace

gui::AnyElement render_welcome_page(Vornacle& view, const Palette& p) {
  return page_frame()
      .child(heading("Find what your builds left behind", 34, p))
      .child(
          description("Vornacle looks for node_modules, target, build output, caches and old installers on "
                      "every drive. Nothing is removed until you say so.",
                      p))
      .child(start_buttons(view, "w-scan", "w-folder", &on_welcome_folder, p))
      .child(div()
                 .flex_row()
                 .items_center()
                 .gap(rem(0.5))
                 .margin_top(rem(1))
                 .text_size(12.5f)
                 .text_colour(p.muted)
                 .child("Then type to filter, or use")
                 .child(key_cap("\u2191", p))
                 .child(key_cap("\u2193", p))
                 .child("and")
                 .child(key_cap("Space", p)));
}

gui::AnyElement render_empty_page(Vornacle& view, const Palette& p) {
  std::string scope = "the folder you chose";
  if (view.all_drives) {
    std::size_t on = 0;
    for (const bool b : view.drive_on) on += b ? 1 : 0;
    scope = on == 1 ? "1 drive" : std::to_string(on) + " drives";
  }
  std::string time;
  if (view.last_scan_time) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*view.last_scan_time).count();
    const float seconds =
        static_cast<float>(ns / 1'000'000'000) + static_cast<float>(ns % 1'000'000'000) / 1e9f;
    char text[48];
    std::snprintf(text, sizeof text, " in %.1fs", static_cast<double>(seconds));
    time = text;
  }
  return page_frame()
      .child(heading("Nothing to clean up", 34, p))
      .child(
          description("Vornacle checked " + scope + time +
                          " and found no dependencies, build output, caches or old installers. Try another "
                          "drive or folder, or scan again after your next build.",
                      p))
      .child(start_buttons(view, "e-scan", "e-folder", &on_empty_folder, p))
      .child(div().margin_top(rem(0.5)).text_size(12.5f).text_colour(p.muted).child(
          "Turn drives on or off in Settings."));
}

gui::AnyElement render_list_placeholder(const Vornacle& view, const Palette& p) {
  std::string text = "Nothing matches these filters.";
  if (view.scanning) {
    // The last 60 characters of the folder being walked, cut at a character boundary without a mark.
    const std::string& folder = view.current_folder;
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < folder.size();) {
      starts.push_back(at);
      (void)platform::decode_utf8(folder, at);
    }
    const std::size_t from = starts.size() > 60 ? starts[starts.size() - 60] : 0;
    text = "Looking in " + folder.substr(from);
  }
  return div()
      .flex_1()
      .min_h(px(0))
      .flex_col()
      .items_center()
      .justify_center()
      .gap(rem(0.25))
      .padding_x(rem(2))
      .text_colour(p.muted)
      .child(div().max_w(gui::percent(100)).child(std::move(text)));
}

}  // namespace vornacle::ui

// The frame of the main window: the theme, the rows, and the element tree from the root down.
#include <utility>

#include "ui/core/handlers.h"
#include "ui/core/model/chip.h"
#include "ui/core/model/list_model.h"
#include "ui/filters/header.h"
#include "ui/settings/settings.h"
#include "ui/window/draw.h"
#include "ui/window/palette.h"

namespace vornacle::ui {

using gui::div;
using gui::px;
using gui::rem;

namespace {

gui::AnyElement results_layout(Vornacle& view, const Palette& p) {
  gui::AnyElement left;
  if (view.rows.empty()) {
    left = render_list_placeholder(view, p);
  } else {
    left = gui::uniform_list("lines", view.rows.size(),
                             [weak = view.weak(), p](std::size_t first, std::size_t last, gui::Window&) {
                               const auto v = weak.lock();
                               if (!v) return std::vector<gui::AnyElement>();
                               return render_list_rows(*v, first, last, p);
                             })
               .track_scroll(view.list_scroll)
               .flex_1()
               .padding_x(rem(1.25))
               .padding_y(rem(0.5));
  }
  return div()
      .flex_1()
      .min_h(px(0))
      .flex_row()
      .child(
          div().flex_1().min_w(px(0)).flex_col().border_r(1).border_colour(p.border).child(std::move(left)))
      .child(render_details(view, p));
}

// The main window's element tree for one frame. Writes `dark`, rebuilds `rows` and fixes `focused`
// before anything else reads them.
gui::AnyElement draw_main_window(Vornacle& view, gui::Window& window) {
  view.dark = theme_is_dark(view.settings.mode, window.appearance());
  const Palette p = palette_for(view.dark);
  rebuild_rows(view);

  // The settings page takes the main area, and the status bar goes with the results.
  const bool results_shown = !view.settings_open && (!view.results.empty() || view.scanning);
  gui::AnyElement main;
  if (view.settings_open) {
    main = render_settings(view, p);
  } else if (results_shown) {
    main = results_layout(view, p);
  } else if (!view.last_scan_time) {
    main = render_welcome_page(view, p);
  } else {
    main = render_empty_page(view, p);
  }

  auto root = div()
                  .id("root")
                  .track_focus(view.focus_handle)
                  .on_key_down(key_down_listener(view.weak()))
                  .on_mouse_down(gui::MouseButton::Left, root_mouse_down_listener(view.weak()))
                  .flex_col()
                  .size_full()
                  .relative()
                  .bg(p.bg)
                  .text_colour(p.text)
                  .font_family("Geist")
                  .text_size(14)
                  // A quiet thumb: it shows where the list is without drawing the eye from the rows.
                  .scrollbar_colour(p.muted.alpha(0.5f))
                  .child(render_header(view, p))
                  .child(render_update_banner(view, p))
                  .child(render_notice_line(view, p))
                  .child(div().flex_1().min_h(px(0)).flex_col().child(std::move(main)));
  if (results_shown) root.child(render_status_bar(view, p));
  if (view.palette.palette_open) {
    build_suggestions(view);
    // Over everything else; the settings page hides it (the search box keeps its open look).
    if (!view.settings_open) root.child(render_filter_palette(view, p, window));
  }
  return root;
}

// The core draws the main window through this; set before any window can open.
[[maybe_unused]] const bool drawing_set = (set_main_window_drawing(draw_main_window), true);

}  // namespace

}  // namespace vornacle::ui

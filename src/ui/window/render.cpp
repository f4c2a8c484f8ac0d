// The frame of the main window: the theme, the rows, and the element tree from the root down.
#include <utility>

#include "ui/core/handlers.h"
#include "ui/filters/chip.h"
#include "ui/filters/header.h"
#include "ui/settings/settings.h"
#include "ui/window/draw.h"
#include "ui/window/list_model.h"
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

}  // namespace

gui::AnyElement Vornacle::render(gui::Window& window) {
  dark = theme_is_dark(settings.mode, window.appearance());
  const Palette p = palette_for(dark);
  rebuild_rows(*this);

  // The settings page takes the main area, and the status bar goes with the results.
  const bool results_shown = !settings_open && (!results.empty() || scanning);
  gui::AnyElement main;
  if (settings_open) {
    main = render_settings(*this, p);
  } else if (results_shown) {
    main = results_layout(*this, p);
  } else if (!last_scan_time) {
    main = render_welcome_page(*this, p);
  } else {
    main = render_empty_page(*this, p);
  }

  auto root = div()
                  .id("root")
                  .track_focus(focus_handle)
                  .on_key_down(key_down_listener(weak()))
                  .on_mouse_down(gui::MouseButton::Left, root_mouse_down_listener(weak()))
                  .flex_col()
                  .size_full()
                  .relative()
                  .bg(p.bg)
                  .text_colour(p.text)
                  .font_family("Geist")
                  .text_size(14)
                  // A quiet thumb: it shows where the list is without drawing the eye from the rows.
                  .scrollbar_colour(p.muted.alpha(0.5f))
                  .child(render_header(*this, p))
                  .child(render_update_banner(*this, p))
                  .child(render_notice_line(*this, p))
                  .child(div().flex_1().min_h(px(0)).flex_col().child(std::move(main)));
  if (results_shown) root.child(render_status_bar(*this, p));
  if (palette_open) {
    build_suggestions(*this);
    // Over everything else; the settings page hides it (the search box keeps its open look).
    if (!settings_open) root.child(render_filter_palette(*this, p, window));
  }
  return root;
}

}  // namespace vornacle::ui

// The general sections of the settings page: Appearance, Drives, Clearing and System tray.
#include <string>
#include <utility>

#include "platform/text.h"
#include "scanner/format.h"
#include "ui/core/handlers.h"
#include "ui/settings/sections.h"
#include "ui/settings/settings.h"
#include "ui/window/blocks.h"
#include "ui/window/texts.h"

namespace vornacle::ui {

using gui::div;
using gui::rem;

namespace {

// The theme options, in the order shown. There is no "follow the system" option: the saved mode stays
// "system" until one of these is picked.
struct ThemeOption {
  const char* id;
  // The text handed to on_mode when the option is picked; `label` is only for display.
  const char* value;
  const char* label;
  // Compared with the view's current theme to mark the option, so it has to agree with `value`.
  bool dark;
};
constexpr ThemeOption THEME_OPTIONS[] = {
    {"mode-light", "light", "Light", false},
    {"mode-dark", "dark", "Dark", true},
};

// Marks the option by the theme in effect, not by the saved mode: while the mode is still "system"
// and the window is dark, "Dark" appears chosen. The handler owns a std::string copy of the value
// for its later call.
gui::Stateful render_theme_option(const ThemeOption& option, Vornacle& view, const Palette& p) {
  return std::move(choice(option.id, option.label, option.dark == view.dark, p)
                       .on_click(update_view(view.weak(), [value = std::string(option.value)](
                                                              Vornacle& v, const gui::ClickEvent& e,
                                                              gui::Window& w) { on_mode(v, value, e, w); })));
}

gui::Div render_drive_option(const scanner::Drive& drive, std::size_t index, Vornacle& view,
                             const Palette& p) {
  // A drive without an entry in drive_on counts as on, so a list shorter than the drives is
  // allowed. With three drives and {true, false}, the second is off and the third on. The size
  // test has to come first, as it guards the indexing.
  const bool on = index >= view.drive_on.size() || view.drive_on[index];
  auto row = setting_row(display_text(platform::path_text(drive.mount) + " " + drive.label),
                         format_size(drive.available) + " free of " + format_size(drive.total) +
                             (drive.external ? " \u00b7 external" : ""),
                         p);
  // The index makes each switch's id distinct and tells on_drive_switch which drive was meant, so
  // it has to be the drive's position in view.drives.
  row.child(settings_page::switch_control(
      div()
          .id("vol", index)
          .on_click(update_view(view.weak(), [index](Vornacle& v, const gui::ClickEvent& e,
                                                     gui::Window& w) { on_drive_switch(v, index, e, w); })),
      on, p));
  return row;
}

}  // namespace

namespace settings_page {

// Draws from two sources: the theme, drives and Clear mode come from the view, and the tray
// switches from `settings`. Blocks are appended in page order.
void append_general(gui::Div& column, Vornacle& view, const autoclean::Settings& settings, const Palette& p) {
  const auto weak = view.weak();

  column.child(section_heading(p, "Appearance"));
  auto themes = div().flex_row().gap(rem(1));
  for (const ThemeOption& option : THEME_OPTIONS) themes.child(render_theme_option(option, view, p));
  column.child(labeled_row(p.muted, p.border, "Theme", std::string("Catppuccin Latte and Mocha"))
                   .child(std::move(themes)));

  column.child(section_heading(p, "Drives"));
  // The position links drives[i] with drive_on[i]. With no drives read yet, the heading is
  // followed directly by the folder row.
  for (std::size_t i = 0; i < view.drives.size(); ++i)
    column.child(render_drive_option(view.drives[i], i, view, p));
  // Affects only how the button looks.
  const bool can_pick = !view.busy && !view.scanning;
  // The listener is there even when the button looks disabled: the picker's scan replaces a running one.
  column.child(labeled_row(p.muted, p.border, "Scan one folder", std::string("Instead of whole drives"))
                   .child(button("folder", "Choose folder\u2026", false, can_pick, p)
                              .on_click(update_view(weak, [](Vornacle& v, const gui::ClickEvent& e,
                                                             gui::Window& w) { on_folder(v, e, w); }))));

  column.child(section_heading(p, "Clearing"));
  // Uses view.permanent, which is separate from the settings.permanent shown in the Auto-clean
  // section. The "m-" ids keep these two choices distinct from the "a-" pair there, since both
  // stand on one page.
  column.child(
      labeled_row(p.muted, p.border, "Send cleared items to", std::string("Applies to the Clear button"))
          .child(bin_or_permanent({"m-trash", "m-perm"}, view.permanent,
                                  {on_window_trash_mode, on_window_permanent_mode}, view, p)));

  column.child(section_heading(p, "System tray"));
  column.child(setting_row("Show in the system tray",
                           std::string("Keeps Vornacle running there when you close the window. Applies the "
                                       "next time Vornacle opens."),
                           p)
                   .child(switch_control(
                       div().id("tray").on_click(update_view(weak, [](Vornacle& v, const gui::ClickEvent& e,
                                                                      gui::Window& w) { on_tray(v, e, w); })),
                       settings.tray, p)));
  // The switch shows settings.disk_alerts as saved and stays clickable even when the tray switch
  // above is off; the dependency is only stated in the text.
  column.child(labeled_row(p.muted, p.border, "Warn when a drive is almost full",
                           std::string("A notification when an internal drive drops under 10% free, at most "
                                       "once a day. Needs the icon above."))
                   .child(switch_control(
                       div()
                           .id("disk-alerts")
                           .on_click(update_view(weak, [](Vornacle& v, const gui::ClickEvent& e,
                                                          gui::Window& w) { on_disk_alerts(v, e, w); })),
                       settings.disk_alerts, p)));
}

}  // namespace settings_page

}  // namespace vornacle::ui

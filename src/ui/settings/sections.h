#pragma once
// The sections of the settings page, each appending its rows to the page column in page order.
#include "auto/settings.h"
#include "gui/element.h"
#include "ui/core/vornacle.h"
#include "ui/window/palette.h"

namespace vornacle::ui::settings_page {

// Appearance, Drives, Clearing and System tray.
void append_general(gui::Div& column, Vornacle& view, const autoclean::Settings& settings, const Palette& p);
// Auto-clean: the master card, the rules, where it looks, what it never touches, the preview and the
// notes on the background task.
void append_auto_clean(gui::Div& column, Vornacle& view, const autoclean::Settings& settings,
                       const Palette& p);
// The last runs of auto-clean.
void append_history(gui::Div& column, const Vornacle& view, const Palette& p);
// Freed so far with its share links, and About with the update state.
void append_freed_and_about(gui::Div& column, Vornacle& view, const autoclean::Settings& settings,
                            const Palette& p);

// The two options "Recycle Bin" and "Permanent" with their ids and handlers, the selected one by
// `permanent`.
using SettingsHandler = void (*)(Vornacle&, const gui::ClickEvent&, gui::Window&);
struct OptionPair {
  const char* bin;
  const char* permanent;
};
struct HandlerPair {
  SettingsHandler bin;
  SettingsHandler permanent;
};
[[nodiscard]] gui::Div bin_or_permanent(OptionPair ids, bool permanent, HandlerPair handlers, Vornacle& view,
                                        const Palette& p);

// An element holding a switch, which takes the click for it.
[[nodiscard]] gui::Stateful switch_control(gui::Stateful&& holder, bool on, const Palette& p);

}  // namespace vornacle::ui::settings_page

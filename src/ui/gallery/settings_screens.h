#pragma once
// The settings page in fixed states, each section scrolled into view, drawn through the real render of
// the main view: for the ui gallery program and the settings picture test.
#include <QImage>
#include <string_view>
#include <vector>

#include "ui/gallery/screens.h"

namespace vornacle::ui::gallery {

// "settings-general", "settings-auto-clean", "settings-preview", "settings-history", "settings-about", ...,
// then the tray's "tray-menu" and "tray-notification".
[[nodiscard]] const std::vector<std::string_view>& settings_screen_names();
[[nodiscard]] bool is_settings_screen(std::string_view name);

// A main view with the settings page open in the state of screen `name`.
[[nodiscard]] std::shared_ptr<Vornacle> settings_view(std::string_view name, bool dark,
                                                      const Fixture& fixture);

// Settings screen `name` at 1200 x 800 logical pixels, its section scrolled into view. The tray's screens
// show the real tray menu as Qt draws it in the window's palette under a desktop's top bar, and the
// low-space notification's texts on a notification card (no notification server draws here).
[[nodiscard]] QImage render_settings_screen(std::string_view name, bool dark, const Fixture& fixture,
                                            float scale = 1);

}  // namespace vornacle::ui::gallery

#pragma once
// The settings page in fixed states, each section scrolled into view, drawn through the real render of
// the main view: for the ui gallery program and the settings picture test.
#include <QImage>
#include <string_view>
#include <vector>

#include "ui/gallery/screens.h"

namespace vornacle::ui::gallery {

// "settings-general", "settings-auto-clean", "settings-preview", "settings-history", "settings-about", ...
[[nodiscard]] const std::vector<std::string_view>& settings_screen_names();

// A main view with the settings page open in the state of screen `name`.
[[nodiscard]] std::shared_ptr<Vornacle> settings_view(std::string_view name, bool dark,
                                                      const Fixture& fixture);

// Settings screen `name` at 1200 x 800 logical pixels, its section scrolled into view.
[[nodiscard]] QImage render_settings_screen(std::string_view name, bool dark, const Fixture& fixture,
                                            float scale = 1);

}  // namespace vornacle::ui::gallery

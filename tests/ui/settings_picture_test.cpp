// Pictures of the settings page, each section scrolled into view, drawn through the real render of the
// main view and compared with the committed images. After an intended change of the drawing, remake
// them with `vornacle_ui_gallery tests/ui/data` and look at every one.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "support/committed_picture.h"
#include "ui/gallery/settings_screens.h"

namespace vornacle::ui {
namespace {

TEST(SettingsPicture, EverySectionMatchesItsCommittedImage) {
  const gallery::Fixture fixture;
  test::expect_committed_screens(gallery::settings_screen_names(), [&](std::string_view screen, bool dark) {
    return gallery::render_settings_screen(screen, dark, fixture);
  });
}

}  // namespace
}  // namespace vornacle::ui

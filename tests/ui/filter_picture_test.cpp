// Pictures of the filters, drawn through the real render of the main view and compared with the
// committed images: the palette open with suggestions of every kind, typed into, a chip being edited
// (with nothing and with a value typed), and results narrowed by two chips. After an intended change
// of the drawing, remake them with `vornacle_ui_gallery <folder>`, copy the filter-*.png files into
// tests/ui/data and look at every one.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "support/committed_picture.h"
#include "ui/gallery/filter_screens.h"

namespace vornacle::ui {
namespace {

TEST(FilterPicture, EveryFilterScreenMatchesItsCommittedImage) {
  const gallery::Fixture fixture;
  test::expect_committed_screens(gallery::filter_screen_names(), [&](std::string_view screen, bool dark) {
    return gallery::render_filter_screen(screen, dark, fixture);
  });
}

}  // namespace
}  // namespace vornacle::ui

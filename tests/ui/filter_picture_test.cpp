// Pictures of the filters, drawn through the real render of the main view and compared with the
// committed images: the palette open with suggestions of every kind, typed into, a chip being edited
// (with nothing and with a value typed), and results narrowed by two chips. After an intended change
// of the drawing, remake them with `vornacle_ui_gallery <folder>`, copy the filter-*.png files into
// tests/ui/data and look at every one.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "support/picture_diff.h"
#include "ui/gallery/filter_screens.h"

namespace vornacle::ui {
namespace {

TEST(FilterPicture, EveryFilterScreenMatchesItsCommittedImage) {
  const gallery::Fixture fixture;
  for (const std::string_view screen : gallery::filter_screen_names()) {
    for (const bool dark : {false, true}) {
      const std::string name = std::string(screen) + (dark ? "-dark.png" : "-light.png");
      const QString path = QString::fromUtf8(VORNACLE_UI_TEST_DATA) + "/" + QString::fromStdString(name);
      const QImage got = gallery::render_filter_screen(screen, dark, fixture);
      ASSERT_EQ(got.width(), 1200);
      ASSERT_EQ(got.height(), 800);
      const QImage expected(path);
      const double share = expected.isNull() ? 1.0 : test::differing_share(got, expected);
      if (share > 0.002) got.save(path + ".actual.png");
      EXPECT_LE(share, 0.002) << name
                              << ": the drawing changed; the new picture is saved beside it as .actual.png";
    }
  }
}

}  // namespace
}  // namespace vornacle::ui

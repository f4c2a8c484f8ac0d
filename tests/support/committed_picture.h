#pragma once
// Comparing a screen drawn by the window's tests with its committed picture in tests/ui/data. A picture
// that differs is saved beside the committed one as "{name}.actual.png", so that an intended change can
// be looked at and copied over.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "support/picture_diff.h"

namespace vornacle::ui::test {

// At most this share of the pixels may differ from the committed picture.
inline constexpr double MAX_DIFFERING_SHARE = 0.002;

// Expects `got` to match the committed picture `name` ("results-dark.png").
inline void expect_committed_picture(const QImage& got, const std::string& name) {
  if (QGuiApplication::platformName() == QLatin1String("windows")) {
    // The committed pictures hold FreeType's glyphs (Linux, and the offscreen platform on Windows).
    GTEST_SKIP()
        << "Windows draws text with DirectWrite: the pictures are compared on the offscreen platform";
  }
  const QString path =
      vornacle::test::committed_pictures_folder(VORNACLE_UI_TEST_DATA, "VORNACLE_UI_TEST_DATA") + "/" +
      QString::fromStdString(name);
  const QImage expected(path);
  const double share = expected.isNull() ? 1.0 : vornacle::test::differing_share(got, expected);
  if (share > MAX_DIFFERING_SHARE) got.save(path + ".actual.png");
  EXPECT_LE(share, MAX_DIFFERING_SHARE)
      << name << ": the drawing changed; the new picture is saved beside it as .actual.png";
}

// Compares every screen of `screens`, light and dark, as `render(screen, dark)` draws it at 1200 x 800,
// with its committed picture.
template <class Render>
void expect_committed_screens(const std::vector<std::string_view>& screens, Render render) {
  for (const std::string_view screen : screens) {
    for (const bool dark : {false, true}) {
      const std::string name = std::string(screen) + (dark ? "-dark.png" : "-light.png");
      const QImage got = render(screen, dark);
      ASSERT_EQ(got.width(), 1200) << name;
      ASSERT_EQ(got.height(), 800) << name;
      expect_committed_picture(got, name);
    }
  }
}

}  // namespace vornacle::ui::test

#pragma once
// Comparing a screen drawn by the window's tests with its committed picture in tests/ui/data. A picture
// that differs is saved beside the committed one as "{name}.actual.png", so that an intended change can
// be looked at and copied over.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <string>

#include "support/picture_diff.h"

namespace vornacle::ui::test {

// At most this share of the pixels may differ from the committed picture.
inline constexpr double MAX_DIFFERING_SHARE = 0.002;

// Expects `got` to match the committed picture `name` ("results-dark.png").
inline void expect_committed_picture(const QImage& got, const std::string& name) {
  const QString path = QString::fromUtf8(VORNACLE_UI_TEST_DATA) + "/" + QString::fromStdString(name);
  const QImage expected(path);
  const double share = expected.isNull() ? 1.0 : vornacle::test::differing_share(got, expected);
  if (share > MAX_DIFFERING_SHARE) got.save(path + ".actual.png");
  EXPECT_LE(share, MAX_DIFFERING_SHARE)
      << name << ": the drawing changed; the new picture is saved beside it as .actual.png";
}

}  // namespace vornacle::ui::test

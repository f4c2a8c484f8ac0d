#pragma once
// Comparing a screen drawn by the window's tests with its committed picture in tests/ui/data. A picture
// that differs is saved beside the committed one as "{name}.actual.png", so that an intended change can
// be looked at and copied over.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <array>
#include <optional>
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

// The screens that this system does not draw as Linux does, each with the reason; their committed
// pictures are not compared here.
struct NotComparedHere {
  std::string_view screen;
  std::string_view reason;
};
#ifdef _WIN32
inline constexpr std::array NOT_COMPARED_HERE{
    // The stand-ins for what the desktop draws itself are painted with Qt's widget and painter text,
    // which Qt lays out on Windows with its Windows font engine: the same glyphs, spaced differently
    // by fractions of a pixel, so that a line comes out a few pixels shorter. The window's own text
    // keeps the same spacing on both systems.
    NotComparedHere{"tray-menu",
                    "the tray menu's text is Qt's widget text, which Qt spaces differently on Windows"},
    NotComparedHere{"tray-notification",
                    "the notification's text is Qt's painter text, which Qt spaces differently on Windows"},
    // The fixture's drives are POSIX mount points ("/", "/media/dev/BACKUP"), under which no Windows
    // path lies: the palette offers no drive to highlight and shows its top instead.
    NotComparedHere{"filter-palette",
                    "the fixture's drives are POSIX mount points, which hold none of its items on Windows"},
};
#else
inline constexpr std::array<NotComparedHere, 0> NOT_COMPARED_HERE{};
#endif

inline std::optional<std::string_view> not_compared_here(std::string_view screen) {
  for (const NotComparedHere& row : NOT_COMPARED_HERE) {
    if (row.screen == screen) return row.reason;
  }
  return std::nullopt;
}

// Compares every screen of `screens`, light and dark, as `render(screen, dark)` draws it at 1200 x 800,
// with its committed picture. A screen this system does not draw as Linux does is passed over; once
// the others are compared, the test is marked skipped for it, with the reason.
template <class Render>
void expect_committed_screens(const std::vector<std::string_view>& screens, Render render) {
  std::string passed_over;
  for (const std::string_view screen : screens) {
    if (const auto reason = not_compared_here(screen)) {
      passed_over += (passed_over.empty() ? "" : "; ") + std::string(screen) + ": " + std::string(*reason);
      continue;
    }
    for (const bool dark : {false, true}) {
      const std::string name = std::string(screen) + (dark ? "-dark.png" : "-light.png");
      const QImage got = render(screen, dark);
      ASSERT_EQ(got.width(), 1200) << name;
      ASSERT_EQ(got.height(), 800) << name;
      expect_committed_picture(got, name);
    }
  }
  if (!passed_over.empty()) GTEST_SKIP() << "not compared here (the other screens were): " << passed_over;
}

}  // namespace vornacle::ui::test

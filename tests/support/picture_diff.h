#pragma once
// Comparing a drawn picture with a committed one (the window's picture tests). Header-only: only the
// tests that draw with Qt include it.
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>

namespace vornacle::test {

// The folder of a test program's committed pictures: `built_in` (the source tree's), or where the
// environment variable `variable` says (a Windows build under Wine sees no Unix path, so
// tools/test-windows copies the pictures into its drive C:).
inline QString committed_pictures_folder(const char* built_in, const char* variable) {
  return qEnvironmentVariableIsEmpty(variable) ? QString::fromUtf8(built_in) : qEnvironmentVariable(variable);
}

// The share of pixels whose colour differs by more than `threshold` in some channel; 1 when the sizes
// differ.
inline double differing_share(const QImage& a, const QImage& b, int threshold = 24) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  if (x.size() != y.size()) return 1.0;
  long bad = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      const int d =
          std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                    std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
      if (d > threshold) ++bad;
    }
  }
  return static_cast<double>(bad) / (static_cast<double>(x.width()) * x.height());
}

}  // namespace vornacle::test

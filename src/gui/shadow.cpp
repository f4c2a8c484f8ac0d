/*
 * Paints box shadows from small blurred images that a cache keeps between calls. paint_shadow
 * derives the shadow's rectangle and radii, shortens a long axis to its corners plus a fixed
 * middle, and looks that source shape up. On a miss, blurred_shape fills the shape and box_blur
 * softens it in place; draw_nine_slice then lays the image over the real size. The image border
 * and the slice positions must both come from shadow_margin, or the cuts miss the corners.
 */
#include "gui/shadow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gui/nine_slice.h"

namespace vornacle::gui {

namespace {

// Three box blurs approximate a Gaussian of deviation `sigma` (in device pixels).
void box_blur(QImage& image, float sigma) {
  if (sigma <= 0.0f) return;
  const int passes = 3;
  // A box needs an odd width to be centred on a pixel, so the passes are shared between two odd
  // widths around the ideal. With sigma 4 the ideal is sqrt(65), about 8.06, so wl is 7 and wu 9;
  // mideal is 1.5, m rounds to 2, and the radii are 3, 3 and 4.
  const float ideal = std::sqrt((12 * sigma * sigma / passes) + 1);
  int wl = static_cast<int>(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const float mideal =
      (12 * sigma * sigma - passes * wl * wl - 4 * passes * wl - 3 * passes) / (-4.0f * wl - 4);
  const int m = static_cast<int>(std::round(mideal));
  const int w = image.width(), h = image.height();
  std::vector<std::uint32_t> tmp(static_cast<std::size_t>(std::max(w, h)));
  auto blur_line = [&tmp](std::uint32_t* px, int n, int stride, int r) {
    if (r <= 0) return;
    std::uint32_t acc[4] = {0, 0, 0, 0};
    auto at = [&](int i) -> std::uint32_t {
      if (i < 0 || i >= n) return 0;
      return px[static_cast<std::ptrdiff_t>(i) * stride];
    };
    // Sums the window around pixel 0. Each later step adds the pixel entering and drops the one
    // leaving, so the cost per pixel does not grow with r. Pixels off the line count as
    // transparent.
    for (int i = -r; i <= r; ++i) {
      const std::uint32_t v = at(i);
      for (int ch = 0; ch < 4; ++ch) acc[ch] += (v >> (8 * ch)) & 0xff;
    }
    const std::uint32_t div = static_cast<std::uint32_t>(2 * r + 1);
    for (int i = 0; i < n; ++i) {
      std::uint32_t out = 0;
      for (int ch = 0; ch < 4; ++ch) out |= ((acc[ch] + div / 2) / div) << (8 * ch);
      // Held in tmp because at(i - r) still has to read unblurred pixels behind the current one.
      tmp[static_cast<std::size_t>(i)] = out;
      const std::uint32_t add = at(i + r + 1), sub = at(i - r);
      for (int ch = 0; ch < 4; ++ch) acc[ch] += ((add >> (8 * ch)) & 0xff) - ((sub >> (8 * ch)) & 0xff);
    }
    for (int i = 0; i < n; ++i)
      px[static_cast<std::ptrdiff_t>(i) * stride] = tmp[static_cast<std::size_t>(i)];
  };
  auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
  const int stride = static_cast<int>(image.bytesPerLine() / 4);
  for (int pass = 0; pass < passes; ++pass) {
    const int r = ((pass < m ? wl : wu) - 1) / 2;
    for (int y = 0; y < h; ++y) blur_line(bits + static_cast<std::ptrdiff_t>(y) * stride, w, 1, r);
    for (int x = 0; x < w; ++x) blur_line(bits + x, h, stride, r);
  }
}

}  // namespace

float shadow_margin(float blur) {
  // Three deviations of blur / 2 each, plus a pixel of slack: blur 8 gives 13.
  return std::ceil(blur * 1.5f) + 1;
}

QImage blurred_shape(Size size, const Corners<float>& radii, float blur, const Hsla& colour, qreal dpr) {
  const float margin = shadow_margin(blur);
  const int w = static_cast<int>(std::ceil((size.width + 2 * margin) * dpr));
  const int h = static_cast<int>(std::ceil((size.height + 2 * margin) * dpr));
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter ip(&img);
    ip.setRenderHint(QPainter::Antialiasing);
    ip.scale(dpr, dpr);
    ip.fillPath(rounded_path({margin, margin, size.width, size.height}, radii), qcolour(colour));
  }
  // A CSS blur radius b blurs like a Gaussian of deviation b / 2.
  box_blur(img, static_cast<float>(blur / 2 * dpr));
  // Set after painting: the painter is already scaled by dpr, and a ratio on the image would scale
  // the shape twice.
  img.setDevicePixelRatio(dpr);
  return img;
}

void paint_shadow(QPainter& p, const Rect& box, const Corners<float>& radii, const BoxShadow& s,
                  PaintCache& cache, const QRectF* covering) {
  const Rect shape{box.x - s.spread + s.offset.x, box.y - s.spread + s.offset.y, box.width + 2 * s.spread,
                   box.height + 2 * s.spread};
  if (shape.width <= 0 || shape.height <= 0 || s.colour.a <= 0) return;
  const Corners<float> r = fit_radii(
      shape, {std::max(0.0f, radii.top_left + s.spread), std::max(0.0f, radii.top_right + s.spread),
              std::max(0.0f, radii.bottom_right + s.spread), std::max(0.0f, radii.bottom_left + s.spread)});
  const qreal dpr = device_ratio(p);
  // How far the blur reaches on either side of an edge, in whole logical pixels.
  const float margin = shadow_margin(s.blur);
  const float left = std::ceil(std::max(r.top_left, r.bottom_left)) + margin;
  const float right = std::ceil(std::max(r.top_right, r.bottom_right)) + margin;
  const float top = std::ceil(std::max(r.top_left, r.top_right)) + margin;
  const float bottom = std::ceil(std::max(r.bottom_left, r.bottom_right)) + margin;
  // The unchanging middle is kept long enough to be laid down in a few tiles.
  const float middle = kNineSliceMiddle;
  const bool cut_x = shape.width > left + right + middle;
  const bool cut_y = shape.height > top + bottom + middle;
  const float source_w = cut_x ? left + right + middle : shape.width;
  const float source_h = cut_y ? top + bottom + middle : shape.height;
  PaintKey key;
  key.add(std::uint64_t{1});
  // The source size goes in, not the element's, so cut shapes of different lengths share an image.
  // Position is left out since it does not alter the pixels.
  for (float f : {source_w, source_h, r.top_left, r.top_right, r.bottom_right, r.bottom_left, s.blur,
                  s.colour.h, s.colour.s, s.colour.l, s.colour.a, static_cast<float>(dpr)}) {
    key.add(f);
  }
  const QImage* image = cache.find(key.h);
  if (image == nullptr) {
    image = &cache.insert(key.h, blurred_shape({source_w, source_h}, r, s.blur, s.colour, dpr));
  }
  // The image has its own border outside the shape, so each cut lies one more margin in. With blur
  // 8 and left radii of 6, left is 6 + 13 = 19 and the cut falls at 32.
  const NineSlice cut{cut_x, cut_y, left + margin, right + margin, top + margin, bottom + margin};
  draw_nine_slice(p, *image, {shape.x - margin, shape.y - margin}, cut,
                  {shape.width + 2 * margin, shape.height + 2 * margin}, qcolour(s.colour), covering);
}

}  // namespace vornacle::gui

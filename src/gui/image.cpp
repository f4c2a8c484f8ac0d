/*
 * Turns PNG bytes into pixels in two forms, a shared QImage held by an Image and a tightly packed
 * RGBA byte array, and looks up assets built into the program as Qt resources. The two decoders
 * work separately and report bytes they cannot decode with an empty result. The lookup hands out a
 * view of the resource data and copies nothing.
 */
#include "gui/image.h"

#include <QResource>
#include <QString>

namespace vornacle::gui {

std::shared_ptr<const Image> Image::from_png(std::span<const std::byte> bytes) {
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                          "PNG")) {
    return nullptr;
  }
  return std::make_shared<const Image>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

std::optional<RgbaPixels> decode_png_rgba(std::span<const std::byte> bytes) {
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                          "PNG")) {
    return std::nullopt;
  }
  // This format fixes the order of the bytes in memory to R, G, B, A on every platform, with
  // colours not premultiplied by alpha.
  image = image.convertToFormat(QImage::Format_RGBA8888);
  RgbaPixels out;
  out.width = image.width();
  out.height = image.height();
  out.bytes.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  for (int y = 0; y < out.height; ++y) {
    // Asking for each scanline keeps the packed output independent of the image's own stride.
    const uchar* row = image.constScanLine(y);
    std::copy(row, row + out.width * 4, out.bytes.begin() + static_cast<std::ptrdiff_t>(y) * out.width * 4);
  }
  return out;
}

std::span<const std::byte> embedded_asset(std::string_view name) {
  const QResource resource(QStringLiteral(":/vornacle/") +
                           QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  // The assets are stored uncompressed, so the data points straight into the executable.
  if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) return {};
  return {reinterpret_cast<const std::byte*>(resource.data()), static_cast<std::size_t>(resource.size())};
}

}  // namespace vornacle::gui

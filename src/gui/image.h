#pragma once
// An image decoded once and shared by every element that shows it.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vornacle::gui {

class Image {
 public:
  explicit Image(QImage image) : image_(std::move(image)) {}

  // Decodes PNG bytes; nothing when they are not a PNG image.
  [[nodiscard]] static std::shared_ptr<const Image> from_png(std::span<const std::byte> bytes);

  [[nodiscard]] const QImage& image() const { return image_; }
  [[nodiscard]] int width() const { return image_.width(); }
  [[nodiscard]] int height() const { return image_.height(); }

 private:
  QImage image_;
};

// RGBA pixels (8 bits per channel, rows top to bottom) of a decoded PNG, for the tray.
struct RgbaPixels {
  std::vector<std::uint8_t> bytes;
  int width = 0;
  int height = 0;
};
[[nodiscard]] std::optional<RgbaPixels> decode_png_rgba(std::span<const std::byte> bytes);

// The bytes of an embedded asset ("logo.png", "tray.png", "fonts/Geist-Regular.ttf"), pointing into the
// executable; empty when there is no such asset.
[[nodiscard]] std::span<const std::byte> embedded_asset(std::string_view name);

}  // namespace vornacle::gui

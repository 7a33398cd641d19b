#pragma once
// JPEG and PNG decoding into a plain pixel buffer. Windows turn it into a QImage at their edge
// (QImage(data, width, height, QImage::Format_ARGB32) over the pixels shares the layout).
// Damaged or truncated data gives an error result; nothing here exits or throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Pixels row by row from the top, each 0xAARRGGBB (alpha not premultiplied).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Pictures above this many pixels are refused before any pixel memory is taken: far beyond any
// swatch, preview or image-fill picture, and a damaged header cannot claim gigabytes.
constexpr int64_t kMaxPicturePixels = int64_t(1) << 26;

struct PictureResult {
  std::optional<Image> image;
  std::string error;  // what went wrong when there is no image
};

PictureResult DecodeJpeg(std::string_view bytes, int64_t maxPixels = kMaxPicturePixels);
PictureResult DecodePng(std::string_view bytes, int64_t maxPixels = kMaxPicturePixels);

// Reads the file (module or native path) and decodes it as a JPEG.
PictureResult LoadJpegFile(std::string_view path, int64_t maxPixels = kMaxPicturePixels);

}  // namespace plat

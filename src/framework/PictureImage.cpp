#include "PictureImage.h"

#include <vector>

QImage PictureImage(plat::Image&& Picture) {
  const int w = Picture.width, h = Picture.height;
  if (w <= 0 || h <= 0 || Picture.pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return {};
  auto* pixels = new std::vector<uint32_t>(std::move(Picture.pixels));
  Picture = plat::Image{};
  // The QImage frees the buffer when its last copy goes.
  return QImage(
      reinterpret_cast<uchar*>(pixels->data()), w, h, static_cast<qsizetype>(w) * 4, QImage::Format_ARGB32,
      [](void* info) { delete static_cast<std::vector<uint32_t>*>(info); }, pixels);
}

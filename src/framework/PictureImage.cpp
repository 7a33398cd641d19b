/*
 * Hands decoded pixel buffers to Qt as QImages; the resource and PictureResult paths both end in
 * the plat::Image overload, which does the wrapping.
 */
#include "PictureImage.h"

#include <vector>

#include "PeFile.h"

QImage PictureImage(plat::Image&& Picture) {
  const int w = Picture.width, h = Picture.height;
  // QImage cannot check the length of a foreign buffer, so a pixel count other than width times
  // height is refused here.
  if (w <= 0 || h <= 0 || Picture.pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return {};
  // On the heap the pixels outlive this call.
  auto* pixels = new std::vector<uint32_t>(std::move(Picture.pixels));
  Picture = plat::Image{};
  // The QImage frees the buffer when its last copy goes.
  return QImage(
      reinterpret_cast<uchar*>(pixels->data()), w, h, static_cast<qsizetype>(w) * 4, QImage::Format_ARGB32,
      [](void* info) { delete static_cast<std::vector<uint32_t>*>(info); }, pixels);
}

QImage PictureImage(plat::PictureResult&& Picture) {
  if (!Picture.image) return {};
  return PictureImage(std::move(*Picture.image));
}

QImage ResourcePngImage(const plat::PeFile& Lib, std::string_view Name) {
  const std::optional<std::string> bytes = Lib.RawData(Name);
  if (!bytes) return {};
  return PictureImage(plat::DecodePng(*bytes));
}

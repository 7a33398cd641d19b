#include "PictureImage.h"

#include "PeFile.h"

QImage PictureImage(const plat::PictureResult& Picture) {
  if (!Picture.image || Picture.image->width <= 0 || Picture.image->height <= 0) return {};
  const plat::Image& img = *Picture.image;
  // The pixels are 0xAARRGGBB words, the layout of ARGB32; copy() detaches from the buffer.
  return QImage(reinterpret_cast<const uchar*>(img.pixels.data()), img.width, img.height, QImage::Format_ARGB32)
      .copy();
}

QImage ResourcePngImage(const plat::PeFile& Lib, std::string_view Name) {
  const std::optional<std::string> bytes = Lib.RawData(Name);
  if (!bytes) return {};
  return PictureImage(plat::DecodePng(*bytes));
}

#pragma once
// Decoded pictures at the window edge: a plat::Image as a QImage the windows can draw.

#include <QImage>

#include <string_view>

#include "Picture.h"

namespace plat {
class PeFile;
}

// The picture as a QImage in Format_ARGB32 (the pixels are 0xAARRGGBB words). The pixels are taken
// over, not copied, so a large photograph is held once; a null image when there is none.
QImage PictureImage(plat::Image&& Picture);
QImage PictureImage(plat::PictureResult&& Picture);
// The PNG raw-data resource of that name in the library; a null image when it is missing or damaged.
QImage ResourcePngImage(const plat::PeFile& Lib, std::string_view Name);

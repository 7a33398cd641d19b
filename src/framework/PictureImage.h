#pragma once
// Decoded pictures at the window edge: a plat::Image as a QImage the windows can draw.

#include <QImage>

#include <string_view>

#include "Picture.h"

namespace plat {
class PeFile;
}

// The decoded picture as an ARGB32 image that owns its pixels; a null image when there is none.
QImage PictureImage(const plat::PictureResult& Picture);
// The PNG raw-data resource of that name in the library; a null image when it is missing or damaged.
QImage ResourcePngImage(const plat::PeFile& Lib, std::string_view Name);

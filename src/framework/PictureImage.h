#pragma once
// A decoded picture at the window edge: the platform's pixel buffer as a QImage.

#include <QImage>

#include "Picture.h"

// The picture as a QImage in Format_ARGB32. The pixels are taken over, not copied, so a large
// photograph is held once.
QImage PictureImage(plat::Image&& Picture);

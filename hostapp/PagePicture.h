#pragma once
// The page of a drawing as a picture: what `png` of a runner script writes.

#include <QImage>

#include "Document.h"

namespace hostapp {

// Sides longer than this are no picture anyone opens; a page that big gives none.
inline constexpr int kMaxPicturePixels = 16000;

// The active page drawn at the given resolution, white where nothing is drawn, clipped to the page as
// it prints. Null when a side would be longer than kMaxPicturePixels.
QImage RenderPage(const hostsim::Document& doc, double pixelsPerPoint);

}  // namespace hostapp

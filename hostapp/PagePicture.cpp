/*
 * Draws a document's page into an image through the shared document painter, without the desk,
 * frame and selection marks of the view.
 */
#include "PagePicture.h"

#include <QPainter>
#include <cmath>

#include "DocumentPainter.h"

namespace hostapp {

QImage RenderPage(const hostsim::Document& doc, double pixelsPerPoint) {
  const hostsim::Rect page = PageRect(doc);
  const double w = std::ceil(page.Width() * pixelsPerPoint), h = std::ceil(page.Height() * pixelsPerPoint);
  // The test is negated so that a NaN size fails it as well and gives the null image.
  if (!(w >= 1 && h >= 1 && w <= kMaxPicturePixels && h <= kMaxPicturePixels)) return {};
  QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setClipRect(image.rect());
  // Puts the page's top-left corner at pixel (0, 0) with y turned downward.
  PaintDocument(painter, doc,
                QTransform(pixelsPerPoint, 0, 0, -pixelsPerPoint, -page.left * pixelsPerPoint, page.top * pixelsPerPoint));
  return image;
}

}  // namespace hostapp

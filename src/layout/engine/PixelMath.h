#pragma once
// Document lengths as canvas pixels, for the windows that draw stones (the preview, the image fill).

#include <QRect>

#include <algorithm>
#include <cmath>

// A stone is drawn at least this many pixels wide.
inline constexpr int kMinStonePixels = 2;
// Far beyond any canvas, well inside int, so that sums of pixels cannot overflow either.
inline constexpr double kPixelLimit = 16777216.0;

// The pixel of a value computed in doubles: cut toward zero, then clamped, so that positions far off
// the picture stay off it and never overflow the conversion.
inline int ToPixel(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -kPixelLimit, kPixelLimit));
}

// The rectangle (x1, y1) to (x2, y2) with the right and bottom edges outside, as the drawings were
// designed; QPainter strokes one pixel beyond its rectangle.
inline QRect EdgeRect(int x1, int y1, int x2, int y2) {
  const QRect r(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
  return QRect(r.left(), r.top(), std::max(r.width() - 2, 0), std::max(r.height() - 2, 0));
}

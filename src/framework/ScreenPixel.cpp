/*
 * Reads the colour of one desktop pixel. Both public readers go through one replaceable function;
 * while that is empty, the platform path grabs a 1 by 1 pixmap from the screen that holds the
 * point.
 */
#include "ScreenPixel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace {

std::optional<QRgb> PlatformPixel(QPoint global) {
  const QString platform = QGuiApplication::platformName();
  // These platforms give no desktop to read (offscreen: none; Wayland: not to clients), only black.
  if (platform == "offscreen" || platform == "minimal" || platform.startsWith("wayland")) return std::nullopt;
  QScreen* screen = QGuiApplication::screenAt(global);
  if (!screen) return std::nullopt;
  // The grab takes coordinates relative to its screen: where the screen's left edge is at 1920,
  // global x 2000 becomes 80.
  const QPoint local = global - screen->geometry().topLeft();
  const QPixmap grab = screen->grabWindow(0, local.x(), local.y(), 1, 1);
  if (grab.isNull()) return std::nullopt;
  const QImage image = grab.toImage();
  if (image.isNull() || image.width() < 1 || image.height() < 1) return std::nullopt;
  // The alpha byte is forced to opaque, so 0x00123456 is returned as 0xFF123456.
  return image.pixel(0, 0) | 0xFF000000u;
}

TScreenPixelReader& Reader() {
  static TScreenPixelReader reader;
  return reader;
}

}  // namespace

std::optional<QRgb> ReadScreenPixel(QPoint Global) {
  if (Reader()) return Reader()(Global);
  return PlatformPixel(Global);
}

std::optional<QRgb> ReadScreenPixelUnderCursor() { return ReadScreenPixel(QCursor::pos()); }

TScreenPixelReader SetScreenPixelReader(TScreenPixelReader NewReader) {
  TScreenPixelReader previous = std::move(Reader());
  Reader() = std::move(NewReader);
  return previous;
}

#pragma once
// Reading the colour of a screen pixel, for the colour pickers.
//
// Not every platform lets a program read the screen: the offscreen platform has no desktop, and
// Wayland keeps other windows' pixels from a client. There the reader gives nothing, and the pickers
// tell the user instead of taking a colour. Tests replace the reader.

#include <QPoint>
#include <QRgb>

#include <functional>
#include <optional>

using TScreenPixelReader = std::function<std::optional<QRgb>(QPoint Global)>;

// The colour of the desktop pixel at a global position, or nothing where the screen cannot be read.
std::optional<QRgb> ReadScreenPixel(QPoint Global);
// The colour under the mouse cursor.
std::optional<QRgb> ReadScreenPixelUnderCursor();

// Replaces the reader (an empty function brings back the platform's); returns the previous one.
TScreenPixelReader SetScreenPixelReader(TScreenPixelReader Reader);

// Outline files come from the user's folder: whatever the reader accepts is one subpath of 3k + 1
// points that the drawing turns into at most k + 1 anchors, and writing it back gives the same bytes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ByteOrder.h"
#include "GM2ShapeOutline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto outline = ReadShapeOutline(bytes);
  if (!outline) return 0;
  const std::size_t n = outline->Points.size();
  if (n < 4 || (n - 1) % 3 != 0 || bytes.size() != 8 + 8 * n) std::abort();
  const auto points = OutlinePoints(*outline, 10, -5, 2);
  if (points.empty() || points.size() > (n - 1) / 3 + 1) std::abort();
  for (const TOutlinePoint& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.lx) || !std::isfinite(p.ry)) std::abort();
  std::string again;
  plat::AppendInt32LE(again, 1);
  plat::AppendInt32LE(again, static_cast<int32_t>(n));
  for (auto [x, y] : outline->Points) {
    plat::AppendInt32LE(again, x);
    plat::AppendInt32LE(again, y);
  }
  if (again != bytes) std::abort();
  return 0;
}

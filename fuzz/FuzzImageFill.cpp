// A picture from any file, under any settings of the image-fill window: the first bytes choose the
// settings and the chooser, the rest is the picture (a JPEG, or else raw pixels). Every conversion
// gives one stone per node, inside the frame, each a chosen stone or a dot of the pixel's colour.
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "GM2FBMPForm.h"
#include "Picture.h"
#include "PictureImage.h"

namespace {
constexpr size_t kSettingsBytes = 12;
constexpr int64_t kFuzzMaxPixels = 1 << 16;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kSettingsBytes) return 0;
  TImageFillParams p;
  p.Method = data[0] % 4 - 1;  // -1: a list with nothing selected
  p.StoneMode = data[1] % 3 - 1;
  p.Invert = data[2] & 1;
  p.UseTransparentColor = data[2] & 2;
  const bool dots = data[2] & 4;
  p.Tolerance = data[3];
  p.TransparentColor = data[4] | data[5] << 8 | data[6] << 16;
  // Frames up to 256 mm and steps from 1 mm keep a run small.
  p.TrueWidth = 0.5 + data[7];
  p.TrueHeight = 0.5 + data[8];
  p.dx = data[9] / 16.0;
  p.dy = data[10] / 16.0;
  TFilterStones stones;
  for (int i = 0; i <= data[11] % 8; ++i) {
    const double r = 0.5 + ((data[11] >> 3) + i) / 8.0;
    stones.Stone.push_back({100 + i, 2 * r, r, static_cast<int32_t>((data[4] * 31 + i * 97) & 0xFFFFFF)});
  }
  stones.Count = static_cast<int32_t>(stones.Stone.size());

  const std::string_view rest(reinterpret_cast<const char*>(data) + kSettingsBytes, size - kSettingsBytes);
  QImage picture;
  plat::PictureResult decoded = plat::DecodeJpeg(rest, kFuzzMaxPixels);
  if (decoded.image) {
    picture = PictureImage(std::move(*decoded.image));
  } else if (rest.size() >= 4) {
    const int w = 1 + static_cast<unsigned char>(rest[0]) % 32;
    const int h = 1 + static_cast<int>((rest.size() - 1) / 3 / static_cast<size_t>(w)) % 32;
    picture = QImage(w, h, QImage::Format_RGB32);
    for (int i = 0; i < w * h; ++i) {
      const size_t at = 1 + static_cast<size_t>(i) * 3 % (rest.size() - 3);
      picture.setPixel(i % w, i / w, qRgb(rest[at], rest[at + 1], rest[at + 2]));
    }
  }
  if (picture.isNull()) return 0;

  TAllStonesToDraw result;
  const TImageFillStatus status = ConvertImageToStones(picture, p, stones, dots, result);
  const TImageFillLattice lattice = ImageFillLattice(p, stones.Stone.back().R);
  if (status != lattice.Status) std::abort();
  if (status != TImageFillStatus::Done) return 0;
  if (result.count != lattice.Nodes || result.Stone.size() != static_cast<size_t>(result.count)) std::abort();
  for (const TOneStoneToDraw& s : result.Stone) {
    if (!(s.x >= 0 && s.x < p.TrueWidth && s.y >= 0 && s.y < p.TrueHeight)) std::abort();
    const bool dot = dots && p.StoneMode == kImageFillColours;
    if (dot ? s.ID != 100 : s.ID < 100 || s.ID >= 100 + stones.Count) std::abort();
  }
  QImage canvas(64, 48, QImage::Format_RGB32);
  DrawImageFillResult(canvas, &picture, p.TrueWidth, p.TrueHeight, result, stones.Stone.back().R);
  return 0;
}

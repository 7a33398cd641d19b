// JPEG and PNG decoding of arbitrary bytes: an error result or a picture of the size it claims.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Picture.h"

namespace {
// Small enough that a damaged header claiming a large picture keeps each run short.
constexpr int64_t kFuzzMaxPixels = 1 << 20;

void Check(const plat::PictureResult& r) {
  if (!r.image) return;
  if (r.image->width <= 0 || r.image->height <= 0 ||
      r.image->pixels.size() != size_t(r.image->width) * size_t(r.image->height))
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(plat::DecodeJpeg(bytes, kFuzzMaxPixels));
  Check(plat::DecodePng(bytes, kFuzzMaxPixels));
  return 0;
}

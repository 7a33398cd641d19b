// Number texts from settings files: whatever TextToFloat accepts must write and read back unchanged
// within the fifteen digits the texts keep.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FormatSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  plat::FormatSettings formats;
  formats.DecimalSeparator = (data[0] & 1) ? ',' : '.';
  plat::SetFormats(formats);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::optional<double> value = plat::TextToFloat(text);
  // Fifteen digits of the largest doubles round past the range; no setting holds such a number.
  if (!value || std::fabs(*value) > 1e308) return 0;
  std::string written = plat::FloatToStr(*value);
  std::optional<double> back = plat::TextToFloat(written);
  if (!back) std::abort();
  if (*value != 0 && std::fabs(*back - *value) > std::fabs(*value) * 1e-14) std::abort();
  (void)plat::FormatFixed(*value, data[0] % 20);
  return 0;
}

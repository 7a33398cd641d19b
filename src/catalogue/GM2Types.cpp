#include "GM2Types.h"

#include <climits>
#include <cmath>

#include "CodePage.h"

std::string ShortText(std::string_view utf8) {
  std::string ansi = plat::Utf8ToAnsi(utf8);
  if (ansi.size() > 255) ansi.resize(255);
  return plat::AnsiToUtf8(ansi);
}

int64_t DiameterToThousandths(double D) {
  return static_cast<int64_t>(std::nearbyint(D * 1000.0));
}

int64_t PriceToHundredths(double Price) {
  // The thousandths are a whole number, so a tie at hundredths is exactly .5 after the division.
  return static_cast<int64_t>(std::nearbyint(std::nearbyint(Price * 1000.0) / 10.0));
}

namespace {
// Doubles beyond this never reach the conversions above, whose results would be undefined.
constexpr double kLimit = 1e15;
bool InInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
}  // namespace

bool IsStorableDiameter(double D) {
  return std::isfinite(D) && std::fabs(D) < kLimit && InInt32(DiameterToThousandths(D));
}

bool IsStorablePrice(double Price) {
  return std::isfinite(Price) && std::fabs(Price) < kLimit && InInt32(PriceToHundredths(Price));
}

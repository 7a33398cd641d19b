#include "FillOverlaps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Cells are this much wider than the largest sum of radii, so that rounding in the cell arithmetic
// can never put two overlapping stones more than one cell apart.
constexpr double kCellMargin = 1.001;
// Cell numbers are clamped to this range (clamping keeps neighbours neighbours) and packed in 64 bits.
constexpr double kMaxCell = 2147483000.0;

int64_t CellOf(double v, double cell) {
  const double q = v / cell;
  if (std::isnan(q)) return 0;
  return static_cast<int64_t>(std::floor(std::clamp(q, -kMaxCell, kMaxCell)));
}

uint64_t CellKey(int64_t cx, int64_t cy) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

}  // namespace

void RemoveOverlappingStones(const std::vector<TOneStoneToDraw*>& Order) {
  double maxR = 0;
  for (const TOneStoneToDraw* s : Order)
    if (s->Enable && s->R > maxR) maxR = s->R;
  // Radii of zero or less can never overlap: the distance would have to be negative.
  if (!(maxR > 0)) return;
  const double cell = 2 * maxR * kCellMargin;

  const size_t n = Order.size();
  std::vector<int64_t> cx(n), cy(n);
  std::vector<std::pair<uint64_t, uint32_t>> grid;
  grid.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (!Order[i]->Enable) continue;
    cx[i] = CellOf(Order[i]->x, cell);
    cy[i] = CellOf(Order[i]->y, cell);
    grid.emplace_back(CellKey(cx[i], cy[i]), static_cast<uint32_t>(i));
  }
  std::sort(grid.begin(), grid.end());

  for (size_t i = 0; i < n; ++i) {
    TOneStoneToDraw& s = *Order[i];
    if (!s.Enable) continue;
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) {
        const uint64_t key = CellKey(cx[i] + dx, cy[i] + dy);
        auto it = std::lower_bound(grid.begin(), grid.end(), std::pair<uint64_t, uint32_t>{key, 0});
        for (; it != grid.end() && it->first == key; ++it) {
          if (it->second == i) continue;
          TOneStoneToDraw& t = *Order[it->second];
          if (t.Enable && ShapePointDistance(false, s.x, s.y, t.x, t.y) < s.R + t.R) t.Enable = false;
        }
      }
    }
  }
}

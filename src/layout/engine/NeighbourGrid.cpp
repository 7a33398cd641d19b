#include "NeighbourGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Cells are this much wider than the reach, so that rounding in the cell arithmetic can never put two
// points closer than the reach more than one cell apart.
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

TNeighbourGrid::TNeighbourGrid(const std::vector<TGridPoint>& Points, double Reach) {
  const double cell = Reach * kCellMargin;
  const std::size_t n = Points.size();
  cx_.resize(n);
  cy_.resize(n);
  grid_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    cx_[i] = CellOf(Points[i].x, cell);
    cy_[i] = CellOf(Points[i].y, cell);
    if (Points[i].In) grid_.emplace_back(CellKey(cx_[i], cy_[i]), static_cast<uint32_t>(i));
  }
  std::sort(grid_.begin(), grid_.end());
}

std::pair<std::vector<TNeighbourGrid::Entry>::const_iterator, std::vector<TNeighbourGrid::Entry>::const_iterator>
TNeighbourGrid::Cell(int64_t cx, int64_t cy) const {
  const uint64_t key = CellKey(cx, cy);
  return {std::lower_bound(grid_.begin(), grid_.end(), Entry{key, 0}),
          std::upper_bound(grid_.begin(), grid_.end(), Entry{key, UINT32_MAX})};
}

#include "NeighbourGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Cells are this much wider than the reach, so that rounding in the cell arithmetic can never put two
// points closer than the reach more than one cell apart.
constexpr double kCellMargin = 1.001;
// Cell numbers are clamped to this range (clamping keeps neighbours neighbours) and packed in 64 bits.
constexpr double kMaxCell = 2147483000.0;
// The cells' frame is used as it is while it holds at most this many cells per point (and a few more).
constexpr int64_t kDenseCellsPerPoint = 4;
constexpr int64_t kDenseCellsAtLeast = 64;

int64_t CellOf(double v, double cell) {
  const double q = v / cell;
  if (std::isnan(q)) return 0;
  return static_cast<int64_t>(std::floor(std::clamp(q, -kMaxCell, kMaxCell)));
}

uint64_t CellKey(int64_t cx, int64_t cy) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

// Neighbouring cells differ in their low bits only; the mix spreads them over the whole table.
std::size_t Mix(uint64_t h) {
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::size_t>(h ^ (h >> 31));
}

}  // namespace

TNeighbourGrid::TNeighbourGrid(const std::vector<TGridPoint>& Points, double Reach) {
  const double cell = Reach * kCellMargin;
  const std::size_t n = Points.size();
  cx_.resize(n);
  cy_.resize(n);
  std::size_t taking = 0;
  int64_t lox = 0, hix = -1, loy = 0, hiy = -1;
  for (std::size_t i = 0; i < n; ++i) {
    cx_[i] = CellOf(Points[i].x, cell);
    cy_[i] = CellOf(Points[i].y, cell);
    if (!Points[i].In) continue;
    if (taking++ == 0) {
      lox = hix = cx_[i];
      loy = hiy = cy_[i];
    } else {
      lox = std::min(lox, cx_[i]), hix = std::max(hix, cx_[i]);
      loy = std::min(loy, cy_[i]), hiy = std::max(hiy, cy_[i]);
    }
  }
  if (taking == 0) return;
  order_.reserve(taking);

  const int64_t columns = hix - lox + 1, rows = hiy - loy + 1;
  dense_ = columns <= kDenseCellsPerPoint * static_cast<int64_t>(taking) + kDenseCellsAtLeast &&
           columns * rows <= kDenseCellsPerPoint * static_cast<int64_t>(taking) + kDenseCellsAtLeast;
  if (dense_) {
    x0_ = lox, y0_ = loy, columns_ = columns, rows_ = rows;
    start_.assign(static_cast<std::size_t>(columns * rows) + 1, 0);
    auto place = [&](std::size_t i) { return static_cast<std::size_t>((cy_[i] - y0_) * columns_ + (cx_[i] - x0_)); };
    for (std::size_t i = 0; i < n; ++i)
      if (Points[i].In) ++start_[place(i) + 1];
    for (std::size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
    order_.resize(taking);
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
      if (Points[i].In) order_[fill[place(i)]++] = static_cast<uint32_t>(i);
    return;
  }

  std::vector<std::pair<uint64_t, uint32_t>> keyed;
  keyed.reserve(taking);
  for (std::size_t i = 0; i < n; ++i)
    if (Points[i].In) keyed.emplace_back(CellKey(cx_[i], cy_[i]), static_cast<uint32_t>(i));
  std::sort(keyed.begin(), keyed.end());
  std::size_t capacity = 16;
  while (capacity < 2 * taking) capacity <<= 1;
  slots_.assign(capacity, Slot{});
  mask_ = capacity - 1;
  for (std::size_t a = 0; a < keyed.size();) {
    std::size_t b = a;
    while (b < keyed.size() && keyed[b].first == keyed[a].first) order_.push_back(keyed[b++].second);
    std::size_t h = Mix(keyed[a].first) & mask_;
    while (slots_[h].end != slots_[h].begin) h = (h + 1) & mask_;
    slots_[h] = {keyed[a].first, static_cast<uint32_t>(a), static_cast<uint32_t>(b)};
    a = b;
  }
}

std::span<const uint32_t> TNeighbourGrid::Cell(int64_t cx, int64_t cy) const {
  if (order_.empty()) return {};
  if (dense_) {
    const int64_t x = cx - x0_, y = cy - y0_;
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return {};
    const std::size_t k = static_cast<std::size_t>(y * columns_ + x);
    return {order_.data() + start_[k], order_.data() + start_[k + 1]};
  }
  const uint64_t key = CellKey(cx, cy);
  for (std::size_t h = Mix(key) & mask_;; h = (h + 1) & mask_) {
    const Slot& s = slots_[h];
    if (s.end == s.begin) return {};
    if (s.key == key) return {order_.data() + s.begin, order_.data() + s.end};
  }
}

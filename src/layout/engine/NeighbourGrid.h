#pragma once
// A uniform grid over points in the plane for finding the points near one point: the one spatial
// hash of the stone tools (the fill's overlap removal, the stencil's bridge check).
//
// Cells are a little wider than Reach, so every point closer than Reach to point i lies in the
// 3 x 3 cells around i's cell; ForEachNear hands out exactly the points of those cells, and the
// caller applies its own distance rule. Building costs a sort of the points; a query costs the
// points in reach plus a binary search per cell.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct TGridPoint {
  double x = 0, y = 0;
  bool In = true;  // false: the point takes no part (never handed out), though it may still ask
};

class TNeighbourGrid {
 public:
  // Reach must be above 0.
  TNeighbourGrid(const std::vector<TGridPoint>& Points, double Reach);

  // Calls Visit(j) for every point j != i that takes part and lies in the cells around point i.
  template <class F>
  void ForEachNear(std::size_t i, F&& Visit) const {
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (auto [it, end] = Cell(cx_[i] + dx, cy_[i] + dy); it != end; ++it)
          if (it->second != i) Visit(static_cast<std::size_t>(it->second));
  }

 private:
  using Entry = std::pair<uint64_t, uint32_t>;  // cell key, point index
  std::pair<std::vector<Entry>::const_iterator, std::vector<Entry>::const_iterator> Cell(int64_t cx, int64_t cy) const;

  std::vector<int64_t> cx_, cy_;
  std::vector<Entry> grid_;
};

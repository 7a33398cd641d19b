#pragma once
// A uniform grid over points in the plane for finding the points near one point: the one spatial
// hash of the stone tools (the fill's overlap removal, the stencil's bridge check, removing close
// stones).
//
// Cells are a little wider than Reach, so every point closer than Reach to point i lies in the
// 3 x 3 cells around i's cell; ForEachNear hands out exactly the points of those cells, and the
// caller applies its own distance rule. Where the occupied cells' frame holds no more than a few
// cells per point (a template: stones side by side) the cells are that frame, filled by a counting
// sort; otherwise the occupied cells are kept in an open-addressed table. Either way building costs
// O(n) (plus a sort of the keys for scattered points) and a cell is found in O(1).

#include <cstddef>
#include <cstdint>
#include <span>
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
        for (const uint32_t j : Cell(cx_[i] + dx, cy_[i] + dy))
          if (j != i) Visit(static_cast<std::size_t>(j));
  }

 private:
  // The points of a cell, in ascending order.
  std::span<const uint32_t> Cell(int64_t cx, int64_t cy) const;

  std::vector<int64_t> cx_, cy_;
  std::vector<uint32_t> order_;  // the taking part points, cell by cell
  // Dense frame: cell (cx, cy) holds order_[start_[k], start_[k + 1]) for k = its place in the frame.
  bool dense_ = false;
  int64_t x0_ = 0, y0_ = 0, columns_ = 0, rows_ = 0;
  std::vector<uint32_t> start_;
  // Scattered: the occupied cells by key, each with its stretch of order_.
  struct Slot {
    uint64_t key = 0;
    uint32_t begin = 0, end = 0;  // end == begin: an empty slot
  };
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

#include "FillLattice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Coordinates start, start + step, ... by repeated addition while below end; at most cap of them.
std::vector<double> LatticeLine(double start, double step, double end, size_t cap) {
  std::vector<double> line;
  for (double v = start; v < end && line.size() <= cap; v += step) line.push_back(v);
  return line;
}

// How many coordinates LatticeLine gives, give or take one.
double LineLength(double start, double step, double end) {
  if (!(start < end)) return 0;
  return std::floor((end - start) / step) + 1;
}

bool Odd(double whole) { return std::fmod(whole, 2.0) != 0; }

// The indices of an increasing line whose values lie in [lo, hi].
std::pair<size_t, size_t> Within(const std::vector<double>& line, double lo, double hi) {
  const auto first = std::lower_bound(line.begin(), line.end(), lo);
  const auto last = std::upper_bound(first, line.end(), hi);
  return {static_cast<size_t>(first - line.begin()), static_cast<size_t>(last - line.begin())};
}

// The subpaths PointInOneShape reads: outlines of at least 4 nodes whose last node is the first.
bool CountsForInside(const TSbpData& sbp) {
  if (!sbp.IsCurve || sbp.NodeCount < 4) return false;
  const TNodeData& first = sbp.Node[0];
  const TNodeData& last = sbp.Node[sbp.NodeCount - 1];
  return first.X == last.X && first.Y == last.Y;
}

// The edge from a to b under the crossing rule at height Py: false when it never counts, else true
// with the threshold beyond which (or from which, when inclusive) a test point's x counts it. The
// rule counts the edge when max(x) < Px, or when min(x) <= Px <= max(x) and its x at Py is below Px.
bool EdgeThreshold(const TNodeData& a, const TNodeData& b, double Py, double& t, bool& inclusive) {
  double Yq, Yq1;
  if (!CrossingEdgeSpans(a, b, Py, Yq, Yq1)) return false;
  const double Xq = a.X, Xq1 = b.X;
  const double lo = std::min(Xq, Xq1), hi = std::max(Xq, Xq1);
  const double xi = (Xq * Yq1 - Xq1 * Yq + (Xq1 - Xq) * Py) / (Yq1 - Yq);
  if (xi < lo) {
    t = lo;  // rounding put the crossing left of the edge: every Px from lo on counts
    inclusive = true;
  } else if (xi < hi) {
    t = xi;
    inclusive = false;
  } else {
    t = hi;  // at or right of the edge's end (or not a number): only points beyond the edge count
    inclusive = false;
  }
  return true;
}

}  // namespace

TLatticeResult MakeFillLattice(TLatticeKind Kind, const TBoundRect& Box, double sx, double sy, TFillLattice& Lattice) {
  Lattice = TFillLattice{};
  Lattice.Vertical = Kind == TLatticeKind::ShiftedColumns;
  Lattice.Box = Box;
  if (!(sx > kMinLatticeStep) || !(sy > kMinLatticeStep)) return TLatticeResult::StepTooSmall;
  // All outlines vanished: no node can lie in the box (and its extremes must not reach the arithmetic).
  if (Box.IsEmpty()) return TLatticeResult::Ok;

  const double x0 = std::trunc(Box.Left / sx) * sx - 2 * sx;
  const double y0 = std::trunc(Box.Bottom / sy) * sy - 2 * sy;
  const double xEnd = Box.Right + 2 * sx;
  const double yEnd = Box.Top + 2 * sy;
  const bool shiftRows = Kind == TLatticeKind::ShiftedRows;
  const bool shiftColumns = Kind == TLatticeKind::ShiftedColumns;

  double columns = LineLength(x0, sx, xEnd);
  if (shiftRows) columns = std::max(columns, LineLength(x0 + sx / 2, sx, xEnd));
  double rows = LineLength(y0, sy, yEnd);
  if (shiftColumns) rows = std::max(rows, LineLength(y0 + sy / 2, sy, yEnd));
  if (columns > 0 && rows > 0 && !(columns * rows <= kMaxLatticeNodes)) return TLatticeResult::TooManyNodes;

  // The estimate is good to one entry; the cap only guards against a line that stops growing.
  const size_t cap = static_cast<size_t>(kMaxLatticeNodes) + 2;
  const std::vector<double> xs = LatticeLine(x0, sx, xEnd, cap);
  const std::vector<double> ys = LatticeLine(y0, sy, yEnd, cap);
  if (xs.size() > cap || ys.size() > cap) return TLatticeResult::TooManyNodes;

  if (shiftColumns) {
    Lattice.Outer = xs;
    Lattice.Inner[0] = ys;
    Lattice.Inner[1] = LatticeLine(y0 + sy / 2, sy, yEnd, cap);
    for (double x : xs) Lattice.InnerOf.push_back(Odd(std::nearbyint(x / sx)) ? 1 : 0);
  } else {
    Lattice.Outer = ys;
    Lattice.Inner[0] = xs;
    if (shiftRows) Lattice.Inner[1] = LatticeLine(x0 + sx / 2, sx, xEnd, cap);
    for (double y : ys) Lattice.InnerOf.push_back(shiftRows && Odd(std::nearbyint(y / sy)) ? 1 : 0);
  }
  if (Lattice.Inner[1].size() > cap) return TLatticeResult::TooManyNodes;
  return TLatticeResult::Ok;
}

void WalkShapeLattice(const TFillLattice& Lattice, const TOneShapeData& Shape,
                      const std::function<void(double x, double y)>& Emit) {
  // Only the outlines that the inside test reads can make a node inside: walk their box alone.
  TBoundRect box = TBoundRect::Empty();
  for (int32_t i = 0; i < Shape.SbpCount; ++i)
    if (CountsForInside(Shape.Sbp[i])) box.Grow(Shape.Sbp[i].BoundBox);
  const double xLo = std::max(box.Left, Lattice.Box.Left), xHi = std::min(box.Right, Lattice.Box.Right);
  const double yLo = std::max(box.Bottom, Lattice.Box.Bottom), yHi = std::min(box.Top, Lattice.Box.Top);
  if (!(xLo <= xHi && yLo <= yHi)) return;

  if (!Lattice.Vertical) {
    const auto [k0, k1] = Within(Lattice.Outer, yLo, yHi);
    const std::span<const double> rows(Lattice.Outer.data() + k0, k1 - k0);
    TShapeRowIndex index(Shape, rows);
    for (size_t k = 0; k < rows.size(); ++k) {
      const std::vector<double>& row = Lattice.Inner[Lattice.InnerOf[k0 + k]];
      const auto [j0, j1] = Within(row, xLo, xHi);
      index.SetRow(k);
      for (size_t j = j0; j < j1; ++j)
        if (index.Inside(row[j])) Emit(row[j], rows[k]);
    }
    return;
  }

  // Columns are walked, but crossings are found per row: answer every node row by row first.
  const auto [c0, c1] = Within(Lattice.Outer, xLo, xHi);
  const size_t columns = c1 - c0;
  std::pair<size_t, size_t> rows[2];
  std::vector<uint8_t> inside[2];
  for (int s = 0; s < 2; ++s) {
    rows[s] = Within(Lattice.Inner[s], yLo, yHi);
    const size_t n = rows[s].second - rows[s].first;
    TShapeRowIndex index(Shape, std::span<const double>(Lattice.Inner[s].data() + rows[s].first, n));
    inside[s].assign(n * columns, 0);
    for (size_t j = 0; j < n; ++j) {
      index.SetRow(j);
      for (size_t c = 0; c < columns; ++c)
        if (Lattice.InnerOf[c0 + c] == s) inside[s][c * n + j] = index.Inside(Lattice.Outer[c0 + c]) ? 1 : 0;
    }
  }
  for (size_t c = 0; c < columns; ++c) {
    const int s = Lattice.InnerOf[c0 + c];
    const size_t n = rows[s].second - rows[s].first;
    for (size_t j = 0; j < n; ++j)
      if (inside[s][c * n + j]) Emit(Lattice.Outer[c0 + c], Lattice.Inner[s][rows[s].first + j]);
  }
}

// --- the row index ----------------------------------------------------------------------------------

TShapeRowIndex::TShapeRowIndex(const TOneShapeData& Shape, std::span<const double> Rows) : rows_(Rows) {
  const size_t rowCount = Rows.size();
  std::vector<std::pair<size_t, size_t>> spans;
  for (int32_t i = 0; i < Shape.SbpCount; ++i) {
    const TSbpData& sbp = Shape.Sbp[i];
    if (!CountsForInside(sbp)) continue;
    Outline o;
    o.sbp = &sbp;
    // An edge can count only on rows between its ends: the nudge moves an end only when the row is on
    // it. File each edge under those rows (a counting sort by row).
    o.rowStart.assign(rowCount + 1, 0);
    spans.resize(static_cast<size_t>(sbp.NodeCount - 1));
    for (int32_t q = 0; q + 1 < sbp.NodeCount; ++q) {
      const double a = sbp.Node[q].Y, b = sbp.Node[q + 1].Y;
      const auto first = std::lower_bound(Rows.begin(), Rows.end(), std::min(a, b));
      const auto last = std::upper_bound(first, Rows.end(), std::max(a, b));
      spans[q] = {static_cast<size_t>(first - Rows.begin()), static_cast<size_t>(last - Rows.begin())};
      for (size_t k = spans[q].first; k < spans[q].second; ++k) ++o.rowStart[k + 1];
    }
    for (size_t k = 0; k < rowCount; ++k) o.rowStart[k + 1] += o.rowStart[k];
    o.edges.resize(o.rowStart[rowCount]);
    std::vector<uint32_t> fill(o.rowStart.begin(), o.rowStart.end() - 1);
    for (int32_t q = 0; q + 1 < sbp.NodeCount; ++q)
      for (size_t k = spans[q].first; k < spans[q].second; ++k) o.edges[fill[k]++] = q;
    outlines_.push_back(std::move(o));
  }
}

void TShapeRowIndex::SetRow(size_t Row) {
  const double Y = rows_[Row];
  lastX_ = -std::numeric_limits<double>::infinity();
  for (Outline& o : outlines_) {
    const TSbpData& sbp = *o.sbp;
    o.passed = 0;
    o.crossings.clear();
    o.onRow = Y >= sbp.BoundBox.Bottom && Y <= sbp.BoundBox.Top;
    if (!o.onRow) continue;
    for (uint32_t e = o.rowStart[Row]; e < o.rowStart[Row + 1]; ++e) {
      const int32_t q = o.edges[e];
      Threshold th{};
      if (EdgeThreshold(sbp.Node[q], sbp.Node[q + 1], Y, th.t, th.inclusive)) o.crossings.push_back(th);
    }
    // Inclusive thresholds first among equals, so the crossings a point passes are always a prefix.
    std::sort(o.crossings.begin(), o.crossings.end(), [](const Threshold& a, const Threshold& b) {
      return a.t < b.t || (a.t == b.t && a.inclusive && !b.inclusive);
    });
  }
}

bool TShapeRowIndex::Inside(double X) {
  if (std::isnan(X)) return false;
  if (X < lastX_)
    for (Outline& o : outlines_) o.passed = 0;
  lastX_ = X;
  bool inside = false;
  for (Outline& o : outlines_) {
    if (!o.onRow || X < o.sbp->BoundBox.Left || X > o.sbp->BoundBox.Right) continue;
    while (o.passed < o.crossings.size()) {
      const Threshold& th = o.crossings[o.passed];
      if (th.inclusive ? !(th.t <= X) : !(th.t < X)) break;
      ++o.passed;
    }
    if (o.passed % 2 == 1) inside = !inside;
  }
  return inside;
}

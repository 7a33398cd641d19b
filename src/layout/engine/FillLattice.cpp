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

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool Odd(double whole) { return std::fmod(whole, 2.0) != 0; }

// The indices of an increasing line whose values lie in [lo, hi].
std::pair<size_t, size_t> Within(const std::vector<double>& line, double lo, double hi) {
  const auto first = std::lower_bound(line.begin(), line.end(), lo);
  const auto last = std::upper_bound(first, line.end(), hi);
  return {static_cast<size_t>(first - line.begin()), static_cast<size_t>(last - line.begin())};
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

// Only the outlines that the inside test reads can make a point inside: nothing outside their box is.
TBoundRect InsideBox(const TOneShapeData& Shape) {
  TBoundRect box = TBoundRect::Empty();
  for (int32_t i = 0; i < Shape.SbpCount; ++i)
    if (CountsForInside(Shape.Sbp[i])) box.Grow(Shape.Sbp[i].BoundBox);
  return box;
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
  const TBoundRect box = InsideBox(Shape);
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

void ForEachPointInside(const TOneShapeData& Shape, std::span<const std::pair<double, double>> Points,
                        const std::function<void(size_t k)>& Emit) {
  const TBoundRect box = InsideBox(Shape);
  if (box.IsEmpty()) return;
  // The rows: the distinct y values within the box, and where each begins in Points.
  const auto byY = [](const std::pair<double, double>& p, double y) { return p.second < y; };
  size_t k = static_cast<size_t>(std::lower_bound(Points.begin(), Points.end(), box.Bottom, byY) - Points.begin());
  std::vector<double> rows;
  std::vector<size_t> rowStart;
  for (; k < Points.size() && Points[k].second <= box.Top; ++k)
    if (rows.empty() || Points[k].second != rows.back()) {
      rows.push_back(Points[k].second);
      rowStart.push_back(k);
    }
  rowStart.push_back(k);
  TShapeRowIndex index(Shape, rows);
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto first = Points.begin() + static_cast<std::ptrdiff_t>(rowStart[r]);
    const auto last = Points.begin() + static_cast<std::ptrdiff_t>(rowStart[r + 1]);
    auto p = std::lower_bound(first, last, box.Left, [](const std::pair<double, double>& q, double x) { return q.first < x; });
    if (p == last || p->first > box.Right) continue;
    index.SetRow(r);
    for (; p != last && p->first <= box.Right; ++p)
      if (index.Inside(p->first)) Emit(static_cast<size_t>(p - Points.begin()));
  }
}

// --- the row index ----------------------------------------------------------------------------------

namespace {

// std::lower_bound (Upper false) or std::upper_bound (Upper true) of v in rows, searched outward
// from the hint: the nodes of an outline follow each other, so the answer is mostly next to the last.
size_t RowBound(std::span<const double> rows, size_t hint, double v, bool Upper) {
  const auto before = [&](size_t i) { return Upper ? !(v < rows[i]) : rows[i] < v; };  // i is left of the answer
  const size_t n = rows.size();
  size_t lo = 0, hi = n;
  if (hint < n && before(hint)) {
    size_t step = 1;
    lo = hint + 1;
    while (lo + step <= n && before(lo + step - 1)) {
      lo += step;
      step *= 2;
    }
    hi = std::min(n, lo + step - 1);
  } else if (hint > 0 && hint <= n && !before(hint - 1)) {
    size_t step = 1;
    hi = hint - 1;
    while (hi >= step && !before(hi - step)) {
      hi -= step;
      step *= 2;
    }
    lo = hi >= step ? hi - step + 1 : 0;
  } else if (hint <= n) {
    return hint;
  }
  const auto first = rows.begin() + static_cast<std::ptrdiff_t>(lo), last = rows.begin() + static_cast<std::ptrdiff_t>(hi);
  return static_cast<size_t>((Upper ? std::upper_bound(first, last, v) : std::lower_bound(first, last, v)) - rows.begin());
}

}  // namespace

TShapeRowIndex::TShapeRowIndex(const TOneShapeData& Shape, std::span<const double> Rows) : rows_(Rows) {
  // An edge can count only on rows between its ends: the nudge moves an end only when the row is on
  // it. Each edge gets the rows from the first at or above its lower end to the last at or below its
  // upper end; both bounds are found per node, and an edge's are those of its two ends.
  struct Read {
    std::vector<Edge> edges;
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    std::vector<uint32_t> first;  // per outline: its first edge; one more at the end
    std::vector<uint32_t> lowest;  // per outline: the first row an edge of it reaches
  } read;
  const size_t rowCount = Rows.size();
  size_t lower = 0, upper = 0;
  for (int32_t i = 0; i < Shape.SbpCount; ++i) {
    const TSbpData& sbp = Shape.Sbp[i];
    if (!CountsForInside(sbp)) continue;
    const int32_t o = static_cast<int32_t>(boxes_.size());
    read.first.push_back(static_cast<uint32_t>(read.edges.size()));
    uint32_t lowest = static_cast<uint32_t>(rowCount);
    size_t lowerA = lower = RowBound(Rows, lower, sbp.Node[0].Y, false);
    size_t upperA = upper = RowBound(Rows, upper, sbp.Node[0].Y, true);
    for (int32_t q = 0; q + 1 < sbp.NodeCount; ++q) {
      lower = RowBound(Rows, lowerA, sbp.Node[q + 1].Y, false);
      upper = RowBound(Rows, upperA, sbp.Node[q + 1].Y, true);
      read.edges.push_back(Edge{sbp.Node[q].X, sbp.Node[q].Y, sbp.Node[q + 1].X, sbp.Node[q + 1].Y, o});
      read.spans.emplace_back(static_cast<uint32_t>(std::min(lowerA, lower)), static_cast<uint32_t>(std::max(upperA, upper)));
      if (read.spans.back().first < read.spans.back().second) lowest = std::min(lowest, read.spans.back().first);
      lowerA = lower;
      upperA = upper;
    }
    read.lowest.push_back(lowest);
    boxes_.push_back(sbp.BoundBox);
  }
  read.first.push_back(static_cast<uint32_t>(read.edges.size()));

  // The outlines from the lowest up, each one's edges together: a row then reads its edges from one
  // stretch of memory.
  const size_t outlines = boxes_.size();
  std::vector<uint32_t> byRow(rowCount + 2, 0), order(outlines);
  for (size_t o = 0; o < outlines; ++o) ++byRow[read.lowest[o] + 1];
  for (size_t k = 0; k <= rowCount; ++k) byRow[k + 1] += byRow[k];
  for (size_t o = 0; o < outlines; ++o) order[byRow[read.lowest[o]]++] = static_cast<uint32_t>(o);
  edges_.reserve(read.edges.size());
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  spans.reserve(read.edges.size());
  rowStart_.assign(rowCount + 1, 0);
  for (const uint32_t o : order)
    for (uint32_t e = read.first[o]; e < read.first[o + 1]; ++e) {
      edges_.push_back(read.edges[e]);
      spans.push_back(read.spans[e]);
      for (auto k = spans.back().first; k < spans.back().second; ++k) ++rowStart_[k + 1];
    }
  for (size_t k = 0; k < rowCount; ++k) rowStart_[k + 1] += rowStart_[k];
  rowEdges_.resize(rowStart_[rowCount]);
  std::vector<uint32_t> fill(rowStart_.begin(), rowStart_.end() - 1);
  for (size_t e = 0; e < edges_.size(); ++e)
    for (auto k = spans[e].first; k < spans[e].second; ++k) rowEdges_[fill[k]++] = static_cast<uint32_t>(e);
}

void TShapeRowIndex::SetRow(size_t Row) {
  const double Y = rows_[Row];
  lastX_ = -std::numeric_limits<double>::infinity();
  passed_ = 0;
  crossings_.clear();
  for (uint32_t k = rowStart_[Row]; k < rowStart_[Row + 1];) {
    // One outline's edges at a time: they are filed together.
    const int32_t o = edges_[rowEdges_[k]].outline;
    const TBoundRect& box = boxes_[o];
    const bool onRow = Y >= box.Bottom && Y <= box.Top && box.Left <= box.Right;
    size_t count = 0;
    for (; k < rowStart_[Row + 1] && edges_[rowEdges_[k]].outline == o; ++k) {
      if (!onRow) continue;
      const Edge& edge = edges_[rowEdges_[k]];
      double t;
      bool inclusive;
      if (!EdgeThreshold(TNodeData{edge.ax, edge.ay}, TNodeData{edge.bx, edge.by}, Y, t, inclusive) || std::isnan(t))
        continue;
      // A point left of the box does not count this outline, so no crossing counts before its left
      // edge; a crossing beyond the right edge could only count for a point outside it.
      if (t < box.Left) t = box.Left, inclusive = true;
      if (t > box.Right || (t == box.Right && !inclusive)) continue;
      crossings_.push_back(inclusive ? t : std::nextafter(t, kInfinity));
      ++count;
    }
    // Past the right edge the outline counts for nothing: an odd count is evened there.
    if (count % 2 == 1 && box.Right < kInfinity) crossings_.push_back(std::nextafter(box.Right, kInfinity));
  }
  std::sort(crossings_.begin(), crossings_.end());
}

bool TShapeRowIndex::Inside(double X) {
  if (std::isnan(X)) return false;
  if (X < lastX_) passed_ = 0;
  lastX_ = X;
  while (passed_ < crossings_.size() && crossings_[passed_] <= X) ++passed_;
  return passed_ % 2 == 1;
}

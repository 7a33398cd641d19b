/*
 * Turns the collected Bezier subpaths into polylines and answers geometric questions about them.
 * FlattenShapes truncates each subpath to a fixed-point grid, subdivides its curves through one
 * shared point buffer, then rebuilds boxes and lengths and marks holes. The point-in-shape and
 * nearest-point queries read the Node arrays and boxes this leaves behind. Buffer, settings and
 * collection are unguarded globals, so flattening must not overlap with queries on another thread.
 * The vector and line helpers work on their arguments alone.
 */
#include "ShapeGeometry.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "BoxTree.h"

TShapeData CollectedShapes;
// Scratch space for one subpath at a time. Its valid length is FlattenPointCount, not size(),
// because entries of a longer earlier subpath stay behind for reuse.
std::vector<TPoint> FlattenPoints;
int32_t FlattenPointCount = 0;
int32_t FlattenLimit = 0;
double FlattenTolerance = 0;

namespace {

// Fixed-point units per millimetre: 12.34567 mm becomes 123456. An int32_t therefore reaches about
// 214748 mm either side of zero.
constexpr double kFixedScale = 10000.0;
constexpr double kCollinearEpsilon = 1e-20;
// Below this recursion level a collinear segment may still add its midpoint.
constexpr int32_t kCollinearMaxLevel = 5;
// A vertex level with the test point counts as lying this far above it.
constexpr double kCrossingNudge = 0.0001;

void AddFlattenPoint(int32_t X, int32_t Y, bool b, int32_t ParentIndex) {
  // Geometric growth: the buffer keeps its capacity, so long subpaths cost no repeated copying.
  if (static_cast<size_t>(FlattenPointCount) < FlattenPoints.size()) {
    FlattenPoints[FlattenPointCount] = TPoint{X, Y, b, ParentIndex};
  } else {
    FlattenPoints.push_back(TPoint{X, Y, b, ParentIndex});
  }
  ++FlattenPointCount;
}

// Integer halving truncated toward zero, in 64 bits so that clamped extremes cannot overflow.
inline int32_t Half(int64_t a, int64_t b) { return static_cast<int32_t>((a + b) / 2); }

// Halves the curve at its middle by averaging neighbouring control points, then treats each half
// the same way until it is flat enough. It adds only points between the ends; FlattenSubpath adds
// the ends themselves. The left half goes first, which keeps the points in path order.
void FlattenBezier(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
                   int32_t level) {
  const int32_t x12 = Half(x1, x2), y12 = Half(y1, y2);
  const int32_t x23 = Half(x2, x3), y23 = Half(y2, y3);
  const int32_t x34 = Half(x3, x4), y34 = Half(y3, y4);
  const int32_t x123 = Half(x12, x23), y123 = Half(y12, y23);
  const int32_t x234 = Half(x23, x34), y234 = Half(y23, y34);
  const int32_t x1234 = Half(x123, x234), y1234 = Half(y123, y234);

  // The depth limit ends the recursion even when the piece is not flat. With a limit of 0 or less
  // no point is added here, so the curve becomes the straight chord between its two nodes.
  if (level > FlattenLimit) {
    if (FlattenLimit >= 1) AddFlattenPoint(x1234, y1234, false, -1);
    return;
  }
  // The whole curve is split once without a flatness test. If its ends coincide, the chord has no
  // length and both d2 and d3 would be 0 whatever the handles do.
  if (level != 0) {
    const double X1 = x1 / kFixedScale, Y1 = y1 / kFixedScale, X2 = x2 / kFixedScale, Y2 = y2 / kFixedScale;
    const double X3 = x3 / kFixedScale, Y3 = y3 / kFixedScale, X4 = x4 / kFixedScale, Y4 = y4 / kFixedScale;
    const double dx = X4 - X1, dy = Y4 - Y1;
    const double l2 = dx * dx + dy * dy;
    // Each value is a handle's distance from the chord multiplied by the chord length, so the
    // tests below compare squares with the tolerance times l2 and need no root or division. For a
    // 10 mm chord with both handles 0.1 mm away, d2 and d3 are 1 and the test is 4 <= tolerance *
    // 100, which holds from a tolerance of 0.04.
    const double d2 = std::fabs((X2 - X4) * dy - (Y2 - Y4) * dx);
    const double d3 = std::fabs((X3 - X4) * dy - (Y3 - Y4) * dx);
    if (d2 > kCollinearEpsilon && d3 > kCollinearEpsilon) {
      if ((d2 + d3) * (d2 + d3) <= FlattenTolerance * l2) {
        AddFlattenPoint(x1234, y1234, false, -1);
        return;
      }
    } else if (d2 > kCollinearEpsilon) {
      if (d2 * d2 <= FlattenTolerance * l2) {
        AddFlattenPoint(x1234, y1234, false, -1);
        return;
      }
    } else if (d3 > kCollinearEpsilon) {
      if (d3 * d3 <= FlattenTolerance * l2) {
        AddFlattenPoint(x1234, y1234, false, -1);
        return;
      }
    } else if (d2 < kCollinearEpsilon && d3 < kCollinearEpsilon) {
      if (level > kCollinearMaxLevel) return;
      const double mx = x1234 - (static_cast<double>(x1) + x4) / 2.0;
      const double my = y1234 - (static_cast<double>(y1) + y4) / 2.0;
      if (mx * mx + my * my <= FlattenTolerance) {
        AddFlattenPoint(x1234, y1234, false, -1);
        return;
      }
    }
  }
  FlattenBezier(x1, y1, x12, y12, x123, y123, x1234, y1234, level + 1);
  FlattenBezier(x1234, y1234, x234, y234, x34, y34, x4, y4, level + 1);
}

// Rebuilds BezierINT, Node and BoundBox of one subpath from its Bezier nodes. Original nodes come
// out with Key true and ParentIndex set to their Bezier index, points added on a curve with false
// and -1. The box encloses the flattened points, not the handles. An empty subpath ends with no
// nodes and an empty box.
void FlattenSubpath(TSbpData& sbp) {
  sbp.BezierINTCount = sbp.BezierCount;
  sbp.BezierINT.resize(static_cast<size_t>(sbp.BezierCount));
  for (int32_t k = 0; k < sbp.BezierCount; ++k) {
    const TBezierNodeData& b = sbp.Bezier[k];
    sbp.BezierINT[k] = TBezierINTNodeData{ToFixedPoint(b.x),   ToFixedPoint(b.y),   ToFixedPoint(b.plx),
                                          ToFixedPoint(b.ply), ToFixedPoint(b.prx), ToFixedPoint(b.pry),
                                          b.Type_};
  }

  FlattenPointCount = 0;
  if (sbp.BezierINTCount > 0) {
    const auto& nodes = sbp.BezierINT;
    AddFlattenPoint(nodes[0].x, nodes[0].y, true, 0);
    for (int32_t k = 0; k + 1 < sbp.BezierINTCount; ++k) {
      const TBezierINTNodeData& a = nodes[k];
      const TBezierINTNodeData& b = nodes[k + 1];
      // Compared after truncation, so a handle that falls on the same grid step as its node counts
      // as lying on it: 1.00004 and 1 both give 10000. Such a segment needs only its end point.
      const bool straight = a.prx == a.x && a.pry == a.y && b.plx == b.x && b.ply == b.y;
      if (!straight) FlattenBezier(a.x, a.y, a.prx, a.pry, b.plx, b.ply, b.x, b.y, 0);
      AddFlattenPoint(b.x, b.y, true, k + 1);
    }
  }

  sbp.NodeCount = FlattenPointCount;
  sbp.Node.resize(static_cast<size_t>(FlattenPointCount));
  sbp.BoundBox = TBoundRect::Empty();
  for (int32_t i = 0; i < FlattenPointCount; ++i) {
    const TPoint& p = FlattenPoints[i];
    TNodeData& n = sbp.Node[i];
    // Node coordinates come back from the grid, so they can differ from the Bezier node by just
    // under 0.0001 mm.
    n.X = p.X / kFixedScale;
    n.Y = p.Y / kFixedScale;
    n.Key = p.b;
    n.ParentIndex = p.ParentIndex;
    sbp.BoundBox.Grow(n.X, n.Y);
  }
}

// A closed subpath inside an odd number of other closed subpaths of its shape is a hole. Only pairs
// whose boxes overlap (edges included) are counted; the tree finds them without trying every pair.
void DetectHoles(TOneShapeData& shape) {
  for (auto& s : shape.Sbp) s.IsOutside = true;
  std::vector<int32_t> closed;
  std::vector<TBoundRect> boxes;
  for (int32_t m = 0; m < shape.SbpCount; ++m)
    if (shape.Sbp[m].Closed) {
      closed.push_back(m);
      boxes.push_back(shape.Sbp[m].BoundBox);
    }
  // The tree reports positions in boxes; closed, filled in step with it, maps each one back to a
  // subpath index.
  const TBoxTree tree(std::move(boxes));
  for (int32_t j = 0; j < shape.SbpCount; ++j) {
    TSbpData& sj = shape.Sbp[j];
    if (!sj.Closed || sj.NodeCount == 0) continue;
    const double px = sj.Node[0].X, py = sj.Node[0].Y;
    tree.Overlapping(sj.BoundBox, [&](int32_t k) {
      const int32_t m = closed[static_cast<size_t>(k)];
      const TSbpData& sm = shape.Sbp[m];
      // Each enclosing subpath flips the flag. With three nested rings the outer stays outside,
      // the middle is flipped once into a hole, and the innermost is flipped twice and is outside
      // again. Only the first node is tested, so a subpath that crosses another is judged by where
      // it starts.
      if (m != j && CountCrossings(sm.Node, sm.NodeCount, px, py) % 2 == 1) sj.IsOutside = !sj.IsOutside;
      return true;
    });
  }
}

bool ValidShape(int32_t ShapeIndex) { return ShapeIndex >= 0 && ShapeIndex < CollectedShapes.count; }

bool ValidSbp(int32_t ShapeIndex, int32_t SbpIndex) {
  // The shape index must be checked first, since the last test already indexes Shape with it.
  return ValidShape(ShapeIndex) && SbpIndex >= 0 && SbpIndex < CollectedShapes.Shape[ShapeIndex].SbpCount;
}

}  // namespace

void TBoundRect::Grow(double x, double y) {
  if (x < Left) Left = x;
  if (x > Right) Right = x;
  if (y < Bottom) Bottom = y;
  if (y > Top) Top = y;
}

void TBoundRect::Grow(const TBoundRect& o) {
  if (o.Left < Left) Left = o.Left;
  if (o.Right > Right) Right = o.Right;
  if (o.Bottom < Bottom) Bottom = o.Bottom;
  if (o.Top > Top) Top = o.Top;
}

int32_t ToFixedPoint(double millimetres) { return TruncToFixed(millimetres * kFixedScale); }

// Converting a NaN or an out-of-range double to an integer is undefined in C++, so NaN gives 0 and
// large values stop at the int32_t limits before the cast.
int32_t TruncToFixed(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);  // truncates toward zero
}

// Limit is the deepest recursion level that is still tested for flatness, and Tolerance works as a
// squared distance in the chord tests. Both stay in globals that FlattenBezier reads. Subpath
// lengths are not measured here, only summed from the Length already stored.
void FlattenShapes(int32_t Limit, double Tolerance) {
  FlattenLimit = Limit;
  FlattenTolerance = Tolerance;
  for (auto& shape : CollectedShapes.Shape)
    for (auto& sbp : shape.Sbp) FlattenSubpath(sbp);

  CollectedShapes.BoundBox = TBoundRect::Empty();
  for (auto& shape : CollectedShapes.Shape) {
    shape.BoundBox = TBoundRect::Empty();
    shape.Length = 0;
    for (const auto& sbp : shape.Sbp) {
      shape.BoundBox.Grow(sbp.BoundBox);
      CollectedShapes.BoundBox.Grow(sbp.BoundBox);
      shape.Length += sbp.Length;
    }
    // Must follow flattening, because it reads the nodes and boxes of the shape's subpaths.
    DetectHoles(shape);
  }
}

void ReleaseShapeData() {
  CollectedShapes = TShapeData{};
  // Assigning a new vector gives up the buffer's memory, which clear() would keep.
  FlattenPoints = std::vector<TPoint>();
  FlattenPointCount = 0;
}

// Tells whether the edge crosses the level Py, after lifting an end that lies exactly on it. At Py
// 5 the edge 0 to 5 becomes 0 to 5.0001 and spans, while the next edge, 5 to 9, becomes 5.0001 to
// 9 and does not, so a vertex passed through counts once. A horizontal edge on the level has both
// ends lifted and never spans.
bool CrossingEdgeSpans(const TNodeData& a, const TNodeData& b, double Py, double& Yq, double& Yq1) {
  Yq = a.Y;
  Yq1 = b.Y;
  if (Py == std::max(Yq, Yq1)) {
    if (Yq <= Yq1) Yq1 += kCrossingNudge;
    else Yq += kCrossingNudge;
  }
  if (Py == std::min(Yq, Yq1)) {
    if (Yq >= Yq1) Yq1 += kCrossingNudge;
    else Yq += kCrossingNudge;
  }
  return std::min(Yq, Yq1) < Py && Py < std::max(Yq, Yq1);
}

// Counts the edges crossed by a ray from the point toward smaller X; an odd count means inside.
// The node list is not closed here, so the last node has to repeat the first.
int32_t CountCrossings(const TNodeDataArr& nodes, int32_t nodeCount, double Px, double Py) {
  int32_t count = 0;
  for (int32_t q = 0; q + 1 < nodeCount; ++q) {
    double Yq, Yq1;
    if (!CrossingEdgeSpans(nodes[q], nodes[q + 1], Py, Yq, Yq1)) continue;
    const double Xq = nodes[q].X, Xq1 = nodes[q + 1].X;
    if (std::max(Xq, Xq1) < Px) {
      ++count;
    } else if (std::min(Xq, Xq1) <= Px && Px <= std::max(Xq, Xq1)) {
      // Uses the lifted heights, which differ whenever the edge spans, so the division is never by
      // zero. For the edge (0,0) to (10,10) and the point (6,4), xi is 4, left of 6, and the
      // crossing counts.
      const double xi = (Xq * Yq1 - Xq1 * Yq + (Xq1 - Xq) * Py) / (Yq1 - Yq);
      if (xi < Px) ++count;
    }
  }
  return count;
}

bool EnclosesArea(const TSbpData& sbp) {
  // A triangle is the smallest outline with area: three corners plus the repeated first node.
  if (sbp.NodeCount < 4) return false;
  const TNodeData& first = sbp.Node[0];
  const TNodeData& last = sbp.Node[sbp.NodeCount - 1];
  return first.X == last.X && first.Y == last.Y;
}

bool CountsForInside(const TSbpData& sbp) { return sbp.IsCurve && EnclosesArea(sbp); }

bool AnyEnclosedArea(const TShapeData& shapes) {
  for (const TOneShapeData& shape : shapes.Shape)
    for (const TSbpData& sbp : shape.Sbp)
      if (CountsForInside(sbp)) return true;
  return false;
}

bool PointInSbp(const TSbpData& sbp, double X, double Y) {
  const TBoundRect& b = sbp.BoundBox;
  // The box rejects distant points before the edges are walked.
  if (X < b.Left || X > b.Right || Y < b.Bottom || Y > b.Top) return false;
  if (!EnclosesArea(sbp)) return false;
  return CountCrossings(sbp.Node, sbp.NodeCount, X, Y) % 2 == 1;
}

bool PointInOneShape(const TOneShapeData& shape, double X, double Y) {
  bool inside = false;
  // Even-odd rule: a point in a hole lies in both the outline and the hole, flips twice and ends
  // up outside. IsOutside plays no part.
  for (int32_t i = 0; i < shape.SbpCount; ++i)
    if (shape.Sbp[i].IsCurve && PointInSbp(shape.Sbp[i], X, Y)) inside = !inside;
  return inside;
}

bool PointInSubpath(int32_t ShapeIndex, int32_t SbpIndex, double X, double Y) {
  return ValidSbp(ShapeIndex, SbpIndex) && PointInSbp(CollectedShapes.Shape[ShapeIndex].Sbp[SbpIndex], X, Y);
}

bool PointInShape(int32_t ShapeIndex, double X, double Y) {
  return ValidShape(ShapeIndex) && PointInOneShape(CollectedShapes.Shape[ShapeIndex], X, Y);
}

// R holds the best result so far and is replaced only by a strictly nearer one. The edge runs from
// A to B with length L, and s is the path length before A. If the angle at A or B exceeds 90
// degrees, that end is nearest; otherwise it is the foot of the perpendicular. For A (0,0), B
// (10,0) and the point (3,4) the foot is (3,0), at distance 4 and path position s + 3.
void NearestPointOnEdge(TNearestPointData& R, double X, double Y, double AX, double AY, double BX, double BY,
                        double L, double s) {
  constexpr double kRightAngle = std::numbers::pi / 2;
  TNearestPointData c;
  if (std::fabs(ShapeCornerAngle(X, Y, AX, AY, BX, BY)) > kRightAngle) {
    c = {AX, AY, ShapePointDistance(false, X, Y, AX, AY), s};
  } else if (std::fabs(ShapeCornerAngle(X, Y, BX, BY, AX, AY)) > kRightAngle) {
    c = {BX, BY, ShapePointDistance(false, X, Y, BX, BY), s + L};
  } else {
    const double d = std::fabs(ShapePointLineDistance(false, X, Y, AX, AY, BX, BY));
    // Only a nearer foot is worth the intersection.
    if (!(d < R.Dist)) return;
    const double a = ShapeVectorAngle(AX, AY, BX, BY) + kRightAngle;
    TIntersectionData I;
    ShapeLineIntersection(I, AX, AY, BX, BY, X, Y, X + std::cos(a), Y + std::sin(a));
    if (I.Parallel) return;
    c = {I.x, I.y, d, s + ShapePointDistance(false, AX, AY, I.x, I.y)};
  }
  if (c.Dist < R.Dist) R = c;
}

void NearestPointOnSbp(const TSbpData& sbp, TNearestPointData& R, double X, double Y) {
  R = TNearestPointData{0, 0, kNearestNoDistance, 0};
  if (sbp.NodeCount < 2) return;
  double s = 0;
  for (int32_t q = 0; q + 1 < sbp.NodeCount; ++q) {
    const double AX = sbp.Node[q].X, AY = sbp.Node[q].Y;
    const double BX = sbp.Node[q + 1].X, BY = sbp.Node[q + 1].Y;
    const double L = ShapePointDistance(false, AX, AY, BX, BY);
    // A zero-length edge has no direction for the angle tests, and its ends belong to the
    // neighbouring edges anyway.
    if (L <= 0) continue;
    NearestPointOnEdge(R, X, Y, AX, AY, BX, BY, L, s);
    s += L;
  }
}

void NearestPointOnSubpath(int32_t ShapeIndex, int32_t SbpIndex, TNearestPointData& R, double X, double Y) {
  if (!ValidSbp(ShapeIndex, SbpIndex)) {
    R = TNearestPointData{0, 0, kNearestNoDistance, 0};
    return;
  }
  NearestPointOnSbp(CollectedShapes.Shape[ShapeIndex].Sbp[SbpIndex], R, X, Y);
}

double ShapePointDistance(bool Squared, double X1, double Y1, double X2, double Y2) {
  const double d2 = (X1 - X2) * (X1 - X2) + (Y1 - Y2) * (Y1 - Y2);
  return Squared ? d2 : std::sqrt(d2);
}

// Returns radians from -pi to pi, counterclockwise from the X axis with y upward. The vector
// (-1,1) gives pi - pi/4, or 3pi/4. Two equal points give -pi/2, not an error.
double ShapeVectorAngle(double X1, double Y1, double X2, double Y2) {
  constexpr double pi = std::numbers::pi;
  const double dx = X2 - X1, dy = Y2 - Y1;
  if (dx == 0) return dy > 0 ? pi / 2 : -pi / 2;
  if (dy == 0) return dx < 0 ? pi : 0.0;
  if (dy > 0) return dx > 0 ? std::atan(dy / dx) : pi - std::atan(std::fabs(dy / dx));
  return dx > 0 ? -std::atan(std::fabs(dy / dx)) : std::atan(std::fabs(dy / dx)) - pi;
}

double ShapeCornerAngle(double AX, double AY, double CX, double CY, double BX, double BY) {
  const double a1 = ShapeVectorAngle(CX, CY, AX, AY);
  const double a2 = ShapeVectorAngle(CX, CY, BX, BY);
  const double d = ShapePointDistance(false, CX, CY, BX, BY);
  // The difference can leave the range -pi to pi, so the angle is read again from a point placed
  // in that direction: from 3pi/4 to -3pi/4 is -3pi/2, which comes back as pi/2.
  const double delta = a2 - a1;
  return ShapeVectorAngle(CX, CY, CX + d * std::cos(delta), CY + d * std::sin(delta));
}

double ShapePointLineDistance(bool Squared, double PX, double PY, double AX, double AY, double BX, double BY) {
  if (AX == BX && AY == BY) return ShapePointDistance(Squared, PX, PY, AX, AY);
  // The plain distance is signed by the side of the line: for A (0,0), B (10,0) and P (3,4), n is
  // -40 and the result -4. Callers wanting a length take the absolute value, as NearestPointOnEdge
  // does.
  const double n = (BY - AY) * PX - (BX - AX) * PY + BX * AY - AX * BY;
  if (Squared) return n * n / ShapePointDistance(true, AX, AY, BX, BY);
  return n / ShapePointDistance(false, AX, AY, BX, BY);
}

// Intersects the infinite lines through both segments; t and u are the positions along the first
// and second, 0 at the start and 1 at the end. For (0,0)-(10,0) and (5,-5)-(5,5), den is 100, t
// and u are 0.5 and the point is (5,0).
void LineIntersection(TIntersectionData& R, double X1, double Y1, double X2, double Y2, double X3, double Y3,
                      double X4, double Y4, double Tolerance) {
  constexpr double kFlat = 1e-10;
  constexpr double kNoSlope = 2147483647.0;
  const double s1 = std::fabs(Y2 - Y1) > kFlat ? (X2 - X1) / (Y2 - Y1) : kNoSlope;
  const double s2 = std::fabs(Y4 - Y3) > kFlat ? (X4 - X3) / (Y4 - Y3) : kNoSlope;
  const double den = (X2 - X1) * (Y4 - Y3) - (Y2 - Y1) * (X4 - X3);
  if (std::fabs(den) <= Tolerance || std::fabs(s2 - s1) <= Tolerance) {
    R = TIntersectionData{X1, Y1, -1, -1, false, true, false};
    return;
  }
  R.Parallel = false;
  R.t = ((Y1 - Y3) * (X4 - X3) - (X1 - X3) * (Y4 - Y3)) / den;
  R.u = ((Y1 - Y3) * (X2 - X1) - (X1 - X3) * (Y2 - Y1)) / den;
  R.x = X1 + R.t * (X2 - X1);
  R.y = Y1 + R.t * (Y2 - Y1);
  // The margin applies to t and u, so it is a fraction of each segment's length, not a distance.
  const double margin = Tolerance / 100;
  R.NearBoth = R.t > -margin && R.t < 1 + margin && R.u > -margin && R.u < 1 + margin;
  R.OnBoth = R.t >= 0 && R.t <= 1 && R.u >= 0 && R.u <= 1;
}

void ShapeLineIntersection(TIntersectionData& R, double X1, double Y1, double X2, double Y2, double X3, double Y3,
                           double X4, double Y4) {
  LineIntersection(R, X1, Y1, X2, Y2, X3, Y3, X4, Y4, kShapeParallelTolerance);
}

// Copies the subpath and node counts and the nodes. Other fields of Dst, such as boxes and flags,
// are not touched.
void CopyOneShape(const TOneShapeData& Src, TOneShapeData& Dst) {
  // Onto itself the copy changes nothing; distinct records share no storage, so no private copy of
  // the whole source is needed.
  if (&Src == &Dst) return;
  Dst.SbpCount = Src.SbpCount;
  Dst.Sbp.resize(static_cast<size_t>(Src.SbpCount));
  for (int32_t i = 0; i < Src.SbpCount; ++i) {
    Dst.Sbp[i].NodeCount = Src.Sbp[i].NodeCount;
    Dst.Sbp[i].Node = Src.Sbp[i].Node;
  }
}

void CopyShapeData(const TShapeData& Src, TShapeData& Dst) {
  if (&Src == &Dst) return;
  Dst.count = Src.count;
  Dst.Shape.resize(static_cast<size_t>(Src.count));
  for (int32_t i = 0; i < Src.count; ++i) {
    CopyOneShape(Src.Shape[i], Dst.Shape[i]);
    // A source shape without subpaths leaves the destination's colour as it was.
    if (Src.Shape[i].SbpCount > 0) Dst.Shape[i].Color = Src.Shape[i].Color;
  }
}

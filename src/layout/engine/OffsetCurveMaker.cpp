#include "OffsetCurveMaker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "OffsetCurveIndex.h"

namespace {

// A node within 0.1 mm (squared: 0.01) of the chord between its live neighbours is dropped.
constexpr double kDropDistance2 = 0.01;
// Corners sharper than this are blunted before offsetting.
constexpr double kSharpCorner = std::numbers::pi / 180 * 5;
// The blunting cut lies at most |d| / 5 from the tip.
constexpr double kCutDivisor = 5;
// A mitre vertex closer than this to the chord of its neighbours is a straight run.
constexpr double kStraightRun = 1e-5;
// A band side shorter than this times the squared scale could make a distance overflow.
constexpr double kFragileSide = 1e-280;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// Faults that would trap on the original platform (division by zero, overflow, an invalid
// operation) show up here as non-finite values; the engine treats them alike.
inline double Checked(double v) {
  if (!std::isfinite(v)) throw OffsetFault();
  return v;
}

inline double CheckedDistance(double px, double py, double x1, double y1, double x2, double y2) {
  return Checked(PointLineDistance(false, px, py, x1, y1, x2, y2));
}

inline int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

inline double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

TOneSegment Edge(double x1, double y1, double x2, double y2) {
  TOneSegment s;
  s.x1 = x1;
  s.y1 = y1;
  s.x2 = x2;
  s.y2 = y2;
  s.Enabled = true;
  return s;
}

TOneSegment Piece(double x1, double y1, double x2, double y2, int32_t parent) {
  TOneSegment s = Edge(x1, y1, x2, y2);
  s.ParentSegmentIndex = parent;
  return s;
}

// Counts and lists must agree before anything is read through them.
void CheckShape(const TOneShapeData& Shape) {
  if (Shape.SbpCount < 0 || static_cast<size_t>(Shape.SbpCount) > Shape.Sbp.size()) throw OffsetFault();
  for (int32_t s = 0; s < Shape.SbpCount; ++s) {
    const TSbpData& sbp = Shape.Sbp[s];
    if (sbp.NodeCount < 0 || static_cast<size_t>(sbp.NodeCount) > sbp.Node.size()) throw OffsetFault();
    for (int32_t i = 0; i < sbp.NodeCount; ++i) {
      Checked(sbp.Node[i].X);
      Checked(sbp.Node[i].Y);
    }
  }
}

// The next live node after position i; there are at least three.
int32_t NextLive(const std::vector<TOnePoint>& ring, int32_t i) {
  const int32_t n = static_cast<int32_t>(ring.size());
  int32_t k = NextIndex(i, n);
  while (!ring[k].b) k = NextIndex(k, n);
  return k;
}

// Whether every node dropped between positions a and m lies within the drop distance of the line.
bool DroppedNodesNearLine(const std::vector<TOnePoint>& ring, int32_t a, int32_t m) {
  const int32_t n = static_cast<int32_t>(ring.size());
  const TOnePoint& A = ring[a];
  const TOnePoint& M = ring[m];
  for (int32_t k = NextIndex(a, n); k != m; k = NextIndex(k, n)) {
    if (ring[k].b) continue;
    if (Checked(PointLineDistance(true, ring[k].x, ring[k].y, A.x, A.y, M.x, M.y)) > kDropDistance2) return false;
  }
  return true;
}

TRectDbl BandBox(const TOneSegment& base, const TOneSegment& offset) {
  return TRectDbl{std::min({base.x1, base.x2, offset.x1, offset.x2}), std::max({base.y1, base.y2, offset.y1, offset.y2}),
                  std::max({base.x1, base.x2, offset.x1, offset.x2}), std::min({base.y1, base.y2, offset.y1, offset.y2})};
}

bool StrictlyBetween(double v, double a, double b) { return std::min(a, b) < v && v < std::max(a, b); }

// The crossing point of a split pair, on the first edge, and the other edge of the pair.
struct Crossing {
  double x, y;
  int32_t other;
};

// The split pieces and, for each, the other edge of the crossing at its start and at its end (-1 at
// an end of its own edge): the bands that most often take the piece when the bands are trimmed.
struct SplitPieces {
  TAllSegments pieces;
  std::vector<std::array<int32_t, 2>> partners;
};

SplitPieces SplitWithPartners(const TAllSegments& Offset) {
  const int32_t n = Offset.count;
  std::vector<TRectDbl> boxes(static_cast<size_t>(n));
  std::vector<std::array<double, 2>> ends(static_cast<size_t>(n) * 2);
  std::vector<int32_t> ids(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const TOneSegment& e = Offset.segment[i];
    boxes[i] = SegmentBox(e);
    ends[2 * i] = {e.x1, e.y1};
    ends[2 * i + 1] = {e.x2, e.y2};
    ids[i] = i;
  }
  const OffsetLineIndex index(boxes, std::move(ends), 2, std::move(ids));

  // Pairs are taken i ascending, then j ascending, and each crossing is noted for both edges. Sorted
  // by edge, stably, each edge's list holds its crossings in the order of the other edge's index,
  // the order of a single pass over all pairs.
  struct Noted {
    int32_t edge;
    Crossing crossing;
  };
  std::vector<Noted> noted;
  std::vector<int32_t> candidates;
  for (int32_t i = 0; i < n; ++i) {
    const TOneSegment& a = Offset.segment[i];
    candidates.clear();
    const OffsetLine line{a.x1, a.y1, a.x2 - a.x1, a.y2 - a.y1, 0};
    index.Query(boxes[i], &line, [&](int32_t j) {
      if (j > i) candidates.push_back(j);
      return true;
    });
    std::sort(candidates.begin(), candidates.end());
    for (const int32_t j : candidates) {
      const TOneSegment& b = Offset.segment[j];
      // Neighbours that meet at a shared mitre point are never cut against each other.
      if ((a.x2 == b.x1 && a.y2 == b.y1) || (a.x1 == b.x2 && a.y1 == b.y2)) continue;
      const TIntersectionData r = LineIntersection(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2);
      if (!r.NearBoth) continue;
      Checked(r.x);
      Checked(r.y);
      noted.push_back(Noted{i, Crossing{r.x, r.y, j}});
      noted.push_back(Noted{j, Crossing{r.x, r.y, i}});
    }
  }
  std::vector<int32_t> first(static_cast<size_t>(n) + 1, 0);
  for (const Noted& c : noted) ++first[c.edge + 1];
  for (int32_t i = 0; i < n; ++i) first[i + 1] += first[i];
  std::vector<Crossing> crossings(noted.size());
  std::vector<int32_t> fill(first.begin(), first.end() - 1);
  for (const Noted& c : noted) crossings[fill[c.edge]++] = c.crossing;

  SplitPieces out;
  out.pieces.segment.reserve(static_cast<size_t>(n));
  out.partners.reserve(static_cast<size_t>(n));
  struct Stop {
    double x, y, key;
    int32_t other;
  };
  std::vector<Stop> stops;
  for (int32_t i = 0; i < n; ++i) {
    const TOneSegment& e = Offset.segment[i];
    stops.clear();
    for (int32_t k = first[i]; k < first[i + 1]; ++k) stops.push_back(Stop{crossings[k].x, crossings[k].y, 0, crossings[k].other});
    stops.push_back(Stop{e.x1, e.y1, 0, -1});
    stops.push_back(Stop{e.x2, e.y2, 0, -1});
    for (Stop& st : stops) st.key = PointDistance(true, e.x1, e.y1, st.x, st.y);
    // Stable, like the adjacent-swap sort that only moves a strictly nearer point forward.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& p, const Stop& q) { return p.key < q.key; });
    for (size_t k = 0; k + 1 < stops.size(); ++k) {
      out.pieces.Add(Piece(stops[k].x, stops[k].y, stops[k + 1].x, stops[k + 1].y, i));
      out.partners.push_back({stops[k].other, stops[k + 1].other});
    }
  }
  return out;
}

// The largest magnitude of a coordinate of the lists; every piece lies within it (crossings stray
// from their edges by at most 1e-7 of them).
double CoordinateScale(const TAllSegments& Base, const TAllSegments& Offset) {
  double scale = 0;
  for (const TAllSegments* list : {&Base, &Offset})
    for (const TOneSegment& e : list->segment)
      scale = std::max({scale, std::fabs(e.x1), std::fabs(e.y1), std::fabs(e.x2), std::fabs(e.y2)});
  return scale * (1 + 1e-6);
}

// The lengths of band k's four sides, A -> B -> B' -> A' -> A.
std::array<double, 4> BandSides(const TOneSegment& b, const TOneSegment& o) {
  const double x[4] = {b.x1, b.x2, o.x2, o.x1};
  const double y[4] = {b.y1, b.y2, o.y2, o.y1};
  std::array<double, 4> sides;
  for (int s = 0; s < 4; ++s) sides[s] = PointDistance(false, x[s], y[s], x[(s + 1) % 4], y[(s + 1) % 4]);
  return sides;
}

// A side so short that PieceInBand's distance from it could overflow and fault.
bool FragileBand(const std::array<double, 4>& sides, double scale) {
  for (const double side : sides)
    if (side > 0 && side < kFragileSide * std::max(1.0, scale * scale)) return true;
  return false;
}

// The band trim with the partner bands of each piece tried first. Whether a piece is trimmed does not
// depend on which band takes it, so the order of the bands tried does not change the outcome, and
// the bands beside a piece's line can be passed over (OffsetLineIndex says why). A fault, though,
// depends on the order: where a band could fault, every band is tried by its box alone, in the order
// of one box tree over all of them.
void TrimWithPartners(TAllSegments& Pieces, const std::vector<std::array<int32_t, 2>>& partners,
                      const TAllSegments& Base, const TAllSegments& Offset) {
  std::vector<TRectDbl> bands(static_cast<size_t>(Base.count));
  for (int32_t k = 0; k < Base.count; ++k) bands[k] = BandBox(Base.segment[k], Offset.segment[k]);
  const double scale = CoordinateScale(Base, Offset);
  std::vector<std::array<double, 4>> sides(static_cast<size_t>(Base.count));
  for (int32_t k = 0; k < Base.count; ++k) sides[k] = BandSides(Base.segment[k], Offset.segment[k]);
  // Beyond this scale products of coordinates could overflow.
  bool fragile = !(scale < kOffsetOverflowScale);
  for (int32_t k = 0; k < Base.count && !fragile; ++k) fragile = FragileBand(sides[k], scale);

  // Bands whose distances keep their signs are searched by box and line, the others by box alone.
  struct Part {
    std::vector<TRectDbl> boxes;
    std::vector<std::array<double, 2>> corners;
    std::vector<int32_t> ids;
  } sure, rough;
  for (int32_t k = 0; k < Base.count; ++k) {
    const TOneSegment& b = Base.segment[k];
    const TOneSegment& o = Offset.segment[k];
    Part& part = !fragile && OffsetBandIsSure(sides[k], scale) ? sure : rough;
    part.boxes.push_back(bands[k]);
    part.corners.insert(part.corners.end(), {{b.x1, b.y1}, {b.x2, b.y2}, {o.x2, o.y2}, {o.x1, o.y1}});
    part.ids.push_back(k);
  }
  const OffsetLineIndex sureIndex(std::move(sure.boxes), std::move(sure.corners), 4, std::move(sure.ids));
  const OffsetLineIndex roughIndex(std::move(rough.boxes), std::move(rough.corners), 4, std::move(rough.ids));

  for (size_t i = 0; i < Pieces.segment.size(); ++i) {
    TOneSegment& p = Pieces.segment[i];
    if (!p.Enabled) continue;
    const TRectDbl box = SegmentBox(p);
    auto takes = [&](int32_t k) {
      const TOneSegment& b = Base.segment[k];
      const TOneSegment& o = Offset.segment[k];
      return k != p.ParentSegmentIndex && BoxesOverlap(box, bands[k]) &&
             PieceInBand(p.x1, p.y1, p.x2, p.y2, b.x1, b.y1, b.x2, b.y2, o.x2, o.y2, o.x1, o.y1);
    };
    const std::array<int32_t, 2> first = partners.empty() ? std::array<int32_t, 2>{-1, -1} : partners[i];
    if ((first[0] >= 0 && takes(first[0])) || (first[1] >= 0 && takes(first[1]))) {
      p.Enabled = false;
      continue;
    }
    auto visit = [&](int32_t k) {
      if (k == first[0] || k == first[1] || !takes(k)) return true;
      p.Enabled = false;
      return false;
    };
    // The midpoint probe is rounded: it may lie that far off the line.
    const OffsetLine line{p.x1, p.y1, p.x2 - p.x1, p.y2 - p.y1,
                          kEpsilon * (std::fabs(p.x1) + std::fabs(p.y1) + std::fabs(p.x2) + std::fabs(p.y2))};
    sureIndex.Query(box, &line, visit);
    if (p.Enabled) roughIndex.Query(box, nullptr, visit);
  }
}

// Dense ids of the pieces' end points, equal ids for exactly equal points.
struct PieceEnds {
  std::vector<int32_t> start, end;
  int32_t points = 0;
};

PieceEnds NumberEnds(const std::vector<TOneSegment>& pieces) {
  PieceEnds ends;
  OffsetPointIds ids(pieces.size() * 2);
  for (const TOneSegment& p : pieces) {
    ends.start.push_back(ids.Id(p.x1, p.y1));
    ends.end.push_back(ids.Id(p.x2, p.y2));
  }
  ends.points = ids.Count();
  return ends;
}

// For every point p, the pieces items[first[p]] .. items[first[p + 1] - 1], ascending: each piece i
// under at[i], and under also[i] when given and different.
struct PointLists {
  std::vector<int32_t> first, items;
};

PointLists ListByPoint(int32_t points, const std::vector<int32_t>& at, const std::vector<int32_t>* also) {
  const size_t n = at.size();
  auto second = [&](size_t i) { return also && (*also)[i] != at[i] ? (*also)[i] : -1; };
  PointLists lists;
  lists.first.assign(static_cast<size_t>(points) + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    ++lists.first[at[i] + 1];
    if (second(i) >= 0) ++lists.first[second(i) + 1];
  }
  for (int32_t p = 0; p < points; ++p) lists.first[p + 1] += lists.first[p];
  lists.items.resize(static_cast<size_t>(lists.first[points]));
  std::vector<int32_t> fill(lists.first.begin(), lists.first.end() - 1);
  for (size_t i = 0; i < n; ++i) {
    lists.items[fill[at[i]]++] = static_cast<int32_t>(i);
    if (second(i) >= 0) lists.items[fill[second(i)]++] = static_cast<int32_t>(i);
  }
  return lists;
}

void CheckResult(const TSbpDataArr& Result) {
  for (const TSbpData& sbp : Result)
    for (const TNodeData& n : sbp.Node) {
      Checked(n.X);
      Checked(n.Y);
    }
}

void RunPipeline(TOneShapeData& Shape, TOneShapeData& Result, double d) {
  Checked(d);
  CheckShape(Shape);
  const TAllSegments base = CollectBaseSegments(Shape, d);
  if (base.count == 0) return;
  const TAllSegments offset = ChooseOffsetEnds(base, d);
  SplitPieces split = SplitWithPartners(offset);
  TrimWithPartners(split.pieces, split.partners, base, offset);
  const TAllSegments survivors = DropDanglingPieces(split.pieces);
  const std::vector<TAllSegments> loops = WalkOffsetLoops(survivors);

  // ShapeContainsPoint per loop, with the subpaths whose box holds the point found by a tree.
  std::vector<TBoundRect> boxes;
  for (int32_t s = 0; s < Shape.SbpCount; ++s) boxes.push_back(Shape.Sbp[s].BoundBox);
  const TBoxTree subpaths(std::move(boxes));
  auto inside = [&](double x, double y) {
    bool in = false;
    subpaths.Containing(x, y, [&](int32_t s) {
      if (SubpathContainsPoint(Shape.Sbp[s], x, y)) in = !in;
      return true;
    });
    return in;
  };

  TSbpDataArr sbps;
  for (const TAllSegments& loop : loops) {
    const TOneSegment& first = loop.segment.front();
    if (inside(first.x1, first.y1) != (d < 0)) continue;
    TSbpData sbp;
    sbp.IsCurve = true;
    sbp.NodeCount = loop.count + 1;
    sbp.Node.resize(static_cast<size_t>(sbp.NodeCount));
    for (int32_t i = 0; i < loop.count; ++i) {
      sbp.Node[i].X = loop.segment[i].x1;
      sbp.Node[i].Y = loop.segment[i].y1;
    }
    sbp.Node[loop.count] = sbp.Node[0];
    sbps.push_back(std::move(sbp));
  }
  CheckResult(sbps);
  Result.SbpCount = static_cast<int32_t>(sbps.size());
  Result.Sbp = std::move(sbps);
}

}  // namespace

// --- primitives -------------------------------------------------------------------------------------

TRectDbl SegmentBox(const TOneSegment& s) {
  return TRectDbl{std::min(s.x1, s.x2), std::max(s.y1, s.y2), std::max(s.x1, s.x2), std::min(s.y1, s.y2)};
}

std::array<TOnePoint, 2> OffsetEdge(double x1, double y1, double x2, double y2, double d) {
  const double a = OffsetVectorAngle(x1, y1, x2, y2);
  const double s = std::sin(a), c = std::cos(a);
  std::array<TOnePoint, 2> r;
  r[0].x = x1 - d * s;
  r[0].y = y1 + d * c;
  r[1].x = x2 - d * s;
  r[1].y = y2 + d * c;
  return r;
}

TOnePoint BisectorPoint(double ax, double ay, double bx, double by, double cx, double cy, double d) {
  const double ab = PointDistance(false, ax, ay, bx, by);
  const double bc = PointDistance(false, bx, by, cx, cy);
  if (bc == 0) throw OffsetFault();
  const double k = Checked(ab / bc);
  const double mx = ax + (cx - ax) * k / (1 + k);
  const double my = ay + (cy - ay) * k / (1 + k);
  const std::array<TOnePoint, 2> q = OffsetEdge(ax, ay, bx, by, d);
  TOnePoint r;
  if (PointDistance(false, bx, by, mx, my) < kStraightRun) {
    r.x = q[1].x;
    r.y = q[1].y;
  } else {
    const double den = Cross(mx - bx, my - by, q[1].x - q[0].x, q[1].y - q[0].y);
    const double s = den == 0 ? 0 : Cross(q[1].x - q[0].x, q[1].y - q[0].y, bx - q[0].x, by - q[0].y) / den;
    r.x = bx + s * (mx - bx);
    r.y = by + s * (my - by);
  }
  Checked(r.x);
  Checked(r.y);
  return r;
}

// --- one subpath at a time --------------------------------------------------------------------------

double OffsetSubpathArea(const TSbpData& Sbp) {
  if (!Sbp.IsCurve) return 0;
  double area = 0;
  const int32_t n = Sbp.NodeCount;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t j = (i + 1) % n;
    area = area + (Sbp.Node[i].Y - Sbp.Node[j].Y) * (Sbp.Node[i].X + Sbp.Node[j].X) * 0.5;
  }
  return area;
}

TAllSegments SubpathEdges(const TSbpData& Sbp) {
  TAllSegments edges;
  const int32_t n = Sbp.NodeCount;
  if (n == 0) return edges;
  const TNodeData* node = Sbp.Node.data();
  if (node[0].X != node[n - 1].X || node[0].Y != node[n - 1].Y) return edges;
  const bool forward = (Sbp.IsOutside && Sbp.Area > 0) || (!Sbp.IsOutside && Sbp.Area < 0);
  edges.segment.reserve(static_cast<size_t>(n - 1));
  for (int32_t j = 0; j + 1 < n; ++j) {
    if (forward) {
      edges.Add(Edge(node[j].X, node[j].Y, node[j + 1].X, node[j + 1].Y));
    } else {
      edges.Add(Edge(node[n - 1 - j].X, node[n - 1 - j].Y, node[n - 2 - j].X, node[n - 2 - j].Y));
    }
  }
  return edges;
}

TAllSegments DropCloseNodes(const TAllSegments& Edges) {
  std::vector<TOnePoint> ring(static_cast<size_t>(Edges.count));
  for (int32_t i = 0; i < Edges.count; ++i) ring[i] = TOnePoint{Edges.segment[i].x1, Edges.segment[i].y1, true, i};
  int32_t live = Edges.count;
  // Below three live nodes the subpath is gone whatever later passes would do, and the search for a
  // next live node could not end.
  for (bool dropped = true; dropped && live >= 3;) {
    dropped = false;
    for (int32_t a = 0; a < Edges.count && live >= 3; ++a) {
      if (!ring[a].b) continue;
      const int32_t j = NextLive(ring, a);
      const int32_t m = NextLive(ring, j);
      const TOnePoint &A = ring[a], &J = ring[j], &M = ring[m];
      if (Checked(PointLineDistance(true, J.x, J.y, A.x, A.y, M.x, M.y)) < kDropDistance2 &&
          DroppedNodesNearLine(ring, a, m)) {
        ring[j].b = false;
        --live;
        dropped = true;
      }
    }
  }
  TAllSegments out;
  if (live < 3) return out;
  out.segment.reserve(static_cast<size_t>(live));
  for (int32_t i = 0; i < Edges.count; ++i) {
    if (!ring[i].b) continue;
    const TOnePoint& next = ring[NextLive(ring, i)];
    out.Add(Edge(ring[i].x, ring[i].y, next.x, next.y));
  }
  return out;
}

TAllSegments CutSharpCorners(const TAllSegments& Edges, double d) {
  const int32_t n = Edges.count;
  std::vector<TOneSegment> edge = Edges.segment;
  std::vector<TOneSegment> cut(static_cast<size_t>(n));
  std::vector<bool> hasCut(static_cast<size_t>(n), false);
  // Corner k is the end of edge k; the corner at the first node comes last and sees the earlier cuts.
  for (int32_t k = 0; k < n; ++k) {
    TOneSegment& in = edge[k];
    TOneSegment& out = edge[NextIndex(k, n)];
    const double ax = in.x1, ay = in.y1, bx = in.x2, by = in.y2, cx = out.x2, cy = out.y2;
    if (std::fabs(OffsetCornerAngle(ax, ay, bx, by, cx, cy)) >= kSharpCorner) continue;
    const double ba = PointDistance(false, bx, by, ax, ay);
    const double bc = PointDistance(false, bx, by, cx, cy);
    const double r = std::min(std::fabs(d) / kCutDivisor, std::min(ba, bc) / 2);
    const double px = Checked(bx + r * (ax - bx) / ba), py = Checked(by + r * (ay - by) / ba);
    const double qx = Checked(bx + r * (cx - bx) / bc), qy = Checked(by + r * (cy - by) / bc);
    in.x2 = px;
    in.y2 = py;
    out.x1 = qx;
    out.y1 = qy;
    cut[k] = Edge(px, py, qx, qy);
    hasCut[k] = true;
  }
  TAllSegments result;
  result.segment.reserve(static_cast<size_t>(n) * 2);
  for (int32_t k = 0; k < n; ++k) {
    result.Add(edge[k]);
    if (hasCut[k]) result.Add(cut[k]);
  }
  return result;
}

TAllSegments BuildOffsetSegments(const TAllSegments& Edges, double d) {
  const int32_t n = Edges.count;
  // The mitre point at the start of edge i is also the end of edge i - 1: computed once, so the two
  // edges meet exactly.
  std::vector<TOnePoint> mitre(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const TOneSegment& prev = Edges.segment[PrevIndex(i, n)];
    const TOneSegment& e = Edges.segment[i];
    mitre[i] = BisectorPoint(prev.x1, prev.y1, e.x1, e.y1, e.x2, e.y2, d);
  }
  TAllSegments out = Edges;
  for (int32_t i = 0; i < n; ++i) {
    TOneSegment& e = out.segment[i];
    const std::array<TOnePoint, 2> o = OffsetEdge(e.x1, e.y1, e.x2, e.y2, d);
    e.xo1 = Checked(o[0].x);
    e.yo1 = Checked(o[0].y);
    e.xo2 = Checked(o[1].x);
    e.yo2 = Checked(o[1].y);
    const TOnePoint& m1 = mitre[i];
    const TOnePoint& m2 = mitre[NextIndex(i, n)];
    e.bx1 = m1.x;
    e.by1 = m1.y;
    e.bx2 = m2.x;
    e.by2 = m2.y;
    e.HasBisector = true;
    e.Enabled = true;
  }
  return out;
}

TAllSegments CollectBaseSegments(TOneShapeData& Shape, double d) {
  for (int32_t s = 0; s < Shape.SbpCount; ++s) {
    TSbpData& sbp = Shape.Sbp[s];
    sbp.Area = 0;
    sbp.Area = Checked(OffsetSubpathArea(sbp));
  }
  TAllSegments base;
  for (int32_t s = 0; s < Shape.SbpCount; ++s) {
    const TAllSegments edges = SubpathEdges(Shape.Sbp[s]);
    if (edges.count == 0) continue;
    const TAllSegments kept = DropCloseNodes(edges);
    if (kept.count == 0) continue;
    const TAllSegments block = BuildOffsetSegments(CutSharpCorners(kept, d), d);
    const int32_t first = base.count;
    const int32_t last = first + block.count - 1;
    for (int32_t i = 0; i < block.count; ++i) {
      TOneSegment e = block.segment[i];
      e.next = first + i == last ? first : first + i + 1;
      e.prev = first + i == first ? last : first + i - 1;
      base.Add(e);
    }
  }
  return base;
}

TAllSegments ChooseOffsetEnds(const TAllSegments& Base, double d) {
  TAllSegments out;
  out.segment.reserve(static_cast<size_t>(Base.count));
  const int sd = Sign(d);
  for (int32_t i = 0; i < Base.count; ++i) {
    const TOneSegment& e = Base.segment[i];
    const TOneSegment& prev = Base.segment[e.prev];
    const TOneSegment& next = Base.segment[e.next];
    const double s1 = CheckedDistance(prev.x1, prev.y1, e.x1, e.y1, e.x2, e.y2);
    const double s2 = CheckedDistance(next.x2, next.y2, e.x1, e.y1, e.x2, e.y2);
    const bool mitreStart = Sign(s1) == sd;
    const bool mitreEnd = Sign(s2) == sd;
    out.Add(Piece(mitreStart ? e.bx1 : e.xo1, mitreStart ? e.by1 : e.yo1, mitreEnd ? e.bx2 : e.xo2,
                  mitreEnd ? e.by2 : e.yo2, i));
  }
  return out;
}

// --- all offset edges together ----------------------------------------------------------------------

TAllSegments SplitAtIntersections(const TAllSegments& Offset) { return SplitWithPartners(Offset).pieces; }

bool PieceInBand(double sx, double sy, double ex, double ey, double ax, double ay, double bx, double by,
                 double bpx, double bpy, double apx, double apy) {
  // A probe point is inside when its distances from the four sides are all clear of the margin and
  // of one sign; the first distance that fails decides.
  const double line[4][4] = {{ax, ay, bx, by}, {bx, by, bpx, bpy}, {bpx, bpy, apx, apy}, {apx, apy, ax, ay}};
  const double probe[3][2] = {{(sx + ex) / 2, (sy + ey) / 2}, {sx, sy}, {ex, ey}};
  for (const auto& p : probe) {
    int sign = 0;
    bool inside = true;
    for (const auto& l : line) {
      const double v = CheckedDistance(p[0], p[1], l[0], l[1], l[2], l[3]);
      if (!(std::fabs(v) > kOffsetBandMargin) || (sign != 0 && Sign(v) != sign)) {
        inside = false;
        break;
      }
      sign = Sign(v);
    }
    if (inside) return true;
  }
  const double side[4][4] = {{ax, ay, bx, by}, {bx, by, bpx, bpy}, {bpx, bpy, apx, apy}, {ax, ay, apx, apy}};
  for (const auto& s : side) {
    const TIntersectionData r = LineIntersection(sx, sy, ex, ey, s[0], s[1], s[2], s[3]);
    if (!r.NearBoth) continue;
    if (!StrictlyBetween(r.x, s[0], s[2]) || !StrictlyBetween(r.y, s[1], s[3])) continue;
    if (PointDistance(false, r.x, r.y, sx, sy) > kOffsetBandMargin && PointDistance(false, r.x, r.y, ex, ey) > kOffsetBandMargin)
      return true;
  }
  return false;
}

void TrimBandPieces(TAllSegments& Pieces, const TAllSegments& Base, const TAllSegments& Offset) {
  TrimWithPartners(Pieces, {}, Base, Offset);
}

TAllSegments DropDanglingPieces(const TAllSegments& Pieces) {
  std::vector<TOneSegment> live;
  live.reserve(Pieces.segment.size());
  for (const TOneSegment& p : Pieces.segment)
    if (p.Enabled) live.push_back(p);
  const int32_t n = static_cast<int32_t>(live.size());
  const PieceEnds ends = NumberEnds(live);
  // A piece whose ends coincide touches that point once.
  const PointLists touching = ListByPoint(ends.points, ends.start, &ends.end);
  std::vector<int32_t> enabledAt(static_cast<size_t>(ends.points));
  for (int32_t p = 0; p < ends.points; ++p) enabledAt[p] = touching.first[p + 1] - touching.first[p];

  // A piece leads nowhere when one of its ends meets no other enabled piece. Removing pieces only
  // ever takes support away, so the survivors do not depend on the order of removal: a queue of the
  // pieces to look at again gives what repeated full rounds give.
  std::vector<bool> enabled(static_cast<size_t>(n), true);
  std::vector<int32_t> queue(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) queue[i] = i;
  while (!queue.empty()) {
    const int32_t i = queue.back();
    queue.pop_back();
    const int32_t s = ends.start[i], e = ends.end[i];
    if (!enabled[i] || (enabledAt[s] >= 2 && enabledAt[e] >= 2)) continue;
    enabled[i] = false;
    const int32_t touched[2] = {s, e};
    for (int32_t t = 0; t < (s == e ? 1 : 2); ++t) {
      const int32_t p = touched[t];
      // Only the last piece left at a point loses its support there.
      if (--enabledAt[p] != 1) continue;
      for (int32_t k = touching.first[p]; k < touching.first[p + 1]; ++k)
        if (enabled[touching.items[k]]) queue.push_back(touching.items[k]);
    }
  }
  TAllSegments out;
  for (int32_t i = 0; i < n; ++i)
    if (enabled[i]) out.Add(live[i]);
  return out;
}

std::vector<TAllSegments> WalkOffsetLoops(const TAllSegments& Pieces) {
  const PieceEnds ends = NumberEnds(Pieces.segment);
  // Pieces by start point, ascending; a cursor per point skips the ones already walked, so the piece
  // at the cursor is the lowest-numbered enabled piece that starts there.
  const PointLists starting = ListByPoint(ends.points, ends.start, nullptr);
  std::vector<int32_t> cursor(starting.first.begin(), starting.first.end() - 1);
  std::vector<bool> enabled(Pieces.segment.size(), true);

  std::vector<TAllSegments> loops;
  for (int32_t i = 0; i < Pieces.count; ++i) {
    if (!enabled[i]) continue;
    enabled[i] = false;
    std::vector<int32_t> chain{i};
    int32_t at = ends.end[i];
    for (;;) {
      int32_t& c = cursor[at];
      while (c < starting.first[at + 1] && !enabled[starting.items[c]]) ++c;
      if (c == starting.first[at + 1]) break;
      const int32_t j = starting.items[c];
      enabled[j] = false;
      chain.push_back(j);
      at = ends.end[j];
    }
    if (ends.start[chain.front()] != at) continue;
    TAllSegments loop;
    loop.segment.reserve(chain.size());
    for (const int32_t k : chain) loop.Add(Pieces.segment[k]);
    loops.push_back(std::move(loop));
  }
  return loops;
}

bool SubpathContainsPoint(const TSbpData& Sbp, double x, double y) {
  const TBoundRect& b = Sbp.BoundBox;
  if (!(b.Left <= x && x <= b.Right && b.Bottom <= y && y <= b.Top)) return false;
  return CountCrossings(Sbp.Node, Sbp.NodeCount, x, y) % 2 == 1;
}

bool ShapeContainsPoint(const TOneShapeData& Shape, double x, double y) {
  bool inside = false;
  for (int32_t s = 0; s < Shape.SbpCount; ++s)
    if (SubpathContainsPoint(Shape.Sbp[s], x, y)) inside = !inside;
  return inside;
}

void OffsetShape(TOneShapeData& Shape, TOneShapeData& Result, double d) {
  if (&Shape == &Result) {
    // The source must outlive the emptying of the result.
    TOneShapeData source = Shape;
    OffsetShape(source, Result, d);
    return;
  }
  Result.SbpCount = 0;
  Result.Sbp.clear();
  if (d == 0) return;
  try {
    RunPipeline(Shape, Result, d);
  } catch (const std::exception&) {
    Result.SbpCount = 0;
    Result.Sbp.clear();
  }
}

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "ShapeFixtures.h"
#include "ShapeGeometry.h"

using namespace fixtures;
constexpr double pi = std::numbers::pi;

namespace {

// A bulging curve from (0, 0) to (10, 0) with its handles straight up from the ends.
TSbpData Bulge(double sign = 1) {
  return Subpath({Smooth(0, 0, 0, 0, 0, 5 * sign), Smooth(10 * sign, 0, 10 * sign, 5 * sign, 10 * sign, 0)}, false);
}

const TSbpData& Flat(int shape = 0, int sbp = 0) { return CollectedShapes.Shape[shape].Sbp[sbp]; }

}  // namespace

TEST(FlattenShapes, NodeListsForStraightAndCurvedSegments) {
  struct Case { const char* name; TSbpData sbp; int32_t limit; int32_t nodes; };
  const Case cases[] = {
      {"straight, limit 5", Subpath({Corner(0, 0), Corner(10, 0), Corner(10, 5)}, false), 5, 3},
      {"curved, limit 0", Bulge(), 0, 2},
      {"curved, limit 1", Bulge(), 1, 6},
      {"curved, limit 5", Bulge(), 5, 0},  // 0: only bounds checked below
  };
  for (const auto& c : cases) {
    Collect({Shape({c.sbp})}, c.limit);
    const TSbpData& s = Flat();
    if (c.nodes) {
      EXPECT_EQ(s.NodeCount, c.nodes) << c.name;
    }
    EXPECT_LE(s.NodeCount, (s.BezierCount - 1) * 64 + s.BezierCount) << c.name;
    EXPECT_EQ(s.NodeCount, static_cast<int32_t>(s.Node.size())) << c.name;
    // Anchors appear once, in order, as keys; subdivision points carry parent -1.
    int32_t nextAnchor = 0;
    for (const auto& n : s.Node) {
      if (n.Key) {
        EXPECT_EQ(n.ParentIndex, nextAnchor++) << c.name;
      } else {
        EXPECT_EQ(n.ParentIndex, -1) << c.name;
      }
    }
    EXPECT_EQ(nextAnchor, s.BezierCount) << c.name;
  }
}

TEST(FlattenShapes, SubdividesInTruncatingFixedPoint) {
  Collect({Shape({Bulge()})}, 1);
  // Level-2 midpoints of the halves; integer halving truncates toward zero at every step.
  ASSERT_EQ(Flat().NodeCount, 6);
  EXPECT_DOUBLE_EQ(Flat().Node[1].X, 0.4296);
  EXPECT_DOUBLE_EQ(Flat().Node[1].Y, 1.6405);
  // The mirrored curve gives the mirrored points exactly (a shift would round negatives down).
  Collect({Shape({Bulge(-1)})}, 1);
  EXPECT_DOUBLE_EQ(Flat().Node[1].X, -0.4296);
  EXPECT_DOUBLE_EQ(Flat().Node[1].Y, -1.6405);
}

TEST(FlattenShapes, CollinearHandlesAddOnlyMidpointsThatMatchTheChord) {
  // Evenly spaced handles: each half's curve midpoint is its chord midpoint.
  Collect({Shape({Subpath({Smooth(0, 0, 0, 0, 0.25, 0), Smooth(0.75, 0, 0.5, 0, 0.75, 0)}, false)})});
  ASSERT_EQ(Flat().NodeCount, 4);
  EXPECT_DOUBLE_EQ(Flat().Node[1].X, 0.1875);
  EXPECT_DOUBLE_EQ(Flat().Node[2].X, 0.5625);
  // Uneven handles on the line never meet the chord midpoint: the recursion limit ends the descent
  // with every midpoint; past level 5 (with a higher limit) such a segment adds nothing.
  TSbpData uneven = Subpath({Smooth(0, 0, 0, 0, 1, 0), Smooth(10, 0, 8, 0, 10, 0)}, false);
  Collect({Shape({uneven})}, 5);
  EXPECT_EQ(Flat().NodeCount, 2 + 64);
  Collect({Shape({uneven})}, 7);
  EXPECT_EQ(Flat().NodeCount, 2);
}

TEST(FlattenShapes, BoxesLengthsAndClosedEnds) {
  TSbpData square = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  square.Length = 40;
  TSbpData curve = Bulge();
  curve.Length = 12;
  Collect({Shape({square, curve}), Shape({})});
  const TOneShapeData& s = CollectedShapes.Shape[0];
  EXPECT_EQ(s.Length, 52);
  EXPECT_EQ(s.BoundBox.Left, 0);
  EXPECT_EQ(s.BoundBox.Right, 10);
  EXPECT_EQ(s.BoundBox.Top, 10);
  EXPECT_EQ(s.BoundBox.Bottom, 0);
  EXPECT_GT(Flat(0, 1).BoundBox.Top, 3);  // the curve's top
  const TSbpData& sq = Flat(0, 0);
  EXPECT_EQ(sq.Node.front().X, sq.Node.back().X);
  EXPECT_EQ(sq.Node.front().Y, sq.Node.back().Y);
  EXPECT_TRUE(CollectedShapes.Shape[1].BoundBox.IsEmpty());  // no subpaths: the empty box
  EXPECT_EQ(CollectedShapes.BoundBox.Right, 10);
}

TEST(FlattenShapes, SubpathWithoutNodesGivesAnEmptyNodeList) {
  TSbpData empty;
  empty.Closed = true;
  empty.IsCurve = true;
  Collect({Shape({empty, Polygon({{0, 0}, {4, 0}, {4, 4}})})});
  EXPECT_EQ(Flat().NodeCount, 0);
  EXPECT_TRUE(Flat().Node.empty());
  EXPECT_FALSE(PointInSubpath(0, 0, 0, 0));
  TNearestPointData r;
  NearestPointOnSubpath(0, 0, r, 1, 1);
  EXPECT_EQ(r.Dist, 2147483647.0);
  EXPECT_TRUE(PointInShape(0, 3, 1));
}

TEST(FlattenShapes, CoordinatesBeyondTheFixedRangeAreClamped) {
  EXPECT_EQ(ToFixedPoint(1e12), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ToFixedPoint(-1e12), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(ToFixedPoint(std::nan("")), 0);
  EXPECT_EQ(ToFixedPoint(-0.00005), 0);  // truncation toward zero
  EXPECT_EQ(ToFixedPoint(-1.23456), -12345);
  // A curve between the extremes flattens to finite nodes (and no signed overflow under UBSan).
  Collect({Shape({Subpath({Smooth(-1e12, -1e12, 0, 0, 1e12, -1e12), Smooth(1e12, 1e12, -1e12, 1e12, 0, 0)},
                          false)})});
  for (const auto& n : Flat().Node) {
    EXPECT_TRUE(std::isfinite(n.X));
    EXPECT_LE(std::fabs(n.X), 214748.3648);
  }
}

TEST(PointInShape, CrossingRuleOnEdgesAndVertices) {
  Collect({Shape({Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})}),
           Shape({Polygon({{0, -5}, {5, 0}, {0, 5}, {-5, 0}})})});
  struct Case { int shape; double x, y; bool inside; } cases[] = {
      {0, 5, 5, true},   {0, 5, 0, false},  // level with the bottom edge: its vertices count as above
      {0, 5, 10, true},                      // level with the top edge
      {0, 0, 5, false},  {0, 10, 5, true},  // the left edge itself is outside, the right inside
      {0, 11, 5, false}, {0, -1, 5, false},
      {1, 0, 0, true},   {1, 10, 0, false}, {1, -4.9, 0, true}, {1, -6, 0, false},  // level with two vertices
  };
  for (const auto& c : cases) EXPECT_EQ(PointInShape(c.shape, c.x, c.y), c.inside) << c.shape << " " << c.x << "," << c.y;
}

TEST(PointInShape, RingHoleIsFoundAndExcluded) {
  Collect({Shape({Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), Polygon({{3, 3}, {7, 3}, {7, 7}, {3, 7}})})});
  EXPECT_TRUE(Flat(0, 0).IsOutside);
  EXPECT_FALSE(Flat(0, 1).IsOutside);
  EXPECT_TRUE(PointInShape(0, 1, 1));
  EXPECT_FALSE(PointInShape(0, 5, 5));
  EXPECT_TRUE(PointInSubpath(0, 1, 5, 5));
}

TEST(PointInShape, OnlyClosedCurveSubpathsCount) {
  TSbpData notCurve = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  notCurve.IsCurve = false;
  TSbpData open = Subpath({Corner(0, 0), Corner(10, 0), Corner(10, 10), Corner(0, 10)}, false);
  TSbpData triangle = Subpath({Corner(0, 0), Corner(10, 0), Corner(0, 0)}, false);  // 3 nodes: too few
  Collect({Shape({notCurve}), Shape({open}), Shape({triangle})});
  EXPECT_FALSE(PointInShape(0, 5, 5));
  EXPECT_TRUE(PointInSubpath(0, 0, 5, 5));
  EXPECT_FALSE(PointInShape(1, 5, 5));
  EXPECT_FALSE(PointInShape(2, 1, 0));
  EXPECT_FALSE(PointInShape(7, 1, 1));  // no such shape
}

TEST(NearestPointOnSubpath, BeforeBeyondAndAlongsideASegment) {
  Collect({Shape({Subpath({Corner(0, 0), Corner(0, 0), Corner(10, 0)}, false)})});  // a zero-length edge first
  struct Case { double px, py, x, y, dist, pos; } cases[] = {
      {-3, 4, 0, 0, 5, 0},    // behind the start
      {13, 4, 10, 0, 5, 10},  // beyond the end
      {4, 3, 4, 0, 3, 4},     // alongside
      {0, 2, 0, 0, 2, 0},     // at a right angle at the start: alongside
  };
  for (const auto& c : cases) {
    TNearestPointData r;
    NearestPointOnSubpath(0, 0, r, c.px, c.py);
    EXPECT_NEAR(r.X, c.x, 1e-12);
    EXPECT_NEAR(r.Y, c.y, 1e-12);
    EXPECT_NEAR(r.Dist, c.dist, 1e-12);
    EXPECT_NEAR(r.Pos, c.pos, 1e-12);
  }
  TNearestPointData r;
  Collect({Shape({Subpath({Corner(1, 1)}, false)})});
  NearestPointOnSubpath(0, 0, r, 5, 5);
  EXPECT_EQ(r.Dist, 2147483647.0);
  EXPECT_EQ(r.X, 0);
  EXPECT_EQ(r.Pos, 0);
}

TEST(VectorRoutines, DirectionAngleTable) {
  struct Case { double dx, dy, angle; } cases[] = {
      {1, 0, 0},   {-1, 0, pi},         {-1, -0.0, pi},        {0, 0, -pi / 2},      {0, 1, pi / 2},
      {0, -1, -pi / 2}, {1, 1, pi / 4}, {-1, 1, 3 * pi / 4}, {-1, -1, -3 * pi / 4}, {1, -1, -pi / 4},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ShapeVectorAngle(2, 3, 2 + c.dx, 3 + c.dy), c.angle) << c.dx << "," << c.dy;
}

TEST(VectorRoutines, CornerDistanceAndIntersection) {
  EXPECT_DOUBLE_EQ(ShapeCornerAngle(1, 0, 0, 0, 0, 1), pi / 2);
  EXPECT_DOUBLE_EQ(ShapeCornerAngle(0, 1, 0, 0, 1, 0), -pi / 2);
  EXPECT_DOUBLE_EQ(ShapeCornerAngle(1, 0, 0, 0, 0, 0), -pi / 2);  // B on C
  EXPECT_DOUBLE_EQ(ShapePointDistance(true, 0, 0, 3, 4), 25);
  EXPECT_DOUBLE_EQ(ShapePointDistance(false, 0, 0, 3, 4), 5);
  EXPECT_DOUBLE_EQ(ShapePointLineDistance(false, 0, 1, 0, 0, 10, 0), -1);  // left of A->B
  EXPECT_DOUBLE_EQ(ShapePointLineDistance(true, 0, -2, 0, 0, 10, 0), 4);
  EXPECT_DOUBLE_EQ(ShapePointLineDistance(false, 3, 4, 0, 0, 0, 0), 5);

  TIntersectionData r;
  ShapeLineIntersection(r, 0, 0, 10, 0, 0, 1, 10, 1);
  EXPECT_TRUE(r.Parallel);
  EXPECT_FALSE(r.OnBoth);
  EXPECT_EQ(r.t, -1);
  EXPECT_EQ(r.u, -1);
  EXPECT_EQ(r.x, 0);
  ShapeLineIntersection(r, 0, 0, 10, 0, 10, -5, 10, 5);
  EXPECT_FALSE(r.Parallel);
  EXPECT_EQ(r.t, 1);
  EXPECT_TRUE(r.OnBoth);
  EXPECT_TRUE(r.NearBoth);
  ShapeLineIntersection(r, 0, 0, 10, 0, 10.000005, -5, 10.000005, 5);  // just past P2: near, not on
  EXPECT_FALSE(r.OnBoth);
  EXPECT_TRUE(r.NearBoth);
}

TEST(CopyShapeData, CopiesOnlyTheFlattenedGeometry) {
  TOneShapeData a = Shape({Polygon({{0, 0}, {1, 0}, {1, 1}})});
  a.Color = 0x123456;
  TOneShapeData empty = Shape({});
  empty.Color = 0x654321;
  Collect({a, empty});
  TShapeData dst;
  CopyShapeData(CollectedShapes, dst);
  ASSERT_EQ(dst.count, 2);
  EXPECT_EQ(dst.Shape[0].Color, 0x123456);
  EXPECT_EQ(dst.Shape[1].Color, 0);
  EXPECT_EQ(dst.Shape[0].Sbp[0].NodeCount, 4);
  EXPECT_EQ(dst.Shape[0].Sbp[0].BezierCount, 0);
  EXPECT_FALSE(dst.Shape[0].Sbp[0].IsCurve);

  TOneShapeData one;
  one.Color = 7;
  CopyOneShape(CollectedShapes.Shape[0], one);
  EXPECT_EQ(one.Color, 7);
  CopyOneShape(one, one);  // the same record on both sides
  EXPECT_EQ(one.Sbp[0].NodeCount, 4);
}

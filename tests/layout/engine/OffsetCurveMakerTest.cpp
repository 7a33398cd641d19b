#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "OffsetCurveForm.h"
#include "OffsetCurveMaker.h"
#include "OffsetFixtures.h"

using namespace offset_fixtures;

namespace {

constexpr double kNear = 1e-9;

void ExpectVertices(const TSbpData& sbp, const Points& expected, const char* what) {
  const Points got = Vertices(sbp);
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, expected[i].first, kNear) << what << " vertex " << i;
    EXPECT_NEAR(got[i].second, expected[i].second, kNear) << what << " vertex " << i;
  }
}

// Every result subpath is a closed polygon with nothing else set.
void ExpectResultForm(const TOneShapeData& r) {
  ASSERT_EQ(r.SbpCount, static_cast<int32_t>(r.Sbp.size()));
  for (const TSbpData& s : r.Sbp) {
    EXPECT_TRUE(s.IsCurve);
    EXPECT_FALSE(s.Closed);
    EXPECT_FALSE(s.IsOutside);
    EXPECT_EQ(s.Area, 0);
    EXPECT_EQ(s.BoundBox.Left, 0);
    EXPECT_EQ(s.BoundBox.Right, 0);
    EXPECT_EQ(s.BoundBox.Bottom, 0);
    EXPECT_EQ(s.BoundBox.Top, 0);
    EXPECT_EQ(s.BezierCount, 0);
    ASSERT_EQ(s.NodeCount, static_cast<int32_t>(s.Node.size()));
    ASSERT_GE(s.NodeCount, 4);
    EXPECT_EQ(s.Node.front().X, s.Node.back().X);
    EXPECT_EQ(s.Node.front().Y, s.Node.back().Y);
    for (const TNodeData& n : s.Node) {
      EXPECT_FALSE(n.Key);
      EXPECT_EQ(n.ParentIndex, 0);
    }
  }
}

// Pieces still enabled after the band trim.
int EnabledCount(const TAllSegments& pieces) {
  int n = 0;
  for (const TOneSegment& p : pieces.segment) n += p.Enabled ? 1 : 0;
  return n;
}

}  // namespace

// The square grown, shrunk and shrunk away, stored in both node orders, stage by stage.
TEST(OffsetShape, SquareGrowsShrinksAndVanishes) {
  struct Case {
    const char* name;
    double d;
    int pieces, kept;  // after the split and after the band trim
    Points loop;       // empty: the shape vanishes
  };
  const Case cases[] = {
      {"grow 1", 1, 4, 4, {{-1, -1}, {-1, 11}, {11, 11}, {11, -1}}},
      {"shrink 1", -1, 12, 4, {{1, 1}, {1, 9}, {9, 9}, {9, 1}}},
      {"shrink 6", -6, 12, 0, {}},
  };
  const Points ccw = Square(0, 0, 10);
  const Points cw{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  for (const Case& c : cases) {
    for (const Points* order : {&ccw, &cw}) {
      TOneShapeData shape = ShapeOf({Closed(*order)});
      const TAllSegments base = CollectBaseSegments(shape, c.d);
      const TAllSegments offset = ChooseOffsetEnds(base, c.d);
      TAllSegments pieces = SplitAtIntersections(offset);
      EXPECT_EQ(pieces.count, c.pieces) << c.name;
      TrimBandPieces(pieces, base, offset);
      EXPECT_EQ(EnabledCount(pieces), c.kept) << c.name;

      const TOneShapeData r = Offset(ShapeOf({Closed(*order)}), c.d);
      ExpectResultForm(r);
      if (c.loop.empty()) {
        EXPECT_EQ(r.SbpCount, 0) << c.name;
        continue;
      }
      ASSERT_EQ(r.SbpCount, 1) << c.name;
      EXPECT_EQ(r.Sbp[0].NodeCount, 5) << c.name;
      // Clockwise from the corner next to the first source node, whatever order the nodes had.
      ExpectVertices(r.Sbp[0], c.loop, c.name);
      EXPECT_LT(SignedArea(r.Sbp[0]), 0) << c.name;
    }
  }
}

TEST(OffsetShape, ZeroDistanceEmptiesResultAndKeepsItsOtherFields) {
  TOneShapeData shape = ShapeOf({Closed(Square(0, 0, 10))});
  TOneShapeData result = Offset(shape, 1);
  result.Name = "kept";
  result.Color = 0x123456;
  OffsetShape(shape, result, 0);
  EXPECT_EQ(result.SbpCount, 0);
  EXPECT_TRUE(result.Sbp.empty());
  EXPECT_EQ(result.Name, "kept");
  EXPECT_EQ(result.Color, 0x123456);
}

TEST(OffsetShape, SourceAndResultMayBeOneRecord) {
  TOneShapeData shape = ShapeOf({Closed(Square(0, 0, 10))});
  OffsetShape(shape, shape, 1);
  ASSERT_EQ(shape.SbpCount, 1);
  ExpectVertices(shape.Sbp[0], {{-1, -1}, {-1, 11}, {11, 11}, {11, -1}}, "in place");
}

// The engine writes the area into the caller's records and orients by it; a substitute rectangle for an
// object that is no path (IsCurve false, nodes counter-clockwise) gets 0 and so runs clockwise too.
TEST(OffsetShape, AreaWriteBackAndOrientation) {
  struct Case {
    const char* name;
    Points nodes;
    bool isCurve;
    double area;
  };
  const Case cases[] = {
      {"counter-clockwise", Square(0, 0, 10), true, -100},
      {"clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true, 100},
      {"substitute rectangle", Square(0, 0, 10), false, 0},
  };
  for (const Case& c : cases) {
    TSbpData sbp = Closed(c.nodes);
    sbp.IsCurve = c.isCurve;
    sbp.Area = 12345;
    TOneShapeData shape = ShapeOf({sbp});
    TOneShapeData result;
    MakeOffsetCurve(shape, false, result, 1);
    EXPECT_EQ(shape.Sbp[0].Area, c.area) << c.name;
    ASSERT_EQ(result.SbpCount, 1) << c.name;
    ExpectVertices(result.Sbp[0], {{-1, -1}, {-1, 11}, {11, 11}, {11, -1}}, c.name);
  }
}

// A ring: the outer boundary and the hole each give a loop, both on the correct side.
TEST(OffsetShape, RingGrowsAndShrinksIntoTwoLoops) {
  const auto ring = [] {
    return ShapeOf({Closed(Square(0, 0, 20)), Closed({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, false)});
  };
  struct Case {
    double d;
    Points outer, hole;
  };
  const Case cases[] = {
      {1, {{-1, -1}, {-1, 21}, {21, 21}, {21, -1}}, {{6, 6}, {14, 6}, {14, 14}, {6, 14}}},
      {-1, {{1, 1}, {1, 19}, {19, 19}, {19, 1}}, {{4, 4}, {16, 4}, {16, 16}, {4, 16}}},
  };
  for (const Case& c : cases) {
    const TOneShapeData r = Offset(ring(), c.d);
    ASSERT_EQ(r.SbpCount, 2) << c.d;
    ExpectVertices(r.Sbp[0], c.outer, "outer");
    ExpectVertices(r.Sbp[1], c.hole, "hole");
    // Each loop keeps the direction its source was traversed in: the hole counter-clockwise.
    EXPECT_LT(SignedArea(r.Sbp[0]), 0);
    EXPECT_GT(SignedArea(r.Sbp[1]), 0);
  }
  // Shrunk by 3 from both sides, the 5 mm wide ring is gone.
  EXPECT_EQ(Offset(ring(), -3).SbpCount, 0);
}

// Open subpaths give no edges but count in the even-odd selection through their stored edges only.
TEST(OffsetShape, OpenSubpathsCountOnlyInTheSelection) {
  EXPECT_EQ(Offset(ShapeOf({Open(Square(0, 0, 10))}), 1).SbpCount, 0);

  const TSbpData closed = Closed(Square(0, 0, 10));
  const TOneShapeData apart = Offset(ShapeOf({closed, Open(Square(100, 100, 5))}), 1);
  ASSERT_EQ(apart.SbpCount, 1);
  ExpectVertices(apart.Sbp[0], {{-1, -1}, {-1, 11}, {11, 11}, {11, -1}}, "beside an open subpath");

  // An open outline around the square, missing only its closing edge: the grown loop now starts
  // "inside" the shape and is not selected.
  const TSbpData around = Open({{-50, -50}, {50, -50}, {50, 50}, {-50, 50}, {-50, -50.5}});
  EXPECT_EQ(Offset(ShapeOf({closed, around}), 1).SbpCount, 0);
  // Without its last edge the open outline no longer encloses anything.
  const TSbpData openU = Open({{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});
  EXPECT_EQ(Offset(ShapeOf({closed, openU}), 1).SbpCount, 1);
}

TEST(OffsetShape, ClosedSliverContributesNothing) {
  const TSbpData sliver = Closed({{30, 0}, {40, 0.04}, {50, 0}, {40, -0.05}});
  const TOneShapeData r = Offset(ShapeOf({sliver, Closed(Square(0, 0, 10))}), -1);
  ASSERT_EQ(r.SbpCount, 1);
  ExpectVertices(r.Sbp[0], {{1, 1}, {1, 9}, {9, 9}, {9, 1}}, "square beside the sliver");
  EXPECT_EQ(Offset(ShapeOf({sliver}), 1).SbpCount, 0);
}

// Two overlapping outer squares: their outlines are cut where they cross, but a piece of one inside
// the other lies in no band and stays; the walk keeps to the lowest-numbered piece at each junction.
TEST(OffsetShape, OverlappingSubpathsKeepBothOutlines) {
  // First nodes outside the other square, so both stay outer boundaries.
  const auto shape = [] { return ShapeOf({Closed(Square(0, 0, 10)), Closed({{15, 15}, {5, 15}, {5, 5}, {15, 5}})}); };
  const TOneShapeData grown = Offset(shape(), 1);
  ASSERT_EQ(grown.SbpCount, 2);
  ExpectVertices(grown.Sbp[0], {{-1, -1}, {-1, 11}, {4, 11}, {11, 11}, {11, 4}, {11, -1}}, "first grown");
  ExpectVertices(grown.Sbp[1], {{16, 16}, {16, 4}, {11, 4}, {4, 4}, {4, 11}, {4, 16}}, "second grown");
  const TOneShapeData shrunk = Offset(shape(), -1);
  ASSERT_EQ(shrunk.SbpCount, 2);
  ExpectVertices(shrunk.Sbp[0], {{1, 1}, {1, 9}, {6, 9}, {9, 9}, {9, 6}, {9, 1}}, "first shrunk");
  ExpectVertices(shrunk.Sbp[1], {{14, 14}, {14, 6}, {9, 6}, {6, 6}, {6, 9}, {6, 14}}, "second shrunk");
}

// A figure eight has net area 0 and is taken in reverse node order as a whole, so its lobes move in
// opposite directions: growing leaves nothing, shrinking leaves the left lobe only.
TEST(OffsetShape, FigureEight) {
  const auto eight = [] { return ShapeOf({Closed({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}); };
  EXPECT_EQ(Offset(eight(), 1).SbpCount, 0);
  const TOneShapeData r = Offset(eight(), -1);
  ASSERT_EQ(r.SbpCount, 1);
  const double s = std::numbers::sqrt2;
  ExpectVertices(r.Sbp[0], {{1, 1 + s}, {1, 9 - s}, {5 - s, 5}}, "left lobe");
}

// A node within 0.1 mm of the chord between its live neighbours goes, unless the chord moves more
// than 0.1 mm away from a node dropped before.
TEST(DropCloseNodes, DropsNodesNearTheChord) {
  struct Case {
    const char* name;
    Points ring;
    int edges;
  };
  const Case cases[] = {
      {"0.05 mm off", {{0, 0}, {5, 0.05}, {10, 0}, {10, -10}, {0, -10}}, 4},
      {"0.2 mm off", {{0, 0}, {5, 0.2}, {10, 0}, {10, -10}, {0, -10}}, 5},
      {"repeated node", {{0, 0}, {10, 0}, {10, 0}, {10, -10}, {0, -10}}, 4},
      // (10, 0) lies 0.06 mm from the chord (0, 0)-(20, -0.12), but (5, 0.08), dropped first, lies
      // 0.11 mm from it.
      {"chord leaves a dropped node", {{0, 0}, {5, 0.08}, {10, 0}, {20, -0.12}, {20, -10}, {0, -10}}, 5},
      {"chord stays near a dropped node", {{0, 0}, {5, 0.05}, {10, 0}, {20, -0.12}, {20, -10}, {0, -10}}, 4},
      {"three nodes on a line", {{0, 0}, {5, 0}, {10, 0}}, 0},
      {"all in one place", {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, 0},
  };
  for (const Case& c : cases) {
    TAllSegments edges;
    for (size_t i = 0; i < c.ring.size(); ++i) {
      const auto [x1, y1] = c.ring[i];
      const auto [x2, y2] = c.ring[(i + 1) % c.ring.size()];
      TOneSegment e;
      e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
      edges.Add(e);
    }
    const TAllSegments out = DropCloseNodes(edges);
    EXPECT_EQ(out.count, c.edges) << c.name;
    for (int32_t i = 0; i < out.count; ++i) {
      const TOneSegment& e = out.segment[i];
      const TOneSegment& next = out.segment[NextIndex(i, out.count)];
      EXPECT_TRUE(e.x2 == next.x1 && e.y2 == next.y1) << c.name << ": the ring stays closed";
    }
  }
}

// Tips sharper than 5 degrees are cut at min(|d| / 5, half the shorter edge) from the tip.
TEST(CutSharpCorners, BluntsTipsBelowFiveDegrees) {
  struct Case {
    const char* name;
    double degrees, d;
    bool tipFirst;  // the tip is the first node (its corner is visited last)
    double cut;     // 0: not cut
  };
  const Case cases[] = {
      {"3 degrees", 3, 1, false, 0.2},
      {"3 degrees, deep offset", 3, 200, false, 10},
      {"3 degrees at the first node", 3, 1, true, 0.2},
      {"4.9 degrees", 4.9, 1, false, 0.2},
      {"5.1 degrees", 5.1, 1, false, 0},
      {"60 degrees", 60, 1, false, 0},
  };
  for (const Case& c : cases) {
    const double half = c.degrees * std::numbers::pi / 180 / 2;
    const std::pair<double, double> tip{0, 0}, a{-20 * std::cos(half), -20 * std::sin(half)},
        b{-20 * std::cos(half), 20 * std::sin(half)};
    const Points ring = c.tipFirst ? Points{tip, a, b} : Points{a, tip, b};
    TAllSegments edges;
    for (size_t i = 0; i < 3; ++i) {
      TOneSegment e;
      e.x1 = ring[i].first, e.y1 = ring[i].second;
      e.x2 = ring[(i + 1) % 3].first, e.y2 = ring[(i + 1) % 3].second;
      edges.Add(e);
    }
    const TAllSegments out = CutSharpCorners(edges, c.d);
    ASSERT_EQ(out.count, c.cut > 0 ? 4 : 3) << c.name;
    for (int32_t i = 0; i < out.count; ++i) {
      const TOneSegment& e = out.segment[i];
      const TOneSegment& next = out.segment[NextIndex(i, out.count)];
      EXPECT_TRUE(e.x2 == next.x1 && e.y2 == next.y1) << c.name << ": the ring stays closed";
      // No vertex is left at the tip; the cut's ends lie `cut` from it.
      if (c.cut > 0) {
        const double r = PointDistance(false, e.x1, e.y1, 0, 0);
        EXPECT_TRUE(r > 19 || std::fabs(r - c.cut) < 1e-12) << c.name << " vertex " << i << " at " << r;
      }
    }
  }
  // Offsetting a blunted 3-degree spike keeps the outline near the tip instead of a 38 mm mitre.
  const double half = 1.5 * std::numbers::pi / 180;
  const TOneShapeData r =
      Offset(ShapeOf({Closed({{0, 0}, {-20 * std::cos(half), -20 * std::sin(half)}, {-20 * std::cos(half), 20 * std::sin(half)}})}), 1);
  ASSERT_EQ(r.SbpCount, 1);
  for (const auto& [x, y] : Vertices(r.Sbp[0])) EXPECT_LT(x, 1.0);
}

TEST(OffsetPrimitives, MitreAndMovedEdge) {
  // The left normal of an edge along +x points up.
  const auto moved = OffsetEdge(0, 0, 10, 0, 2);
  EXPECT_NEAR(moved[0].x, 0, kNear);
  EXPECT_NEAR(moved[0].y, 2, kNear);
  EXPECT_NEAR(moved[1].x, 10, kNear);
  EXPECT_NEAR(moved[1].y, 2, kNear);
  // A right turn: the mitre lies on the outer side, d * sqrt 2 from the vertex.
  const TOnePoint m = BisectorPoint(0, 0, 10, 0, 10, -10, 1);
  EXPECT_NEAR(m.x, 11, kNear);
  EXPECT_NEAR(m.y, 1, kNear);
  // A straight run gives the moved end itself.
  const TOnePoint straight = BisectorPoint(0, 0, 10, 0, 20, 0, 2);
  EXPECT_EQ(straight.x, moved[1].x);
  EXPECT_EQ(straight.y, moved[1].y);
  // The engine's line intersection counts as parallel only at a tenth of the geometry's tolerance.
  const TIntersectionData nearlyParallel = LineIntersection(0, 0, 10, 0, 0, 1, 10, 1.000005);
  EXPECT_FALSE(nearlyParallel.Parallel);
  TIntersectionData shapeResult;
  ShapeLineIntersection(shapeResult, 0, 0, 10, 0, 0, 1, 10, 1.000005);
  EXPECT_TRUE(shapeResult.Parallel);
}

// A piece that crosses a band only through its axis-parallel sides is not found by the crossing test;
// the same piece across a tilted band is.
TEST(PieceInBand, AxisParallelSidesAreNotCrossings) {
  struct Case {
    const char* name;
    double sx, sy, ex, ey;
    double ax, ay, bx, by, bpx, bpy, apx, apy;
    bool in;
  };
  const Case cases[] = {
      {"end inside", 5, 3, 5, 0.5, 0, 0, 10, 0, 10, 1, 0, 1, true},
      {"across an upright band", 5, 3, 5, -3, 0, 0, 10, 0, 10, 1, 0, 1, false},
      {"across a tilted band", 5, 3, 5, -3, 0, 0, 10, 1, 10, 2, 0, 1, true},
      {"outside", 20, 3, 20, -3, 0, 0, 10, 1, 10, 2, 0, 1, false},
      {"on a side", 2, 0, 8, 0, 0, 0, 10, 0, 10, 1, 0, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PieceInBand(c.sx, c.sy, c.ex, c.ey, c.ax, c.ay, c.bx, c.by, c.bpx, c.bpy, c.apx, c.apy), c.in) << c.name;
}

// Faults end in the empty result: nothing non-finite reaches the caller and nothing throws.
TEST(OffsetShape, DegenerateInputGivesEmptyResult) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    TOneShapeData shape;
    double d;
  };
  TOneShapeData tooFewNodes = ShapeOf({Closed(Square(0, 0, 10))});
  tooFewNodes.Sbp[0].NodeCount = 50;
  TOneShapeData tooManySbp = ShapeOf({Closed(Square(0, 0, 10))});
  tooManySbp.SbpCount = 3;
  const Case cases[] = {
      {"NaN node", ShapeOf({Closed({{0, 0}, {10, 0}, {10, nan}, {0, 10}})}), 1},
      {"infinite node in an open subpath", ShapeOf({Closed(Square(0, 0, 10)), Open({{0, 0}, {inf, 0}})}), 1},
      {"NaN distance", ShapeOf({Closed(Square(0, 0, 10))}), nan},
      {"infinite distance", ShapeOf({Closed(Square(0, 0, 10))}), -inf},
      {"overflowing coordinates", ShapeOf({Closed(Square(-1e307, -1e307, 1.5e308))}), 1},
      {"node count beyond the list", tooFewNodes, 1},
      {"subpath count beyond the list", tooManySbp, 1},
  };
  for (const Case& c : cases) {
    TOneShapeData shape = c.shape;
    TOneShapeData result = Offset(ShapeOf({Closed(Square(0, 0, 10))}), 1);
    OffsetShape(shape, result, c.d);
    EXPECT_EQ(result.SbpCount, 0) << c.name;
    EXPECT_TRUE(result.Sbp.empty()) << c.name;
  }
}

// The cost of the pairwise stages grows gently: outlines of 20,000 edges are routine.
TEST(OffsetShape, LargeOutlinesFinish) {
  const double r = 0.3 / (1 - std::cos(2 * std::numbers::pi / 20000));  // keeps every node
  const TOneShapeData circle = Offset(ShapeOf({Closed(Circle(20000, r))}), -2);
  ASSERT_EQ(circle.SbpCount, 1);
  EXPECT_EQ(circle.Sbp[0].NodeCount, 20001);
  ExpectResultForm(circle);

  const TOneShapeData star = Offset(ShapeOf({Closed(Star(20000, 2000, 1998))}), -0.5);
  ASSERT_EQ(star.SbpCount, 1);
  double lowest = 1e9, highest = 0;
  for (const auto& [x, y] : Vertices(star.Sbp[0])) {
    lowest = std::min(lowest, std::hypot(x, y));
    highest = std::max(highest, std::hypot(x, y));
  }
  // The spikes' tips are cut down, the valleys between them carry their mitres.
  EXPECT_LT(highest, 2000 - 0.5);
  EXPECT_GT(lowest, 1996);
}

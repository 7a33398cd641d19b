#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "GM2PlaceAlongPath.h"
#include "Random.h"
#include "ShapeFixtures.h"

using namespace engine_test;
using namespace fixtures;

namespace {

class PlaceAlongPath : public EngineTest {
 protected:
  // Flattens one shape of one subpath and places along it.
  TAllStonesToDraw Place(const TSbpData& sbp, bool sharp, double gap, bool startAtFirst = true,
                         bool finishAtLast = true, bool tangent = false, int32_t first = -1, int32_t last = -1) {
    Collect({Shape({sbp})});
    TAllStonesToDraw result;
    PlaceStonesAlongPath(CollectedShapes.Shape[0], 0, sharp, gap, startAtFirst, finishAtLast, tangent, first, last,
                         result);
    return result;
  }

  static std::vector<int32_t> Ids(const TAllStonesToDraw& r) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < r.count; ++i) ids.push_back(r.Stone[i].ID);
    return ids;
  }

  static int StonesAt(const TAllStonesToDraw& r, double x, double y) {
    int n = 0;
    for (int32_t i = 0; i < r.count; ++i)
      if (std::fabs(r.Stone[i].x - x) < 1e-9 && std::fabs(r.Stone[i].y - y) < 1e-9) ++n;
    return n;
  }

  // A straight open polyline along x through 4 anchors, so it has enough nodes to be filled.
  static TSbpData Line(double length) {
    return Subpath({Corner(0, 0), Corner(length / 3, 0), Corner(2 * length / 3, 0), Corner(length, 0)}, false);
  }
};

// The four-node circle the collector reads from the host (handles at kappa).
TSbpData Circle(double r) {
  const double k = 0.5522847498 * r;
  return Subpath({Smooth(r, 0, r, -k, r, k), Smooth(0, r, k, r, -k, r), Smooth(-r, 0, -r, k, -r, -k),
                  Smooth(0, -r, -k, -r, k, -r)},
                 true);
}

}  // namespace

TEST_F(PlaceAlongPath, RectangleCarriesExactlyOneStoneOnEachCorner) {
  Choose({SS6});  // 2 mm
  const TAllStonesToDraw r = Place(Polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}}), true, 0.5);
  // Spans of 20, 10, 20 and 10 mm at 2.5 mm steps, each giving up its far stone to the next span.
  EXPECT_EQ(r.count, 24);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {20.0, 0.0}, {20.0, 10.0}, {0.0, 10.0}})
    EXPECT_EQ(StonesAt(r, x, y), 1) << x << "," << y;
  const int32_t id = StoneOf(SS6);
  for (const auto& s : r.Stone) {
    EXPECT_EQ(s.ID, id);
    EXPECT_DOUBLE_EQ(s.R, 1.0);
    EXPECT_TRUE(s.Enable);
  }
  ASSERT_EQ(r.Path.SbpCount, 1);
  EXPECT_EQ(r.Path.Sbp[0].NodeCount, 5);
}

TEST_F(PlaceAlongPath, CircleIsSpreadEvenlyWithoutADuplicateAtTheStart) {
  Choose({SS8});
  const TAllStonesToDraw r = Place(Circle(10), true, 0.5);
  ASSERT_GT(r.count, 10);
  EXPECT_EQ(StonesAt(r, 10, 0), 1);  // the first node is no corner, but the path starts there
  std::vector<double> gaps;
  for (int32_t i = 0; i < r.count; ++i) {
    const auto& a = r.Stone[i];
    const auto& b = r.Stone[(i + 1) % r.count];  // the last one back to the first
    gaps.push_back(std::hypot(a.x - b.x, a.y - b.y));
  }
  for (double g : gaps) EXPECT_NEAR(g, gaps[0], 0.05);
  EXPECT_GT(gaps.back(), 2.4);  // no stone sits on the first one again
}

TEST_F(PlaceAlongPath, OrdersAndTheSizeSequence) {
  const int32_t s = StoneOf(SS6), m = StoneOf(SS12), l = StoneOf(SS30);  // 2.0, 3.1 and 6.4 mm
  struct Case { uint8_t order; std::vector<int32_t> ids; } cases[] = {
      {kOrderSmallBig, {s, s, m, m, l}},
      // The count pass finds room for five, but the big stones take more when placed.
      {kOrderBigSmall, {l, l, m, m}},
      {kOrderSmallBigSmall, {s, m, l, m, s}},
      {kOrderBigSmallBig, {l, m, s, m, l}},
  };
  for (const auto& c : cases) {
    Choose({SS30, SS6, SS12}, c.order);
    const TAllStonesToDraw r = Place(Line(16), false, 0);
    EXPECT_EQ(Ids(r), c.ids) << int(c.order);
  }
}

TEST_F(PlaceAlongPath, GapUpToATenthActsAsATenth) {
  Choose({SS6, SS12}, kOrderSmallBigSmall);
  const TAllStonesToDraw zero = Place(Line(30), false, 0);
  const TAllStonesToDraw tenth = Place(Line(30), false, 0.1);
  const TAllStonesToDraw negative = Place(Line(30), false, -3);
  ASSERT_EQ(zero.count, tenth.count);
  ASSERT_EQ(zero.count, negative.count);
  for (int32_t i = 0; i < zero.count; ++i) {
    EXPECT_EQ(zero.Stone[i].x, tenth.Stone[i].x);
    EXPECT_EQ(zero.Stone[i].x, negative.Stone[i].x);
  }
}

TEST_F(PlaceAlongPath, LeftoverSpreadsShiftsOrCentresASingleSpan) {
  Choose({SS6});
  // 11 mm of line: five stones at 2.5 mm steps use 10 mm, 1 mm is left over.
  struct Case { bool start, finish; double firstX, lastX; } cases[] = {
      {true, true, 0, 11}, {true, false, 0, 10}, {false, true, 1, 11}, {false, false, 0.5, 10.5}};
  for (const auto& c : cases) {
    const TAllStonesToDraw r = Place(Line(11), false, 0.5, c.start, c.finish);
    ASSERT_EQ(r.count, 5);
    EXPECT_NEAR(r.Stone[0].x, c.firstX, 1e-9) << c.start << c.finish;
    EXPECT_NEAR(r.Stone[4].x, c.lastX, 1e-9) << c.start << c.finish;
  }
  // Too short for a second stone: one stone, in the middle when neither end is asked for.
  const TAllStonesToDraw one = Place(Line(2), false, 0.5, false, false);
  ASSERT_EQ(one.count, 1);
  EXPECT_NEAR(one.Stone[0].x, 1, 1e-9);
}

TEST_F(PlaceAlongPath, ClosedPathWithRoomForOneStoneKeepsIt) {
  Choose({SS30});  // 6.4 mm on a 4 mm outline
  const TAllStonesToDraw r = Place(Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), false, 0.5);
  EXPECT_EQ(r.count, 1);
}

TEST_F(PlaceAlongPath, FarStoneIsRemovedOnlyWhenAnotherWasPlaced) {
  // The first span (to the corner at 3 mm) counts two stones but places only the big one: it stays.
  Choose({SS6, SS30}, kOrderBigSmall);
  const TAllStonesToDraw r =
      Place(Subpath({Corner(0, 0), Corner(3, 0), Corner(3, 5), Corner(3, 10)}, false), true, 0.1);
  EXPECT_EQ(StonesAt(r, 0, 0), 1);
  EXPECT_EQ(StonesAt(r, 3, 0), 1);
}

TEST_F(PlaceAlongPath, FixIntersectionsOnASmallClosedPathFinishes) {
  Choose({SS6, SS30}, kOrderSmallBigSmall);
  FilterStones.FixIntersections = true;
  const TAllStonesToDraw r = Place(Circle(1.5), false, 0.2);
  EXPECT_GE(r.count, 1);
  for (const auto& s : r.Stone) {
    EXPECT_TRUE(std::isfinite(s.x));
    EXPECT_TRUE(std::isfinite(s.y));
  }
}

TEST_F(PlaceAlongPath, FixIntersectionsMovesAStoneTooCloseToTheOneTwoBack) {
  // Around a hairpin the stone after next comes back close to a placed one. Without FinishAtLast the
  // stones keep their placed positions.
  Choose({SS12});
  const TSbpData hairpin = Subpath({Corner(0, 0), Corner(10, 0), Corner(10, 1), Corner(0, 1)}, false);
  const TAllStonesToDraw loose = Place(hairpin, false, 0.5, true, false);
  FilterStones.FixIntersections = true;
  const TAllStonesToDraw fixed = Place(hairpin, false, 0.5, true, false);
  const double need2 = (0.9 * (0.5 + 3.1)) * (0.9 * (0.5 + 3.1));
  auto tooClose = [&](const TAllStonesToDraw& r) {
    int n = 0;
    for (int32_t i = 2; i < r.count; ++i)
      if (ShapePointDistance(true, r.Stone[i].x, r.Stone[i].y, r.Stone[i - 2].x, r.Stone[i - 2].y) < need2) ++n;
    return n;
  };
  EXPECT_GT(tooClose(loose), 0);
  EXPECT_EQ(tooClose(fixed), 0);
}

TEST_F(PlaceAlongPath, TangentRotate90AndRandomAngle) {
  Choose({SS6});
  const TSbpData up = Subpath({Corner(0, 0), Corner(0, 4), Corner(0, 8), Corner(0, 12)}, false);
  TAllStonesToDraw r = Place(up, false, 0.5, true, true, true);
  ASSERT_GT(r.count, 2);
  EXPECT_DOUBLE_EQ(r.Stone[0].angle, 90);
  // The stone on the very end of an open path has no edge after it.
  EXPECT_DOUBLE_EQ(r.Stone[r.count - 1].angle, 0);
  FilterStones.Rotate90 = true;
  r = Place(up, false, 0.5, true, true, true);
  EXPECT_DOUBLE_EQ(r.Stone[0].angle, 180);
  FilterStones.RandomAngle = true;
  plat::Rng().SetSeed(42);
  r = Place(up, false, 0.5, true, true, true);
  for (const auto& s : r.Stone) {
    EXPECT_GE(s.angle, 0);
    EXPECT_LT(s.angle, 360);
    EXPECT_NEAR(s.angle * 10, std::round(s.angle * 10), 1e-9);
  }
}

TEST_F(PlaceAlongPath, StretchBetweenTwoEdges) {
  Choose({SS6});
  // Edges 2 .. 2 of a 3-edge line: from x = 4 to x = 8.
  const TAllStonesToDraw r = Place(Line(12), false, 0.5, true, true, false, 2, 2);
  ASSERT_GT(r.count, 0);
  EXPECT_NEAR(r.Stone[0].x, 4, 1e-9);
  EXPECT_NEAR(r.Stone[r.count - 1].x, 8, 1e-9);
}

TEST_F(PlaceAlongPath, DegenerateInputGivesAnEmptyResult) {
  Choose({SS6});
  // Three flattened nodes are too few.
  TAllStonesToDraw r = Place(Subpath({Corner(0, 0), Corner(5, 0), Corner(10, 0)}, false), false, 0.5);
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.Path.Sbp[0].NodeCount, 3);
  // An empty chooser.
  FilterStones = TFilterStones{};
  r = Place(Line(12), false, 0.5);
  EXPECT_EQ(r.count, 0);
  EXPECT_TRUE(r.Stone.empty());
}

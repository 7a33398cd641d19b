// The random fill and the overlap pass it shares with the shape fill.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "FillOverlaps.h"
#include "FillTestSupport.h"
#include "Random.h"

using namespace engine_test;
using namespace fixtures;

namespace {

// One polygon whose corners run counterclockwise from the bottom left.
TOneShapeData Square(double left, double bottom, double right, double top) {
  return Shape({Polygon({{left, bottom}, {right, bottom}, {right, top}, {left, top}})});
}

class RandomFill : public FillTest {
 protected:
  static void Set(double gap, int32_t tries) {
    FillParameters.FL7F_Gap = gap;
    FillParameters.FL7F_RandomStonesCount = tries;
  }
  // Strictly less, so two circles that just touch do not count as overlapping; the pass itself
  // treats them the same way in the touching case below.
  static bool Overlap(const TOneStoneToDraw& a, const TOneStoneToDraw& b) {
    return ShapePointDistance(false, a.x, a.y, b.x, b.y) < a.R + b.R;
  }
};

TEST_F(RandomFill, SeededPointsLieOnTheRasterInsideTheInsetShape) {
  Choose({SS6, SS10});  // the margin uses the last stone: gap 2 + R 1.4
  Set(2, 1000);
  std::vector<TOneStoneToDraw> first;
  for (int run = 0; run < 2; ++run) {
    // Entry expects exactly one preview entry, so the one from the first run has to go before the
    // second.
    ClearPreviewList();
    ClearListOfStonesToDraw();
    // Seeded inside the loop, so both runs draw the same sequence of random numbers.
    plat::Rng().SetSeed(2024);
    // A triangle: the box is larger than the shape, so many tries are lost.
    Collect({Shape({Polygon({{0, 0}, {60, 0}, {0, 60}})})});
    // A copy, taken before the fill: FillRandom leaves the inset shape in CollectedShapes, and the
    // stored path is compared with the outline as it was before.
    const TOneShapeData collected = CollectedShapes.Shape[0];
    FillRandom();
    const TListOfStonesToDraw& list = Entry("Fill Random");
    ASSERT_EQ(list.count, 1);
    const auto& stones = list.StonesItem[0].Stone;
    ASSERT_GT(stones.size(), 200u);
    ASSERT_LT(stones.size(), 1000u);
    std::set<int32_t> ids;
    // The inset triangle and the box of it shrunk once more by the margin.
    const TOneShapeData& inset = CollectedShapes.Shape[0];
    const TBoundRect& box = CollectedShapes.BoundBox;
    for (const TOneStoneToDraw& s : stones) {
      EXPECT_TRUE(PointInOneShape(inset, s.x, s.y));
      EXPECT_GE(s.x, box.Left + 3.4 - 1e-9);
      EXPECT_GE(s.y, box.Bottom + 3.4 - 1e-9);
      // Stones sit on a raster of 0.01 counted from the left limit, not from zero. An x of the
      // limit plus 0.37 gives 37 steps; the tolerance only absorbs rounding.
      const double steps = (s.x - (box.Left + 3.4)) * 100;
      EXPECT_NEAR(steps, std::round(steps), 1e-6);
      ids.insert(s.ID);
      EXPECT_EQ(s.R, s.ID == StoneOf(SS6) ? 1.0 : 1.4);
    }
    // Both chosen sizes must turn up, so the size is picked anew within a run and not once for the
    // whole fill.
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_TRUE(SameNodes(list.StonesItem[0].Path, collected));  // as collected, not inset
    if (run == 0) {
      first = stones;
    } else {
      // Has to be an ASSERT, because the loop below indexes both lists by the size of one.
      ASSERT_EQ(stones.size(), first.size());  // the same seed gives the same stones
      for (size_t i = 0; i < stones.size(); ++i) EXPECT_TRUE(stones[i].x == first[i].x && stones[i].y == first[i].y);
    }
  }
}

TEST_F(RandomFill, ABoxExactlyTwoMarginsWidePinsXAndANarrowerOneGetsNothing) {
  Choose({SS6});  // no gap: the margin is R = 1
  Set(0, 50);
  struct Case {
    double width;
    bool stones;
  };
  // What is left between the margins is 0, then -0.005, then -0.02. A shortfall below one raster
  // step of 0.01 still pins x to 0 + 1; a shortfall of two steps leaves no position.
  for (const Case c : {Case{2, true}, Case{1.995, true}, Case{1.98, false}}) {
    SCOPED_TRACE(c.width);
    ClearPreviewList();
    ClearListOfStonesToDraw();
    Collect({Square(0, 0, c.width, 30)});
    FillRandom();
    const TListOfStonesToDraw& list = Entry("Fill Random");
    // The shape keeps its group even when no stone fits in it.
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.StonesItem[0].count > 0, c.stones);
    for (const TOneStoneToDraw& s : list.StonesItem[0].Stone) EXPECT_EQ(s.x, 1.0);
  }
}

TEST_F(RandomFill, EarlierStonesWinOverlaps) {
  Choose({SS6, SS16});
  Set(0, 1000);
  // Turns on the pass that disables overlapping stones; they stay in the group with Enable false,
  // which is why the loops below can still examine them.
  FilterStones.FixIntersections = true;
  plat::Rng().SetSeed(99);
  // Each shape gets its own group, and overlaps are looked for within one group only. The squares
  // are 10 apart, so stones of different groups cannot meet.
  Collect({Square(0, 0, 30, 30), Square(40, 0, 70, 30)});
  FillRandom();
  const TListOfStonesToDraw& list = Entry("Fill Random");
  ASSERT_EQ(list.count, 2);
  int lost = 0;
  for (const TAllStonesToDraw& g : list.StonesItem) {
    for (int32_t j = 0; j < g.count; ++j) {
      bool beatenByEarlier = false;
      for (int32_t i = 0; i < g.count; ++i) {
        // What gets past this line is an enabled stone i overlapping stone j, so j must be
        // disabled, whichever of the two came first.
        if (i == j || !g.Stone[i].Enable || !Overlap(g.Stone[i], g.Stone[j])) continue;
        EXPECT_FALSE(g.Stone[j].Enable) << "two enabled stones overlap";
        beatenByEarlier |= i < j;
      }
      if (!g.Stone[j].Enable) {
        ++lost;
        // A stone may only fall to an enabled one before it in the order. If it overlapped only
        // later stones, it should have won against them.
        EXPECT_TRUE(beatenByEarlier) << "stone " << j << " was dropped for a later one";
      }
    }
  }
  // Keeps the test from passing on a fill so sparse that hardly any stones collide.
  EXPECT_GT(lost, 100);
}

// With zero tries the shape still yields a group, and the run still yields its preview entry.
TEST_F(RandomFill, NoTriesGiveEmptyGroupsAndStillAnEntry) {
  Choose({SS6});
  Set(0, 0);
  Collect({Square(0, 0, 30, 30)});
  FillRandom();
  const TListOfStonesToDraw& list = Entry("Fill Random");
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.StonesItem[0].count, 0);
}

TEST(OverlapPass, FirstInOrderWinsAndTouchingOrDroppedStonesKnockNothingOut) {
  auto stone = [](double x, double y, double r, bool enable = true) {
    TOneStoneToDraw s;
    s.x = x;
    s.y = y;
    s.R = r;
    s.Enable = enable;
    return s;
  };
  struct Case {
    const char* name;
    std::vector<TOneStoneToDraw> stones;
    std::vector<bool> kept;
  };
  // Distances against sums of radii: touching is 2 against 1 + 1, so both stay. In the chain
  // neighbours are 1.8 apart, under 2, but the ends are 3.6 apart. The stone at 10.4 is inside 10
  // + 0.5, so the reach of a check must allow for the larger radius, not just the small one.
  const Case cases[] = {
      {"overlap: the first stays", {stone(0, 0, 1), stone(1.5, 0, 1)}, {true, false}},
      {"the same pair the other way round", {stone(1.5, 0, 1), stone(0, 0, 1)}, {true, false}},
      {"touching", {stone(0, 0, 1), stone(2, 0, 1), stone(0, 3.5, 1.5)}, {true, true, true}},
      {"a dropped stone drops nothing", {stone(0, 0, 1, false), stone(1, 0, 1)}, {false, true}},
      // The middle one goes, so the last one, which only it overlapped, stays.
      {"chain", {stone(0, 0, 1), stone(1.8, 0, 1), stone(3.6, 0, 1)}, {true, false, true}},
      {"a big stone and small ones", {stone(0, 0, 10), stone(10.4, 0, 0.5), stone(40, 0, 0.5)},
       {true, false, true}},
  };
  // Taken by value, because the pass clears Enable in place and the table is const.
  for (Case c : cases) {
    // The order of these pointers is the priority. They point into c.stones, which must not grow
    // while they are in use.
    std::vector<TOneStoneToDraw*> order;
    for (auto& s : c.stones) order.push_back(&s);
    RemoveOverlappingStones(order);
    for (size_t i = 0; i < c.stones.size(); ++i) EXPECT_EQ(c.stones[i].Enable, c.kept[i]) << c.name << " " << i;
  }
}

}  // namespace

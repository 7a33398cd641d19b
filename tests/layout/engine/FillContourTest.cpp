// The island and shape fills: stones along rings and contours laid by the placement along a path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FillTestSupport.h"

using namespace engine_test;
using namespace fixtures;

namespace {

TOneShapeData Square(double left, double bottom, double right, double top) {
  return Shape({Polygon({{left, bottom}, {right, bottom}, {right, top}, {left, top}})});
}

// Distance from the square's outline, positive inside and negative outside, in the max norm: the
// contours of a square (mitred corners) keep it all round.
double SignedDistanceInSquare(double left, double bottom, double right, double top, double x, double y) {
  return std::min({x - left, right - x, y - bottom, top - y});
}

class IslandFill : public FillTest {};

TEST_F(IslandFill, RingsStepInwardByGapPlusStoneUntilTheShapeIsUsedUp) {
  struct Case {
    double gap;
    std::vector<double> rings;
  };
  // 41 x 41 mm, a 2 mm stone, 0.5 mm between rings: the rings stop before the centre at 20.5 mm.
  const Case cases[] = {{1, {1, 3.5, 6, 8.5, 11, 13.5, 16, 18.5}}, {0, {0, 2.5, 5, 7.5, 10, 12.5, 15, 17.5, 20}}};
  Choose({SS6});
  FillParameters.FL3F_dx = 1;
  FillParameters.FL3F_dy = 0.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    ClearPreviewList();
    ClearListOfStonesToDraw();
    FillParameters.FL3F_Gap = c.gap;
    Collect({Square(0, 0, 41, 41)});
    const TOneShapeData outline = CollectedShapes.Shape[0];
    FillIsland();
    const TListOfStonesToDraw& list = Entry("Fill Island");
    ASSERT_EQ(list.count, static_cast<int32_t>(c.rings.size()));
    for (int32_t k = 0; k < list.count; ++k) {
      const TAllStonesToDraw& g = list.StonesItem[k];
      ASSERT_GT(g.count, 0) << "ring " << k;
      for (const TOneStoneToDraw& s : g.Stone)
        EXPECT_NEAR(SignedDistanceInSquare(0, 0, 41, 41, s.x, s.y), c.rings[k], 2e-3) << "ring " << k;
      // Only the second ring draws the shape's outline.
      if (k == 1)
        EXPECT_TRUE(SameNodes(g.Path, outline));
      else
        EXPECT_EQ(g.Path.SbpCount, 0) << "ring " << k;
    }
  }
}

TEST_F(IslandFill, RingsThatNeverShrinkStopAfter101) {
  Choose({SS6});
  FillParameters.FL3F_Gap = 0;
  FillParameters.FL3F_dx = 1;
  FillParameters.FL3F_dy = -2;  // gap plus stone 0: every ring is the outline itself
  Collect({Square(0, 0, 10, 10)});
  FillIsland();
  EXPECT_EQ(Entry("Fill Island").count, 101);
}

TEST_F(IslandFill, AShapeWithoutASecondRingCarriesNoOutline) {
  Choose({SS6});
  FillParameters.FL3F_Gap = 1;
  FillParameters.FL3F_dx = 1;
  FillParameters.FL3F_dy = 0.5;
  Collect({Square(0, 0, 5, 5)});  // ring at 1 mm; the next at 3.5 mm leaves nothing
  FillIsland();
  const TListOfStonesToDraw& list = Entry("Fill Island");
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.StonesItem[0].Path.SbpCount, 0);
}

TEST_F(IslandFill, NeedsExactlyOneStone) {
  Choose({SS6, SS8});
  Collect({Square(0, 0, 40, 40)});
  FillIsland();
  EXPECT_EQ(PreviewList.Count, 0);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0], ProgressCaption(GlimraCaptionsRow, 2));
}

class ShapeFill : public FillTest {
 protected:
  // The master shape as SetFillMasterShape keeps it: a collected, flattened shape.
  static void SetMaster(const TOneShapeData& shape) {
    Collect({shape});
    FillMasterShape = CollectedShapes.Shape[0];
  }
  static void Set(double dx, double dy, double gap, double contours) {
    FillParameters.FL6F_dx = dx;
    FillParameters.FL6F_dy = dy;
    FillParameters.FL6F_gap = gap;
    FillParameters.FL6F_MethodParameter = contours;
    FillParameters.FL6F_Sharp = true;
  }
};

TEST_F(ShapeFill, ContoursComeInOrderMasterOutwardThenInwardAtStoneAndGapSteps) {
  Choose({SS6});
  SetMaster(Square(0, 0, 20, 20));
  Set(1, 0.5, 0, 2.9);  // two contours on each side, 2.5 mm apart
  Collect({Square(-50, -50, 70, 70)});
  const TOneShapeData selection = CollectedShapes.Shape[0];
  FillWithShape();
  const TListOfStonesToDraw& list = Entry("Fill w/Shape");
  const double expected[] = {0, -2.5, -5, 2.5, 5};  // inside the master is positive
  ASSERT_EQ(list.count, 5);
  for (int32_t g = 0; g < list.count; ++g) {
    ASSERT_GT(list.StonesItem[g].count, 0);
    for (const TOneStoneToDraw& s : list.StonesItem[g].Stone) {
      EXPECT_TRUE(s.Enable);
      EXPECT_NEAR(SignedDistanceInSquare(0, 0, 20, 20, s.x, s.y), expected[g], 2e-3) << "group " << g;
    }
  }
  // The selected outline is drawn once, with the first group.
  EXPECT_TRUE(SameNodes(list.StonesItem[0].Path, selection));
  for (int32_t g = 1; g < list.count; ++g) EXPECT_EQ(list.StonesItem[g].Path.SbpCount, 0);
}

TEST_F(ShapeFill, OnlyStonesInsideTheInsetSelectionStayEnabled) {
  Choose({SS6, SS8});  // the inset uses the first stone's diameter: 2 + 2 = 4 mm
  SetMaster(Square(0, 0, 40, 40));
  Set(1, 0.5, 2, 6);
  // Two selected shapes covering parts of the contours.
  Collect({Square(-10, -10, 15, 50), Square(25, 10, 60, 30)});
  const TShapeData selection = CollectedShapes;
  FillWithShape();
  const TListOfStonesToDraw& list = Entry("Fill w/Shape");
  int enabled = 0, disabled = 0;
  for (const auto& g : list.StonesItem)
    for (const TOneStoneToDraw& s : g.Stone) {
      const double a = SignedDistanceInSquare(-10, -10, 15, 50, s.x, s.y);
      const double b = SignedDistanceInSquare(25, 10, 60, 30, s.x, s.y);
      if (s.Enable) {
        ++enabled;
        EXPECT_GE(std::max(a, b), 4 - 1e-3) << s.x << ", " << s.y;
      } else {
        ++disabled;
        EXPECT_LE(std::max(a, b), 4 + 1e-3) << s.x << ", " << s.y;
      }
    }
  EXPECT_GT(enabled, 20);
  EXPECT_GT(disabled, 20);
  ASSERT_GT(list.count, 0);
  EXPECT_EQ(list.StonesItem[0].Path.SbpCount, 2);  // both selected outlines
}

TEST_F(ShapeFill, AMasterOutsideTheSelectionStillGivesAnEntryWithEveryStoneDisabled) {
  Choose({SS6});
  SetMaster(Square(100, 100, 120, 120));
  Set(1, 0.5, 0, 1);
  Collect({Square(0, 0, 20, 20)});
  FillWithShape();
  const TListOfStonesToDraw& list = Entry("Fill w/Shape");
  EXPECT_EQ(list.count, 3);
  EXPECT_TRUE(Enabled(list).empty());
}

TEST_F(ShapeFill, LaterStonesWinOverlapsAndTouchingStonesStay) {
  Choose({SS6});
  SetMaster(Square(0, 0, 30, 30));
  Set(1, -1, 0, 1);  // contours 1 mm apart: 2 mm stones of neighbouring contours overlap
  FilterStones.FixIntersections = true;
  Collect({Square(-20, -20, 50, 50)});
  FillWithShape();
  const TListOfStonesToDraw& list = Entry("Fill w/Shape");
  ASSERT_EQ(list.count, 3);
  // The last group (the inner contour) is walked first: all of it stays.
  for (const TOneStoneToDraw& s : list.StonesItem[2].Stone) EXPECT_TRUE(s.Enable);
  int lost = 0;
  for (const TOneStoneToDraw& s : list.StonesItem[0].Stone) lost += s.Enable ? 0 : 1;
  EXPECT_GT(lost, 0);
  const auto stones = Enabled(list);
  for (size_t i = 0; i < stones.size(); ++i)
    for (size_t j = i + 1; j < stones.size(); ++j)
      EXPECT_GE(ShapePointDistance(false, stones[i].x, stones[i].y, stones[j].x, stones[j].y),
                stones[i].R + stones[j].R);
}

TEST_F(ShapeFill, WithoutAMasterShowsTheMessageAndAddsNothing) {
  Choose({SS6});
  Collect({Square(0, 0, 20, 20)});
  FillWithShape();
  EXPECT_EQ(PreviewList.Count, 0);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0], ProgressCaption(GlimraCaptionsRow, 23));
}

TEST_F(ShapeFill, AFailureBeforeTheMaskAddsNoEntry) {
  Choose({SS6});
  SetMaster(Square(0, 0, 20, 20));
  Set(1, 0.5, 0, 1);
  Collect({Square(5, 5, 10, 10)});
  FilterStones.Stone[0].ID = 999999;  // the placement's catalogue look-up fails
  FillWithShape();
  EXPECT_EQ(PreviewList.Count, 0);
}

}  // namespace

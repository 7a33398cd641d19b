#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "FillTestSupport.h"
#include "GM2LibClass.h"
#include "TranslateForm.h"

using namespace engine_test;
using namespace fixtures;

namespace {

struct GridMethod {
  const char* name;
  void (*run)();
  const char* caption;
  bool shifted;
  bool vertical;
};

void PrintTo(const GridMethod& m, std::ostream* os) { *os << m.name; }

const GridMethod kGrid{"grid", FillGrid, "Fill Grid", false, false};
const GridMethod kRows{"shifted rows", FillGridShift, "Fill Grid Shift", true, false};
const GridMethod kColumns{"shifted columns", FillGridShift, "Fill Grid Shift", true, true};

class GridFill : public FillTest, public testing::WithParamInterface<GridMethod> {
 protected:
  // The page values of the method under test.
  static void Set(double gap, double dx, double dy) {
    TFillParameters& p = FillParameters;
    p.FL1F_Gap = p.FL2F_Gap = gap;
    p.FL1F_dx = p.FL2F_dx = dx;
    p.FL1F_dy = p.FL2F_dy = dy;
    p.FL2F_Angle = GetParam().vertical;
  }
  static const TListOfStonesToDraw& Run() {
    GetParam().run();
    return Entry(GetParam().caption);
  }
};

TEST_P(GridFill, StonesSitOnWholeStepsAndKeepTheClearanceFromTheOutline) {
  Choose({SS6});  // r = 1
  Set(2, 2, 2);   // step 4; clearance 2 + r = 3
  // An L with a hole in its corner: the clearance holds from the hole as well.
  const TOneShapeData collected = Shape({Polygon({{0, 0}, {60, 0}, {60, 30}, {30, 30}, {30, 60}, {0, 60}}),
                                         Polygon({{10, 10}, {18, 10}, {18, 18}, {10, 18}})});
  Collect({collected});
  const TOneShapeData outline = CollectedShapes.Shape[0];
  const TListOfStonesToDraw& list = Run();
  ASSERT_EQ(list.count, 1);
  const TAllStonesToDraw& g = list.StonesItem[0];
  ASSERT_GT(g.count, 30);
  double nearest = 1e300;
  for (const TOneStoneToDraw& s : g.Stone) {
    const bool shiftedX = GetParam().shifted && !GetParam().vertical && std::lround(s.y / 4) % 2 != 0;
    const bool shiftedY = GetParam().vertical && std::lround(s.x / 4) % 2 != 0;
    EXPECT_TRUE(OnRaster(s.x, 4, shiftedX ? 2 : 0)) << s.x;
    EXPECT_TRUE(OnRaster(s.y, 4, shiftedY ? 2 : 0)) << s.y;
    EXPECT_TRUE(PointInOneShape(outline, s.x, s.y));
    const double d = DistanceToOutline(outline, s.x, s.y);
    EXPECT_GE(d, 3 - 1e-3) << s.x << ", " << s.y;
    nearest = std::min(nearest, d);
    EXPECT_EQ(s.ID, StoneOf(SS6));
    EXPECT_EQ(s.R, 1.0);
    EXPECT_TRUE(s.Enable);
  }
  EXPECT_LT(nearest, 3 + 4);  // the inset is not deeper than asked
  // The group's outline is the shape as collected, not the inset one.
  EXPECT_TRUE(SameNodes(g.Path, outline));
}

TEST_P(GridFill, NoClearanceLeavesTheShapeAsCollectedAndStonesReachTheOutline) {
  Choose({SS6});
  for (double gap : {0.0, -1.0}) {
    ClearPreviewList();
    ClearListOfStonesToDraw();
    Set(gap, 0.5, 0.5);  // step 2.5
    Collect({Shape({Polygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}})})});
    const TOneShapeData before = CollectedShapes.Shape[0];
    const TListOfStonesToDraw& list = Run();
    ASSERT_EQ(list.count, 1);
    EXPECT_TRUE(SameNodes(CollectedShapes.Shape[0], before));
    bool onRightEdge = false;
    for (const TOneStoneToDraw& s : list.StonesItem[0].Stone) onRightEdge |= s.x == 20;
    EXPECT_TRUE(onRightEdge) << "gap " << gap;
  }
}

TEST_P(GridFill, RefusesWithAMessageAndAddsNoEntry) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<std::string()> text;
  };
  const auto tooFine = [] { return ProgressCaption(GlimraCaptionsRow, 35); };
  const Case cases[] = {
      {"two stones", [] { Choose({SS6, SS8}); Set(0, 1, 1); },
       [] { return ProgressCaption(GlimraCaptionsRow, 2); }},
      {"no stone", [] { Choose({}); Set(0, 1, 1); }, [] { return ProgressCaption(GlimraCaptionsRow, 2); }},
      // Stone plus gap of 0.01 mm or less would never end on a large shape.
      {"step below 0.01", [] { Choose({SS6}); Set(0, -1.995, 1); }, tooFine},
      {"negative step", [] { Choose({SS6}); Set(0, 1, -5); }, tooFine},
      // 400 x 400 mm at 0.1 mm: 16 million nodes.
      {"too many nodes", [] { Choose({SS6}); Set(0, -1.9, -1.9); }, tooFine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearPreviewList();
    const size_t shown = dialogs.Messages().size();
    Collect({Shape({Polygon({{0, 0}, {400, 0}, {400, 400}, {0, 400}})})});
    c.prepare();
    GetParam().run();
    EXPECT_EQ(PreviewList.Count, 0);
    ASSERT_EQ(dialogs.Messages().size(), shown + 1);
    EXPECT_EQ(dialogs.Messages().back(), c.text());
  }
}

TEST_P(GridFill, ShapesThatVanishInTheInsetGetEmptyGroups) {
  Choose({SS6});
  Set(2, 0.5, 0.5);  // clearance 3: a shape must be wider than 6 mm
  // One wide and one narrow shape, then two narrow ones (the box of what is left is empty).
  Collect({Shape({Polygon({{0, 0}, {30, 0}, {30, 30}, {0, 30}})}),
           Shape({Polygon({{40, 0}, {45, 0}, {45, 30}, {40, 30}})})});
  const TListOfStonesToDraw& some = Run();
  ASSERT_EQ(some.count, 2);
  EXPECT_GT(some.StonesItem[0].count, 0);
  EXPECT_EQ(some.StonesItem[1].count, 0);
  EXPECT_EQ(some.StonesItem[1].Path.SbpCount, 1);  // still the outline as collected
  EXPECT_EQ(CollectedShapes.Shape[1].SbpCount, 0);

  ClearPreviewList();
  ClearListOfStonesToDraw();
  Collect({Shape({Polygon({{0, 0}, {5, 0}, {5, 30}, {0, 30}})}),
           Shape({Polygon({{40, 0}, {45, 0}, {45, 30}, {40, 30}})})});
  const TListOfStonesToDraw& none = Run();
  ASSERT_EQ(none.count, 2);
  EXPECT_EQ(none.StonesItem[0].count + none.StonesItem[1].count, 0);
}

INSTANTIATE_TEST_SUITE_P(Methods, GridFill, testing::Values(kGrid, kRows, kColumns),
                         [](const testing::TestParamInfo<GridMethod>& p) {
                           std::string n = p.param.name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

class GridLattice : public FillTest {};

TEST_F(GridLattice, ShapesShareOneLatticeAnchoredInTheDocumentAndNodesOnTheBoxEdgeAreTested) {
  Choose({SS6});
  FillParameters.FL1F_dx = FillParameters.FL1F_dy = 0.5;  // step 2.5
  // The second shape starts off the raster and sets the combined box's right and top edges.
  Collect({Shape({Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})}),
           Shape({Polygon({{21.3, 0}, {30, 0}, {30, 20}, {21.3, 20}})})});
  FillGrid();
  const TListOfStonesToDraw& list = Entry("Fill Grid");
  ASSERT_EQ(list.count, 2);
  std::set<std::pair<double, double>> second;
  for (const TOneStoneToDraw& s : list.StonesItem[1].Stone) {
    EXPECT_TRUE(OnRaster(s.x, 2.5) && OnRaster(s.y, 2.5)) << s.x << ", " << s.y;
    second.emplace(s.x, s.y);
  }
  // On the box's right edge (x = 30) and top edge (y = 20): inside by the crossing rule.
  EXPECT_TRUE(second.count({30.0, 20.0}));
  EXPECT_TRUE(second.count({30.0, 10.0}));
  EXPECT_TRUE(second.count({22.5, 20.0}));
  EXPECT_FALSE(second.count({22.5, 0.0}));  // the bottom edge is outside by the same rule
  EXPECT_EQ(list.StonesItem[0].count, 16);  // x and y in 0 < v <= 10 at 2.5 mm
}

TEST_F(GridLattice, ShiftParityBelongsToTheGlobalRowOrColumnAlsoBelowZero) {
  Choose({SS6});
  FillParameters.FL2F_dx = FillParameters.FL2F_dy = 0.5;  // step 2.5, half step 1.25
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "columns" : "rows");
    ClearPreviewList();
    ClearListOfStonesToDraw();
    FillParameters.FL2F_Angle = vertical;
    Collect({Shape({Polygon({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}})})});
    FillGridShift();
    const TListOfStonesToDraw& list = Entry("Fill Grid Shift");
    ASSERT_EQ(list.count, 1);
    const auto& stones = list.StonesItem[0].Stone;
    ASSERT_GT(stones.size(), 50u);
    bool sawMinusOne = false;
    for (size_t i = 0; i < stones.size(); ++i) {
      const double along = vertical ? stones[i].x : stones[i].y;   // the line's global position
      const double across = vertical ? stones[i].y : stones[i].x;  // the position along the line
      const long k = std::lround(along / 2.5);
      EXPECT_TRUE(OnRaster(across, 2.5, k % 2 != 0 ? 1.25 : 0)) << along << " " << across;
      sawMinusOne |= k == -1;
      // Walk order: line by line, each line in increasing position.
      if (i > 0) {
        const double prevAlong = vertical ? stones[i - 1].x : stones[i - 1].y;
        const double prevAcross = vertical ? stones[i - 1].y : stones[i - 1].x;
        EXPECT_TRUE(prevAlong < along || (prevAlong == along && prevAcross < across));
      }
    }
    EXPECT_TRUE(sawMinusOne);  // the line at -2.5 is shifted
  }
}

TEST_F(GridLattice, AStoneUnknownToTheCatalogueEndsTheFillWithoutAnEntry) {
  Choose({SS6});
  FilterStones.Stone[0].ID = 999999;
  FillParameters.FL1F_dx = FillParameters.FL1F_dy = 1;
  Collect({Shape({Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})})});
  EXPECT_THROW(FillGrid(), EListError);  // the form's guard drops it
  EXPECT_EQ(PreviewList.Count, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "EngineHostFixture.h"
#include "GM2FLineForm.h"
#include "CollectorForm.h"
#include "Random.h"

using namespace engine_test;

namespace {

// The command collects with the collector's jitter on: every coordinate read may move by up to
// 0.00999 mm.
constexpr double kJitter = 0.011;

class AlongCurve : public EngineHostTest {
 protected:
  void SetUp() override {
    EngineHostTest::SetUp();
    PreviewOn = true;
  }

  // Runs the command with the tab's defaults changed as given.
  void Run(bool stonesOnLine, int32_t direction = kDirectionInside, int32_t steps = 1, double firstOffset = 2,
           bool changeOrder = true, double gap = 0.5, double rowDistance = 0.5) {
    RunAlongCurve(true, true, true, gap, firstOffset, rowDistance, stonesOnLine, direction, steps, 0, changeOrder);
  }

  static const TListOfStonesToDraw& LastEntry() { return PreviewList.List.back().Stones; }

  static bool Near(const TOneStoneToDraw& s, double x, double y) {
    return std::fabs(s.x - x) < kJitter && std::fabs(s.y - y) < kJitter;
  }
};

// Points of a horizontal open path in millimetres, the anchors given as x values.
std::vector<hostsim::PathPointData> OpenLine(std::initializer_list<double> xsMM) {
  std::vector<hostsim::PathPointData> points;
  for (double x : xsMM) points.push_back(hostsim::CornerPoint(x / MMPerPoint, 0));
  return points;
}

}  // namespace

TEST_F(AlongCurve, NothingSelectedSaysSoOnceAndAddsNoEntry) {
  Choose({SS6});
  Run(true);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Select objects!"});
  EXPECT_EQ(PreviewList.Count, 0);
}

TEST_F(AlongCurve, StonesOnLineGiveOneGroupPerSubpathAndAnEntry) {
  Choose({SS6});
  SelectedRectMM(0, 0, 20, 10);
  Run(true);
  ASSERT_EQ(PreviewList.Count, 1);
  EXPECT_EQ(PreviewList.List[0].Caption, "AlongCurve");
  ASSERT_EQ(LastEntry().count, 1);
  const TAllStonesToDraw& g = LastEntry().StonesItem[0];
  EXPECT_GT(g.count, 10);
  EXPECT_EQ(g.Path.SbpCount, 1);
  int corners = 0;
  for (const auto& s : g.Stone)
    for (auto [x, y] : {std::pair{0.0, 0.0}, {20.0, 0.0}, {20.0, 10.0}, {0.0, 10.0}}) corners += Near(s, x, y);
  EXPECT_EQ(corners, 4);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(AlongCurve, TwoSelectedAnchorsLimitTheLineToTheStretchBetweenThem) {
  Choose({SS6});
  auto points = OpenLine({0, 10, 20, 30, 40});
  points[1].selected = 2;
  points[3].selected = 2;
  SelectedPath(points, false);
  Run(true);
  const TAllStonesToDraw& g = LastEntry().StonesItem.at(0);
  ASSERT_GT(g.count, 2);
  EXPECT_NEAR(g.Stone.front().x, 10, kJitter);
  EXPECT_NEAR(g.Stone.back().x, 30, kJitter);
}

TEST_F(AlongCurve, StretchNeedsExactlyTwoAnchorsInOneSubpath) {
  Choose({SS6});
  // Three anchors selected: the whole path is filled.
  auto points = OpenLine({0, 10, 20, 30, 40});
  points[1].selected = points[2].selected = points[3].selected = 2;
  SelectedPath(points, false);
  Run(true);
  const TAllStonesToDraw& g = LastEntry().StonesItem.at(0);
  EXPECT_NEAR(g.Stone.front().x, 0, kJitter);
  EXPECT_NEAR(g.Stone.back().x, 40, kJitter);
}

TEST_F(AlongCurve, ClosingCopyOfTheFirstNodeIsNoSecondAnchor) {
  // Node 0 and node 2 of a closed square selected: the copy of node 0 at the end does not count.
  auto pt = [](double v) { return v / MMPerPoint; };
  std::vector<hostsim::PathPointData> square = {
      hostsim::CornerPoint(0, 0), hostsim::CornerPoint(pt(20), 0), hostsim::CornerPoint(pt(20), pt(20)),
      hostsim::CornerPoint(0, pt(20))};
  square[0].selected = 2;
  square[2].selected = 2;
  SelectedPath(square, true);
  SetCollectorOptions(false, false, true, false, false);
  RunCollector(1);
  FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
  const TAnchorStretch stretch = FindAnchorStretch();
  ASSERT_TRUE(stretch.Found);
  EXPECT_EQ(stretch.FirstSegment, 1);
  EXPECT_EQ(stretch.LastSegment, 2);
}

TEST_F(AlongCurve, RowsOnBothSidesSkipThePathOnTheSecondSide) {
  Choose({SS6});
  SelectedRectMM(0, 0, 40, 40);
  Run(false, kDirectionBoth, 3, 0);
  // Side 0: the path and two inner rows; side 1: two outer rows.
  const TListOfStonesToDraw& groups = LastEntry();
  ASSERT_EQ(groups.count, 5);
  EXPECT_EQ(groups.StonesItem[0].Path.SbpCount, 1);  // the shape's own outline
  for (int i = 1; i < 5; ++i) EXPECT_EQ(groups.StonesItem[i].Path.SbpCount, 0) << i;
  auto box = [](const TAllStonesToDraw& g) {
    TBoundRect b = TBoundRect::Empty();
    for (const auto& s : g.Stone) b.Grow(s.x, s.y);
    return b;
  };
  EXPECT_NEAR(box(groups.StonesItem[0]).Left, 0, kJitter);
  // Rows lie R + RowDistance + R apart: 2.5 mm for 2 mm stones.
  EXPECT_NEAR(box(groups.StonesItem[1]).Left, 2.5, kJitter);
  EXPECT_NEAR(box(groups.StonesItem[2]).Left, 5.0, kJitter);
  EXPECT_NEAR(box(groups.StonesItem[3]).Left, -2.5, kJitter);
  EXPECT_NEAR(box(groups.StonesItem[4]).Left, -5.0, kJitter);
}

TEST_F(AlongCurve, ChangeOrderInDepthGivesEachRowOneSizeAndKeepsTheChooser) {
  Choose({SS6, SS12, SS30}, kOrderSmallBigSmall);
  const TFilterStones before = FilterStones;
  SelectedRectMM(0, 0, 80, 80);
  Run(false, kDirectionInside, 5, 2);
  const TListOfStonesToDraw& groups = LastEntry();
  ASSERT_EQ(groups.count, 5);
  const int32_t s = StoneOf(SS6), m = StoneOf(SS12), l = StoneOf(SS30);
  const int32_t want[] = {s, m, l, m, s};
  for (int r = 0; r < 5; ++r) {
    std::set<int32_t> ids;
    for (const auto& st : groups.StonesItem[r].Stone) ids.insert(st.ID);
    EXPECT_EQ(ids, std::set<int32_t>{want[r]}) << "row " << r + 1;
  }
  ASSERT_EQ(FilterStones.Count, before.Count);
  for (int i = 0; i < before.Count; ++i) EXPECT_EQ(FilterStones.Stone[i].ID, before.Stone[i].ID);
}

TEST_F(AlongCurve, ClosedPathWithFirstOffsetZeroFillsThePathItself) {
  Choose({SS8});
  SelectedRectMM(0, 0, 30, 20);
  Run(false, kDirectionInside, 1, 0);
  const TListOfStonesToDraw& groups = LastEntry();
  ASSERT_EQ(groups.count, 1);
  EXPECT_EQ(groups.StonesItem[0].Path.SbpCount, 1);
  bool onCorner = false;
  for (const auto& st : groups.StonesItem[0].Stone) onCorner |= Near(st, 30, 20);
  EXPECT_TRUE(onCorner);
}

TEST_F(AlongCurve, PreviewOffSendsTheStonesToTheDocumentOutput) {
  PreviewOn = false;
  Choose({SS6});
  SelectedRectMM(0, 0, 20, 10);
  int created = 0;
  SetStoneOutput([&](const TListOfStonesToDraw& g) {
    for (const auto& item : g.StonesItem) created += item.count;
  });
  Run(true);
  EXPECT_GT(created, 0);
  EXPECT_EQ(PreviewList.Count, 0);
}

// A chosen row whose stone left the catalogue counts in the choice with the ID 0; the run skips it
// and lays the others as if it were not there.
TEST_F(AlongCurve, AChosenStoneThatIsGoneIsSkipped) {
  Choose({SS6});
  SelectedRectMM(0, 0, 20, 10);
  plat::Rng().SetSeed(3);  // the same jitter for both runs
  Run(true);
  ASSERT_EQ(PreviewList.Count, 1);
  const int32_t plain = LastEntry().StonesItem[0].count;

  Choose({SS6});
  FilterStones.Stone.insert(FilterStones.Stone.begin(), TFilterOneStone{});
  FilterStones.Count = 2;
  plat::Rng().SetSeed(3);
  Run(true);
  ASSERT_EQ(PreviewList.Count, 2);
  ASSERT_EQ(LastEntry().StonesItem[0].count, plain);
  for (const TOneStoneToDraw& s : LastEntry().StonesItem[0].Stone) EXPECT_EQ(s.ID, StoneOf(SS6, kCrystal));
}

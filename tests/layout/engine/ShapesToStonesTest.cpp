// Convert shapes to stones: closed shapes become the nearest chosen stone, on their own layer.
#include <gtest/gtest.h>

#include "DocumentFixture.h"

using namespace engine_test;
using namespace hostsim;

namespace {

class ShapesToStonesTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    sizes = AddTestSeries(kSeriesCircle, {2, 3}, {0x00336699});
    FilterStones.Stone.clear();
    for (const auto& row : sizes.stones) {
      const int32_t id = row[0];
      const double d = StonesLib->GetSizeByStoneID(id).D;
      FilterStones.Stone.push_back({id, d, d / 2, StonesLib->GetColorByStoneID(id).Color});
    }
    FilterStones.Count = 2;
  }

  // A selected unnamed circle of diameter d (millimetres) on `on`, as the host draws one.
  std::shared_ptr<PathItem> Circle(double x, double y, double d, const std::shared_ptr<Layer>& on) {
    THostState state;
    ConnectToHost(state);
    auto p = std::dynamic_pointer_cast<PathItem>(CreateStoneOutline(kSeriesCircle, x, y, d / 2).ToObject());
    p->selected = true;
    on->Add(p);
    return p;
  }

  std::string Stone(std::size_t size) const { return StoneObjectName(sizes.stones[size][0], kCatalogStoneFlags); }
  std::shared_ptr<PathItem> One(const std::string& name) const {
    const auto found = PathsNamed(name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? nullptr : found[0];
  }

  TestSeries sizes;
  EditWindowWatch watch;
};

TEST_F(ShapesToStonesTest, EachClosedShapeBecomesTheNearestChosenStoneOrIsLeftAlone) {
  auto artwork = layer();
  auto other = doc->AddLayer("Other");
  doc->SetCurrentLayer(*artwork);
  struct Case {
    double d;
    const char* stone;  // "" when the shape is left alone
  };
  // The nearest of 2 and 3 mm, the first of equal ones, and nothing more than half a diameter off.
  const std::vector<Case> cases = {{2.0, "2"}, {2.8, "3"}, {4.0, "3"}, {2.5, "2"}, {4.5, "3"},
                                   {4.6, ""},  {0.9, ""},  {1.0, "2"}};
  std::vector<std::shared_ptr<PathItem>> shapes;
  for (std::size_t i = 0; i < cases.size(); ++i)
    shapes.push_back(Circle(10 + 10 * static_cast<double>(i), 20, cases[i].d, i == 1 ? other : artwork));
  shapes.back()->style.fill = ColorValue::RGB(1, 2, 3);

  RunShapesToStones();
  EXPECT_EQ(watch.windows, 1);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Shapes converted: 6, left alone: 2"});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].d);
    const Case& c = cases[i];
    const double x = 10 + 10 * static_cast<double>(i);
    if (*c.stone == 0) {
      EXPECT_FALSE(shapes[i]->Dead());
      continue;
    }
    EXPECT_TRUE(shapes[i]->Dead());
    const std::size_t size = c.stone[0] == '2' ? 0 : 1;
    std::shared_ptr<PathItem> made;
    for (const auto& p : PathsNamed(Stone(size)))
      if (std::fabs(CentreMM(*p).x - x) < 1e-9) made = p;
    ASSERT_TRUE(made);
    EXPECT_NEAR(CentreMM(*made).y, 20, 1e-9);
    EXPECT_NEAR(SizeMM(*made), size == 0 ? 2 : 3, 1e-9);
    EXPECT_EQ(FillOf(*made), 0x00336699);
    EXPECT_TRUE(made->selected);
    EXPECT_EQ(made->Parent(), (i == 1 ? other : artwork).get());  // the shape's layer
  }
}

TEST_F(ShapesToStonesTest, OnlyClosedShapesBecomeStonesAlsoInsideASelectedGroup) {
  auto open = SelectedPath({CornerPoint(0, 0), CornerPoint(6, 0), CornerPoint(6, 6)}, false);
  auto stone = PutStone(sizes.stones[1][0], 50, 50);
  // A selected group: its members are selected with it.
  auto group = layer()->AddGroup();
  auto inner = layer()->AddGroup();
  group->Add(inner);
  auto inGroup = Circle(30, 30, 2, layer());
  inner->Add(inGroup);
  auto openInGroup = layer()->AddPath({CornerPoint(0, 0), CornerPoint(3, 0), CornerPoint(3, 3)}, false);
  group->Add(openInGroup);
  group->selected = true;
  auto text = layer()->AddOther(kTextFrameItem, Rect{0, 6, 6, 0});
  text->selected = true;
  auto halfOpen = layer()->AddCompoundPath();
  halfOpen->Add(Circle(70, 70, 3, layer()));
  halfOpen->Add(layer()->AddPath({CornerPoint(0, 0), CornerPoint(3, 0), CornerPoint(3, 3)}, false));
  halfOpen->selected = true;
  auto rings = layer()->AddCompoundPath();
  rings->Add(Circle(90, 90, 3, layer()));
  rings->Add(Circle(90, 90, 2, layer()));
  rings->selected = true;

  RunShapesToStones();
  for (const auto& kept : std::vector<PageItemRef>{open, stone, text, halfOpen, openInGroup})
    EXPECT_FALSE(kept->Dead());
  EXPECT_TRUE(inGroup->Dead());
  EXPECT_NEAR(CentreMM(*One(Stone(0))).x, 30, 1e-9);
  EXPECT_TRUE(rings->Dead());  // closed paths only: one stone at the centre of its bounds
  const auto made = PathsNamed(Stone(1));
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NEAR(CentreMM(*made[1]).x, 90, 1e-9);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Shapes converted: 2, left alone: 0"});
}

TEST_F(ShapesToStonesTest, TheEntryNeedsASelectionAndAChosenStone) {
  RunShapesToStones();
  Circle(10, 10, 2, layer());
  FilterStones.Stone.clear();
  FilterStones.Count = 0;
  RunShapesToStones();
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{"Select objects!", "Select stone!"}));
  EXPECT_EQ(watch.windows, 0);
}

}  // namespace

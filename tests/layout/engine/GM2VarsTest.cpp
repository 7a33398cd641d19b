/*
 * Checks the shared globals that carry stones from a fill tool to its output, and the angle helper
 * beside them. Stones go into the working group AllStonesToDraw, the group is appended to
 * ListOfStonesToDraw, and AddPreview then stores that list as a preview entry or, with PreviewOn
 * false, passes it to the installed stone output. AddPreview leaves the list filled, so a test
 * that wants a fresh run clears it first. The fixture sets the globals up and tears them down
 * around each test, because the tests write to them directly.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "GM2Vars.h"

namespace {

class StoneDataTest : public ::testing::Test {
 protected:
  void SetUp() override { InitGM2Vars(); }
  void TearDown() override { DoneGM2Vars(); }

  // One tool-run group of n stones.
  static void AddGroup(int n) {
    // Resetting the count is enough to start a new group; the next stone added becomes number 0.
    AllStonesToDraw.count = 0;
    AllStonesToDraw.Path.Name = "shape";
    for (int i = 0; i < n; ++i) AddStoneToDraw(100 + i, 0xFF, true, i, 2 * i, 0.5, 1.5, true, true);
    AddToListOfStonesToDraw(AllStonesToDraw);
  }
};

}  // namespace

TEST_F(StoneDataTest, AddStoneToDrawFillsTheNewStone) {
  AllStonesToDraw.count = 0;
  AddStoneToDraw(7, 0x00AABBCC, true, 1.5, -2.5, 3, 0.75, true, false);
  ASSERT_EQ(AllStonesToDraw.count, 1);
  const TOneStoneToDraw& s = AllStonesToDraw.Stone[0];
  EXPECT_EQ(s.ID, 7);
  EXPECT_EQ(s.Color, 0x00AABBCC);
  EXPECT_EQ(s.x, 1.5);
  EXPECT_EQ(s.y, -2.5);
  EXPECT_EQ(s.offset, 3);
  EXPECT_EQ(s.R, 0.75);
  EXPECT_EQ(s.angle, 0);
  // The last argument sets Enable: the other two flags passed are true, so a mix-up would show
  // here.
  EXPECT_FALSE(s.Enable);
}

TEST_F(StoneDataTest, AppendedGroupsAndEntriesAreCopies) {
  PreviewOn = true;
  ClearListOfStonesToDraw();
  AddGroup(3);
  // Reusing the working group after appending it leaves the appended group alone.
  AllStonesToDraw.count = 0;
  // This lands in slot 0 of the working group; storage shared with the list would turn the ID 100
  // checked below into 999.
  AddStoneToDraw(999, 0, true, 50, 50, 0, 1, true, true);
  ASSERT_EQ(ListOfStonesToDraw.count, 1);
  EXPECT_EQ(ListOfStonesToDraw.StonesItem[0].count, 3);
  EXPECT_EQ(ListOfStonesToDraw.StonesItem[0].Stone.size(), 3u);
  EXPECT_EQ(ListOfStonesToDraw.StonesItem[0].Stone[0].ID, 100);
  EXPECT_EQ(ListOfStonesToDraw.StonesItem[0].Path.Name, "shape");

  AddPreview("Fill Grid");
  ClearListOfStonesToDraw();
  AddGroup(1);
  EXPECT_EQ(PreviewList.List[0].Stones.count, 1);
  EXPECT_EQ(PreviewList.List[0].Stones.StonesItem[0].count, 3);

  TFilterStones copy;
  FilterStones.Count = 1;
  FilterStones.Stone.push_back({5, 2, 1, 9});
  AssignFilterStones(FilterStones, copy);
  FilterStones.Stone[0].ID = 6;
  EXPECT_EQ(copy.Stone[0].ID, 5);
}

TEST_F(StoneDataTest, AddPreviewWithPreviewOnAddsEnabledEntries) {
  PreviewOn = true;
  ClearListOfStonesToDraw();
  AddPreview("Fill Grid");  // a run that made no group still gives an entry
  AddGroup(2);
  AddPreview("Fill Grid");
  ASSERT_EQ(PreviewList.Count, 2);
  for (const auto& e : PreviewList.List) {
    EXPECT_TRUE(e.Enabled);
    EXPECT_EQ(e.Caption, "Fill Grid");
  }
  EXPECT_EQ(PreviewList.List[0].Stones.count, 0);
  EXPECT_EQ(PreviewList.List[1].Stones.count, 1);
  EXPECT_EQ(ListOfStonesToDraw.count, 1);  // not emptied
  ClearPreviewList();
  EXPECT_EQ(PreviewList.Count, 0);
  EXPECT_TRUE(PreviewList.List.empty());
}

TEST_F(StoneDataTest, AddPreviewWithPreviewOffGoesToTheDocumentOutput) {
  PreviewOn = false;
  ClearListOfStonesToDraw();
  AddGroup(4);
  // Must run before an output is installed. The failed call leaves the group in the list, so the
  // second call still delivers its 4 stones.
  EXPECT_THROW(AddPreview("AlongCurve"), std::logic_error);  // nothing to create them with
  int created = 0;
  SetStoneOutput([&](const TListOfStonesToDraw& groups) {
    for (const auto& g : groups.StonesItem) created += g.count;
  });
  AddPreview("AlongCurve");
  EXPECT_EQ(created, 4);
  EXPECT_EQ(PreviewList.Count, 0);
  EXPECT_EQ(ListOfStonesToDraw.count, 1);
}

TEST(VectorAngle, EqualPointsNegativeAxisAndDiagonal) {
  // Equal points have no direction, yet give a fixed -pi/2 instead of the 0 that atan2(0, 0)
  // returns. The negative x axis gives +pi, not -pi.
  EXPECT_DOUBLE_EQ(VectorAngle(1, 1, 1, 1), -std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(VectorAngle(0, 0, -3, 0), std::numbers::pi);
  EXPECT_DOUBLE_EQ(VectorAngle(0, 0, -1, -1), -3 * std::numbers::pi / 4);
}

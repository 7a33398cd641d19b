// A placement run that places no stone says why, once, as far as it can tell; runs with stones say
// nothing. The entry still goes to the preview list.
#include <gtest/gtest.h>

#include <QLabel>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineHostFixture.h"
#include "GM2EmptyResult.h"
#include "GM2FFillForm.h"
#include "GM2FLineForm.h"
#include "MivoForm.h"

using namespace engine_test;

namespace {

// The tests compare these texts with the recorded messages character for character, so a reworded
// message must be changed here as well.
const char* const kNoClosedOutline =
    "No stones placed: there is no closed outline among the selected shapes (open paths are not filled).";
const char* const kTooSmall = "No stones placed: the selected shapes are too small for the stone.";
const char* const kInsetLeftNothing =
    "No stones placed: nothing of the selected shapes is left at that distance from the outline.";
const char* const kMasterOutside = "No stones placed: the master-shape's stones all lie outside the selected shapes.";
const char* const kNoStones = "No stones placed.";

// The values of the fill page that matter here; the rest as the page gives them.
struct FillValues {
  // As the tests use it: 0 grid, 1 shifted grid, 2 island, 3 shape fill with a master, 4 random.
  int32_t method = 0;
  double gap = 0;      // the method's distance from the outline
  double tries = 200;  // random fill
};

class EmptyResult : public EngineHostTest {
 protected:
  // The preview is on because the tests look for the run's entry in PreviewList. With a single
  // stone size chosen, whether a shape is too small depends on the 1.9 mm alone.
  void SetUp() override {
    EngineHostTest::SetUp();
    InitGM2FFillForm();
    PreviewOn = true;
    Choose({SS6});  // 1.9 mm across
  }
  void TearDown() override {
    DoneGM2FFillForm();
    EngineHostTest::TearDown();
  }

  // The gap goes into five argument positions, so a case sets one value whichever method it runs.
  static void Fill(const FillValues& v) {
    RunFill(v.method, v.gap, 0.5, 0.5, 0, false, v.gap, 0.5, 0.5, false, v.gap, 1, 0.5, 0, 0, false, 0, false, false,
            3, false, 1, 0.5, v.gap, 0, 1, true, false, v.gap, v.tries);
  }

  void OpenPathMM(double x1, double y1, double x2, double y2) {
    SelectedPath({hostsim::CornerPoint(x1 / MMPerPoint, y1 / MMPerPoint),
                  hostsim::CornerPoint(x2 / MMPerPoint, y2 / MMPerPoint)},
                 false);
  }

  // The one entry the run left, with no stone enabled.
  static void ExpectEmptyEntry() {
    // The count is asserted first because List[0] must exist before it is read. A failure here
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(PreviewList.Count, 1);
    EXPECT_EQ(EnabledStoneCount(PreviewList.List[0].Stones), 0);
  }
};

TEST_F(EmptyResult, EveryFillNamesWhyItPlacedNothing) {
  struct Case {
    const char* what;
    int32_t method;
    double gap, tries;
    enum { Open, Tiny, Small, Large } shape;
    const char* says;
  };
  // The sizes force each reason: a 0.5 mm speck cannot hold a 1.9 mm stone even at gap 0, and a 4
  // mm square inset by 2 mm from each side keeps 4 - 2 * 2 = 0 mm. The last case has a closed,
  // roomy shape and no inset, so only the general message is left.
  const Case cases[] = {
      {"grid on an open path", 0, 0, 200, Case::Open, kNoClosedOutline},
      {"shifted grid on an open path", 1, 0, 200, Case::Open, kNoClosedOutline},
      {"random on an open path", 4, 0, 200, Case::Open, kNoClosedOutline},
      {"grid in a speck", 0, 0, 200, Case::Tiny, kTooSmall},
      {"random in a speck", 4, 0, 200, Case::Tiny, kTooSmall},
      {"grid inset away", 0, 2, 200, Case::Small, kInsetLeftNothing},
      {"shifted grid inset away", 1, 2, 200, Case::Small, kInsetLeftNothing},
      {"random inset away", 4, 2, 200, Case::Small, kInsetLeftNothing},
      {"island whose first ring is gone", 2, 3, 200, Case::Small, kInsetLeftNothing},
      {"random without tries", 4, 0, 0, Case::Large, kNoStones},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Earlier cases' entries would break the count of one, and their shapes, still in the
    // document, would be filled again if they stayed selected. Messages pile up across cases,
    // hence the count taken before the run.
    ClearPreviewList();
    doc->DeselectAll();
    const size_t before = dialogs.Messages().size();
    switch (c.shape) {
      case Case::Open: OpenPathMM(0, 0, 40, 30); break;
      case Case::Tiny: SelectedRectMM(0, 0, 0.5, 0.5); break;
      case Case::Small: SelectedRectMM(0, 0, 4, 4); break;
      case Case::Large: SelectedRectMM(0, 0, 40, 40); break;
    }
    Fill({c.method, c.gap, c.tries});
    ASSERT_EQ(dialogs.Messages().size(), before + 1);
    EXPECT_EQ(dialogs.Messages().back(), c.says);
    ExpectEmptyEntry();
  }
}

TEST_F(EmptyResult, TheLongestReasonShowsWholeInItsMessageBox) {
  OpenPathMM(0, 0, 40, 30);
  bool whole = false;
  // Runs while the box is open. The lambda does not answer the box itself but hands it to the
  // previous hook at the end.
  ScopedModalHook look([&](QWidget& w) {
    auto* label = w.findChild<QLabel*>();
    // The text must be complete, the label must lie inside the window, and it must be tall enough
    // for its wrapped lines.
    whole = label && label->text() == kNoClosedOutline && w.rect().contains(label->geometry()) &&
            label->height() >= label->heightForWidth(label->width());
    if (const char* dir = std::getenv("MIVO_GRAB_DIR")) w.grab().save(QString(dir) + "/empty-result-message.png");
    look.Previous()(w);
  });
  Fill({0, 0, 200});
  // Also fails when no box appeared, since the flag starts as false.
  EXPECT_TRUE(whole);
}

TEST_F(EmptyResult, AShapeFillWhoseMasterMissesTheSelectionSaysSo) {
  SelectedRectMM(100, 100, 120, 120);
  SetFillMasterShape();
  // The master is taken from the selection first, then deselected so that it is not filled itself.
  // Its square, 100 to 120 mm, shares no area with the target's 0 to 30 mm.
  doc->DeselectAll();
  SelectedRectMM(0, 0, 30, 30);
  Fill({3, 0, 200});
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kMasterOutside});
  ExpectEmptyEntry();
}

// The first two shapes would each give a reason if filled alone; the 30 mm square places stones
// and silences both.
TEST_F(EmptyResult, OneShapeWithStonesIsEnoughToSayNothing) {
  OpenPathMM(0, 0, 40, 30);
  SelectedRectMM(0, 0, 0.5, 0.5);
  SelectedRectMM(50, 0, 80, 30);
  Fill({0, 0.5, 200});
  EXPECT_TRUE(dialogs.Messages().empty());
  ASSERT_EQ(PreviewList.Count, 1);
  EXPECT_GT(EnabledStoneCount(PreviewList.List[0].Stones), 10);
}

TEST_F(EmptyResult, AlongCurveRowsThatCameToNothingSaySo) {
  SelectedRectMM(0, 0, 4, 4);
  // No point of a 4 mm square is more than 2 mm from its outline, so rows going inside soon run
  // out of room.
  RunAlongCurve(true, true, true, 0.5, 5, 0.5, false, kDirectionInside, 2, 0, false);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kInsetLeftNothing});
  ExpectEmptyEntry();
}

}  // namespace

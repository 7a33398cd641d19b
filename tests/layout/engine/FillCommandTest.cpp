// The fill command end to end on the simulated host: RunFill, its progress form and the master shape.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <cstdlib>
#include <string>

#include "EngineHostFixture.h"
#include "GM2FFillForm.h"
#include "MivoForm.h"

using namespace engine_test;
using namespace plat::literals;

namespace {

class FillCommand : public EngineHostTest {
 protected:
  void SetUp() override {
    EngineHostTest::SetUp();
    InitGM2FFillForm();
    PreviewOn = true;
    Choose({SS6});
  }
  void TearDown() override {
    DoneGM2FFillForm();
    EngineHostTest::TearDown();
  }

  // Workable values for every method; the contours count and the tries as the page gives them.
  static void Run(int32_t method) {
    RunFill(method, 1, 0.5, 0.5, 0, false,  // grid
            1, 0.5, 0.5, false,             // shifted grid
            1, 1, 0.5, 0,                   // island
            0, false, 0, false, false, 3, false,  // the hidden pages
            1, 0.5, 0, 0, 1, true, false,         // shape fill
            0, 200);                              // random fill
  }

  // Selects one rectangle (millimetres) alone and makes it the master shape.
  void SetMaster(double l, double b, double r, double t) {
    doc->DeselectAll();
    SelectedRectMM(l, b, r, t);
    SetFillMasterShape();
    doc->DeselectAll();
  }
};

TEST_F(FillCommand, StoresTheValuesInTheirOrderAndTruncatesTheTwoCounts) {
  SelectedRectMM(0, 0, 30, 30);
  RunFill(9, 1.5, 2.5, 3.5, 4.5, true, 5.5, 6.5, 7.5, true, 8.5, 9.5, 10.5, 11, 12.5, true, 13.5, true, false, 14.9,
          true, 15.5, 16.5, 17.5, 18, 19.5, true, true, 20.5, 21.9);
  const TFillParameters& p = FillParameters;
  EXPECT_EQ(p.Method, 9);
  EXPECT_EQ(p.FL1F_Gap, 1.5);
  EXPECT_EQ(p.FL1F_dx, 2.5);
  EXPECT_EQ(p.FL1F_dy, 3.5);
  EXPECT_EQ(p.FL1F_Angle, 4.5);
  EXPECT_TRUE(p.FL1F_AutoMatch);
  EXPECT_EQ(p.FL2F_Gap, 5.5);
  EXPECT_EQ(p.FL2F_dx, 6.5);
  EXPECT_EQ(p.FL2F_dy, 7.5);
  EXPECT_TRUE(p.FL2F_Angle);
  EXPECT_EQ(p.FL3F_Gap, 8.5);
  EXPECT_EQ(p.FL3F_dx, 9.5);
  EXPECT_EQ(p.FL3F_dy, 10.5);
  EXPECT_EQ(p.FL3F_ContourCorners, 11);
  EXPECT_EQ(p.FL4F_dx, 12.5);
  EXPECT_TRUE(p.FL4F_WithFill);
  EXPECT_EQ(p.FL5F_dx, 13.5);
  EXPECT_TRUE(p.FL5F_Style1);
  EXPECT_FALSE(p.FL5F_Style2);
  EXPECT_EQ(p.FL5F_ContourSteps, 14);
  EXPECT_TRUE(p.FL5F_Sharp);
  EXPECT_EQ(p.FL6F_dx, 15.5);
  EXPECT_EQ(p.FL6F_dy, 16.5);
  EXPECT_EQ(p.FL6F_gap, 17.5);
  EXPECT_EQ(p.FL6F_Method, 18);
  EXPECT_EQ(p.FL6F_MethodParameter, 19.5);
  EXPECT_TRUE(p.FL6F_Sharp);
  EXPECT_TRUE(p.FL6F_CenterOnRotation);
  EXPECT_EQ(p.FL7F_Gap, 20.5);
  EXPECT_EQ(p.FL7F_RandomStonesCount, 21);
  // Method 9 is no method: the form ran nothing.
  EXPECT_EQ(PreviewList.Count, 0);
  EXPECT_EQ(GM2FFillFm, nullptr);
}

TEST_F(FillCommand, EveryMethodRunsOnTheSelectionAndLeavesItsEntry) {
  struct Case {
    int32_t method;
    const char* caption;
  };
  SetMaster(10, 10, 20, 20);
  for (const Case c : {Case{0, "Fill Grid"}, Case{1, "Fill Grid Shift"}, Case{2, "Fill Island"},
                       Case{3, "Fill w/Shape"}, Case{4, "Fill Random"}}) {
    SCOPED_TRACE(c.caption);
    ClearPreviewList();
    doc->DeselectAll();
    SelectedRectMM(0, 0, 30, 30);
    SelectedRectMM(40, 0, 70, 30);
    Run(c.method);
    ASSERT_EQ(PreviewList.Count, 1);
    EXPECT_EQ(PreviewList.List[0].Caption, c.caption);
    EXPECT_TRUE(PreviewList.List[0].Enabled);
    int32_t stones = 0;
    for (const TAllStonesToDraw& g : PreviewList.List[0].Stones.StonesItem)
      for (const TOneStoneToDraw& s : g.Stone) stones += s.Enable ? 1 : 0;
    EXPECT_GT(stones, 10);
    EXPECT_TRUE(dialogs.Messages().empty());
  }
  EXPECT_EQ(GM2FFillFm, nullptr);
}

TEST_F(FillCommand, NothingSelectedSaysSoOnceAndRunsNothing) {
  Run(0);
  EXPECT_EQ(PreviewList.Count, 0);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0], "Select objects!");
}

TEST_F(FillCommand, ACollectionThatFailedAddsNoEntry) {
  SelectedRectMM(0, 0, 30, 30);
  app->GetHost()->Faults().FailAlways("PathPoints");  // the collector swallows it and collects nothing
  Run(0);
  EXPECT_EQ(PreviewList.Count, 0);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(FillCommand, TheMasterShapeKeepsWhatTheFillNeeds) {
  SetMaster(10, 10, 20, 20);
  ASSERT_EQ(FillMasterShape.SbpCount, 1);
  const TSbpData& s = FillMasterShape.Sbp[0];
  EXPECT_TRUE(s.Closed && s.IsCurve && s.IsOutside);
  EXPECT_EQ(s.BezierCount, 5);
  EXPECT_GE(s.NodeCount, 5);  // the collector's jitter lifts the handles off their anchors
  EXPECT_EQ(s.Node[0].X, s.Node[s.NodeCount - 1].X);
  EXPECT_NEAR(FillMasterShape.BoundBox.Left, 10, 0.01);
  EXPECT_NEAR(s.BoundBox.Top, 20, 0.01);
  EXPECT_EQ(s.SegmentCount, 0);  // what the fill does not read is not kept
  EXPECT_FALSE(FillMasterShape.OriginalShape);
}

TEST_F(FillCommand, AMasterThatWasNotReadKeepsThePreviousOne) {
  SetMaster(10, 10, 20, 20);
  ASSERT_EQ(FillMasterShape.SbpCount, 1);
  // Two objects selected: the message, and the old master stays.
  SelectedRectMM(0, 0, 5, 5);
  SelectedRectMM(30, 0, 35, 5);
  SetFillMasterShape();
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0], "Select ONE shape!");
  EXPECT_NEAR(FillMasterShape.BoundBox.Left, 10, 0.01);
  // The host fails while the new one is read.
  doc->DeselectAll();
  SelectedRectMM(50, 50, 60, 60);
  app->GetHost()->Faults().FailAlways("PathPoints");
  SetFillMasterShape();
  EXPECT_NEAR(FillMasterShape.BoundBox.Left, 10, 0.01);
  EXPECT_EQ(FillMasterShape.SbpCount, 1);
}

TEST_F(FillCommand, TheProgressFormIsDesignedAndShownWhileTheMethodRuns) {
  TGM2FFillFm form;
  EXPECT_EQ(form.windowTitle().toStdString(), "Glimra");
  EXPECT_EQ(form.objectName().toStdString(), "GM2FFillFm");
  EXPECT_EQ(form.width(), 300);
  EXPECT_EQ(form.height(), 36);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(form.windowFlags() & Qt::Tool);
  EXPECT_EQ(form.ProgressBar1->geometry(), QRect(10, 10, 280, 16));
  EXPECT_EQ(GM2FFillFm, &form);
  if (const char* dir = std::getenv("MIVO_GRAB_DIR")) form.grab().save(QString(dir) + "/GM2FFillFm.png");

  // RunFill shows a form of its own modally and frees it.
  SelectedRectMM(0, 0, 30, 30);
  bool shown = false;
  ScopedModalHook hook([&](QWidget& w) { shown |= qobject_cast<TGM2FFillFm*>(&w) != nullptr && &w != &form; });
  Run(0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(PreviewList.Count, 1);
}

}  // namespace

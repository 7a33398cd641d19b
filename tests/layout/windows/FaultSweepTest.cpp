// A host fault at every single call of a layout's road, from the Apply button to "Create stones and
// close window": nothing escapes, no unnamed object stays in the document, and a layout the document
// did not get in full is never passed over in silence.
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

#include "GM2StoneObject.h"
#include "ShapeGeometry.h"
#include "TranslateForm.h"
#include "WindowsFixture.h"

using namespace windows_test;

namespace {

using hostsim::CornerPoint;

class FaultSweepTest : public HostWindowsTest {
 protected:
  struct Outcome {
    int laid = 0;      // stones of the preview entry
    int complete = 0;  // stone objects with their name, fill and stroke
    std::vector<std::string> messages;
  };

  // One pass on a fresh document holding one selected shape; failAt 0 injects nothing.
  Outcome Pass(TGM2MainFm& fm, const std::function<void(TGM2MainFm&)>& apply,
               const std::vector<hostsim::PathPointData>& shape, bool closed, uint64_t failAt) {
    if (PreviewFm) PreviewFm->close();
    FlushDeletes();
    ClearPreviewList();
    for (const auto& d : std::vector(app->Documents())) d->Close();
    doc = app->AddDocument(595, 842);
    auto path = doc->CurrentLayer()->AddPath(shape, closed);
    path->selected = true;
    const size_t before = dialogs.Messages().size();

    Outcome out;
    app->GetHost()->FailCall(failAt);
    EXPECT_NO_THROW({
      apply(fm);
      // Counted before "Create stones": the entries it creates leave the list.
      for (const TOnePreviewList& entry : PreviewList.List)
        for (const TAllStonesToDraw& group : entry.Stones.StonesItem) out.laid += group.count;
      if (PreviewWindowOpen && PreviewFm) PreviewFm->Button1->click();
    });
    app->GetHost()->FailCall(0);
    // The simulated host's own stroke is the stone's (black, width 1), so a stone whose stroke could
    // not be set looks finished here; the module cannot know that and counts it.
    const std::string failed = failAt > 0 ? app->GetHost()->FailedCallMember() : std::string();
    const bool strokeLost = failed == "Stroked" || failed == "StrokeColor" || failed == "StrokeWidth";

    for (const hostsim::PageItemRef& item : doc->AllItems()) {
      if (item == path) continue;
      TStoneName fields;
      EXPECT_TRUE(IsStoneObjectName(item->name, fields)) << "an unnamed object after call " << failAt;
      const hostsim::ItemStyle& s = item->style;
      if (s.filled && s.fill.kind == hostsim::ColorKind::RGB && s.fill.c[0] == 0xA0 && s.fill.c[1] == 0x1C &&
          s.fill.c[2] == 0x1C && s.stroked && s.stroke.kind == hostsim::ColorKind::RGB && s.stroke.c[0] == 0)
        ++out.complete;
    }
    if (strokeLost) --out.complete;
    out.messages.assign(dialogs.Messages().begin() + static_cast<std::ptrdiff_t>(before), dialogs.Messages().end());
    return out;
  }

  // Sweeps a fault over every call of the clean pass; returns how many passes lost stones.
  int Sweep(const std::function<void(TGM2MainFm&)>& apply, const std::vector<hostsim::PathPointData>& shape,
            bool closed) {
    TGM2MainFm& fm = Open();
    const int32_t siam = StoneOf(1, 3);  // 2 mm, a colour that is not the host's white
    for (int row = 0; row < static_cast<int>(fm.FListRows().size()); ++row)
      if (std::stoi(fm.FListRows()[static_cast<size_t>(row)].SubItem2) == siam) fm.SelectStoneRow(row);

    const uint64_t start = app->GetHost()->CallsMade();
    const Outcome clean = Pass(fm, apply, shape, closed, 0);
    const uint64_t calls = app->GetHost()->CallsMade() - start;
    EXPECT_GT(clean.laid, 3);
    EXPECT_EQ(clean.complete, clean.laid);
    EXPECT_TRUE(clean.messages.empty());

    const std::string notCreated = ProgressCaption(GlimraCaptionsRow, 37);
    int lost = 0;
    for (uint64_t k = 1; k <= calls; ++k) {
      SCOPED_TRACE("fault at call " + std::to_string(k) + " of " + std::to_string(calls));
      const Outcome o = Pass(fm, apply, shape, closed, k);
      int told = 0;
      for (const std::string& m : o.messages)
        if (m.starts_with(notCreated)) {
          ++told;
          EXPECT_EQ(m, notCreated + std::to_string(o.laid - o.complete));
        }
      EXPECT_LE(told, 1);
      if (o.complete < o.laid) {
        ++lost;
        EXPECT_FALSE(o.messages.empty()) << o.laid - o.complete << " stones missing without a word";
      } else {
        EXPECT_EQ(told, 0);
      }
    }
    CloseMain();
    return lost;
  }
};

TEST_F(FaultSweepTest, AGridFill) {
  const int lost = Sweep(
      [](TGM2MainFm& fm) {
        fm.FLF_PageControl->setCurrentIndex(0);
        fm.FLF_ApplyButtonPreview->click();
      },
      {CornerPoint(0, 0), CornerPoint(30, 0), CornerPoint(30, 30), CornerPoint(0, 30)}, true);
  EXPECT_GT(lost, 0);
}

TEST_F(FaultSweepTest, AnAlongCurveRun) {
  const int lost = Sweep(
      [](TGM2MainFm& fm) {
        fm.ACF_StoneOnLine->setChecked(true);
        fm.ACF_ApplyButtonPreview->click();
      },
      {CornerPoint(0, 0), CornerPoint(30, 0), CornerPoint(30, 20)}, false);
  EXPECT_GT(lost, 0);
}

}  // namespace

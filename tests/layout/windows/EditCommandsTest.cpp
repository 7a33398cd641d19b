// The edit page's align, fix-intersections and select-under commands as the main window reaches them.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "GM2FEditForm.h"
#include "GM2StoneObject.h"
#include "IllustratorTLB.h"
#include "MivoNumericEdit.h"
#include "ShapeGeometry.h"
#include "WindowsFixture.h"

using namespace windows_test;

namespace {

using EditCommandsTest = HostWindowsTest;

// Checks the wiring only: each command is stopped by its selection check, and the globals it set
// beforehand show which variant was asked for.
TEST_F(EditCommandsTest, AlignFixIntersectionsAndSelectUnderReachTheirEntries) {
  TGM2MainFm& fm = Open();
  for (QObject* c : std::initializer_list<QObject*>{fm.EDF_RemoveIntersections, fm.N13, fm.N15, fm.EDF_SetSpacing,
                                                    fm.N1, fm.MenuItem2, fm.N12, fm.EDF_ReplaceUnderFill,
                                                    fm.EDF_ReplaceUnderOutline, fm.EDF_RemoveIntersectionsValue}) {
    // The list mixes menu actions and widgets, and QObject has no isEnabled, so the object is
    // asked as whichever of the two it is.
    const bool enabled = qobject_cast<QAction*>(c) ? qobject_cast<QAction*>(c)->isEnabled()
                                                    : qobject_cast<QWidget*>(c)->isEnabled();
    EXPECT_TRUE(enabled) << c->objectName().toStdString();
  }
  EXPECT_FALSE(fm.N14->isVisible());  // hidden, and so out of reach of the menu
  for (QMenu* menu : {fm.PopupMenuIntersections, fm.PopupMenuAlign}) {
    menu->adjustSize();
    SaveGrab(*menu, "menu-" + menu->objectName().toStdString());
  }

  // One object selected: too few to fix intersections. The kind and the distance are stored first.
  auto square = [&](double x) {
    using hostsim::CornerPoint;
    auto p = doc->CurrentLayer()->AddPath({CornerPoint(x, 0), CornerPoint(x + 10, 0), CornerPoint(x + 10, 10)}, true);
    p->selected = true;
  };
  square(0);
  fm.EDF_RemoveIntersectionsValue->SetValue(1.5);
  const std::pair<QAction*, int32_t> fix[] = {{fm.N15, 0}, {fm.N13, 1}, {fm.N14, 2}};
  for (auto [item, kind] : fix) {
    // Emitting the signal runs the handler directly, so the hidden N14 is covered too, although no
    // menu can reach it.
    emit item->triggered();
    EXPECT_EQ(dialogs.Messages().back(), "Select objects!");
    EXPECT_EQ(EditKind, kind);
    EXPECT_EQ(EditGap, 1.5);
  }
  // Two objects selected: align and select-under want one shape.
  square(20);
  // The square helper adds to the selection without clearing it, so two shapes are selected by
  // now.
  const std::pair<QAction*, int32_t> align[] = {{fm.N1, 0}, {fm.MenuItem2, 1}, {fm.N12, 2}};
  for (auto [item, kind] : align) {
    item->trigger();
    EXPECT_EQ(dialogs.Messages().back(), "Select ONE shape!");
    EXPECT_EQ(EditKind, kind);
  }
  const std::pair<QPushButton*, int32_t> under[] = {{fm.EDF_ReplaceUnderFill, 1}, {fm.EDF_ReplaceUnderOutline, 0}};
  for (auto [button, kind] : under) {
    button->click();
    EXPECT_EQ(dialogs.Messages().back(), "Select ONE shape!");
    EXPECT_EQ(EditKind, kind);
  }
  // Three fix, three align and two select-under commands, with one message each.
  EXPECT_EQ(dialogs.Messages().size(), 8u);
}

TEST_F(EditCommandsTest, AlignAlongTheCurveFromTheMenuSpreadsTheStones) {
  TGM2MainFm& fm = Open();
  const int32_t id = StoneOf(1, 1);  // 2 mm
  // The stones are created here without going through a window command, so the test makes its own
  // connection to the host.
  THostState host;
  ConnectToHost(host);
  auto guide = doc->CurrentLayer()->AddPath({hostsim::CornerPoint(100, 100), hostsim::CornerPoint(200, 100)}, false);
  guide->selected = true;
  const double r = StonesLib->GetSizeByStoneID(id).D / 2;
  // Positions are written in points and converted to the millimetres that CreateStoneObject takes.
  // The stones are unevenly spaced and lie half a point off the guide.
  for (double x : {120.0, 130.0, 190.0})
    CreateStoneObject(StonesLib->GetColorByStoneID(id).Color, id, true, x * MMPerPoint, 100.5 * MMPerPoint, r, true, 0);
  fm.MenuItem2->trigger();
  std::vector<double> xs;
  for (const hostsim::PageItemRef& item : doc->AllItems())
    if (item->name == StoneObjectName(id, 3)) xs.push_back(item->Bounds().Centre().x);
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_NEAR(xs[0], 100, 1e-3);
  // The outer stones go to the ends of the guide and the rest share its length evenly: 100 / (3 -
  // 1) = 50 points between centres.
  EXPECT_NEAR(xs[1], 150, 1e-3);
  EXPECT_NEAR(xs[2], 200, 1e-3);
  EXPECT_TRUE(dialogs.Messages().empty());
}

}  // namespace

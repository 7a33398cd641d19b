// The main window's stencil and shape conversion commands, and its Tools button.
#include <QAction>
#include <algorithm>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include "GM2StencilForm.h"
#include "GM2StoneObject.h"
#include "IllustratorTLB.h"
#include "WindowsFixture.h"

using namespace windows_test;

namespace {

using StencilCommandsTest = HostWindowsTest;

TEST_F(StencilCommandsTest, TheStencilRunsFromItsMenuItemAndFromItsButton) {
  TGM2MainFm& fm = Open();
  EXPECT_TRUE(fm.Stencil_MakeStencil->isEnabled());
  EXPECT_TRUE(fm.ToolButton_Stencil->isEnabled());
  EXPECT_EQ(fm.ToolButton_Stencil->popupMode(), QToolButton::MenuButtonPopup);
  // Tools has no command of its own: its button opens the menu.
  EXPECT_EQ(fm.ToolButton_Tools->popupMode(), QToolButton::InstantPopup);
  EXPECT_EQ(fm.ToolButton_Tools->menu(), fm.PopupMenu3);

  fm.SelectStoneRow(0);
  fm.FListDblClick();  // one stone in the middle of the view
  {
    // The inner hook presses Button1 in the stencil window and hands other modal windows to the
    // hook that was active before it, the fixture's. The block ends its scope, so the later click
    // meets the fixture's hook again.
    ScopedModalHook ok([&](QWidget& w) {
      if (auto* stencil = qobject_cast<TGM2StencilFm*>(&w)) stencil->Button1->click();
      else if (ok.Previous()) ok.Previous()(w);
    });
    fm.Stencil_MakeStencil->trigger();
  }
  ASSERT_EQ(doc->Layers().size(), 2u);
  EXPECT_EQ(doc->Layers().back()->name, kStencilLayerName);
  ASSERT_EQ(doc->Layers().back()->Items().size(), 1u);
  EXPECT_EQ(dialogs.Messages().back(), "Stones: 1\nHoles: 1\nPairs of holes closer than the minimum bridge: 0");

  fm.ToolButton_Stencil->click();  // the window cancelled by the fixture: nothing asked, nothing made
  // The window has opened twice by now, but the count is one: the first was answered by the inner
  // hook and never passed on to the fixture, which does the recording.
  EXPECT_EQ(std::count(modalWindows.begin(), modalWindows.end(), "TGM2StencilFm"), 1);
  EXPECT_EQ(doc->Layers().size(), 2u);
  doc->Close();
  fm.ToolButton_Stencil->click();
  EXPECT_EQ(dialogs.Messages().back(), "Create document!");
}

TEST_F(StencilCommandsTest, ConvertShapesToStonesTakesTheChosenStones) {
  TGM2MainFm& fm = Open();
  EXPECT_TRUE(fm.EDF_ReplaceShapeWithStone->isEnabled());
  // With no object selected, that is the message given; the missing stone is reported only once a
  // shape is selected.
  fm.EDF_ReplaceShapeWithStone->click();
  EXPECT_EQ(dialogs.Messages().back(), "Select objects!");

  fm.SelectStoneRow(0);
  // Fills FilterStones from the selected row, so that the circle below can get radius d / 2 and
  // match the stone's diameter.
  fm.CollectSelectedStones(true);
  const double d = FilterStones.Stone.at(0).D;
  THostState state;
  ConnectToHost(state);
  auto circle =
      std::dynamic_pointer_cast<hostsim::PathItem>(CreateStoneOutline(kSeriesCircle, 30, 30, d / 2).ToObject());
  circle->selected = true;
  // The row was needed only for the diameter. Left selected, it would serve as the chosen stone
  // and the next click would convert.
  fm.FList->clearSelection();
  fm.EDF_ReplaceShapeWithStone->click();
  EXPECT_EQ(dialogs.Messages().back(), "Select stone!");

  fm.SelectStoneRow(0);
  fm.EDF_ReplaceShapeWithStone->click();
  EXPECT_EQ(dialogs.Messages().back(), "Shapes converted: 1, left alone: 0");
  EXPECT_TRUE(circle->Dead());
  // One item in all: the stone has taken the circle's place and does not lie beside it.
  ASSERT_EQ(doc->AllItems().size(), 1u);
  TStoneName fields;
  EXPECT_TRUE(IsStoneObjectName(doc->AllItems()[0]->name, fields));
}

}  // namespace

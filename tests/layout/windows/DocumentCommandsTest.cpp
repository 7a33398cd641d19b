// The main and preview windows' commands that reach the simulated document.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "GM2StatForm.h"
#include "GM2StoneObject.h"
#include "ShapeGeometry.h"
#include "WindowsFixture.h"

using namespace windows_test;

namespace {

using DocumentCommandsTest = HostWindowsTest;

// Lists every object in document order, not just stones: a path drawn by a test shows up here with
// its own name.
std::vector<std::string> StoneNames(const hostsim::Document& doc) {
  std::vector<std::string> names;
  for (const hostsim::PageItemRef& item : doc.AllItems()) names.push_back(item->name);
  return names;
}

// Builds a preview stone from the catalogue, with the radius as half of the size's diameter.
// Position and radius share one unit, millimetres. A stone with enable set to false stays in the
// entry but is not made into an object.
TOneStoneToDraw Stone(int32_t id, double x, double y, bool enable = true) {
  TOneStoneToDraw s;
  s.ID = id;
  s.x = x;
  s.y = y;
  s.R = StonesLib->GetSizeByStoneID(id).D / 2;
  s.Color = StonesLib->GetColorByStoneID(id).Color;
  s.UseColor = s.UseSize = true;
  s.Enable = enable;
  return s;
}

// Wraps the stones in one group inside one list, the nesting that a preview entry has. Both count
// fields are set by hand and must agree with their vectors.
void AddEntry(const std::string& caption, std::vector<TOneStoneToDraw> stones) {
  TAllStonesToDraw group;
  group.Stone = std::move(stones);
  // Counted from the group, because the parameter has just been moved from.
  group.count = static_cast<int32_t>(group.Stone.size());
  TListOfStonesToDraw list;
  list.StonesItem.push_back(group);
  list.count = 1;
  AppendPreviewEntry(list, caption);
}

TEST_F(DocumentCommandsTest, CreateStonesMakesTheTickedEntriesOnceAndRemovesThemFromTheList) {
  const int32_t a = StoneOf(1, 1), b = StoneOf(7, 2);
  AddEntry("Fill Grid", {Stone(a, 10, 10), Stone(a, 20, 10), Stone(a, 30, 10, false)});
  AddEntry("AlongCurve", {Stone(b, 50, 50)});
  AddEntry("Fill Random", {Stone(b, 500, 500)});
  ShowPreviewWindow();
  TGM2PreviewFm& fm = *PreviewFm;
  // Entries 0 and 2 stay ticked, so the button has to skip one in the middle of the list.
  fm.PList->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  fm.Button1->click();

  // Two objects come from the first entry, whose third stone is disabled, and one from the third
  // entry.
  EXPECT_EQ(StoneNames(*doc), (std::vector<std::string>{StoneObjectName(a, 3), StoneObjectName(a, 3),
                                                        StoneObjectName(b, 3)}));
  EXPECT_FALSE(PreviewWindowOpen);
  ASSERT_EQ(PreviewList.Count, 1);  // the unticked layout stays
  EXPECT_EQ(PreviewList.List[0].Caption, "AlongCurve");
  // The tick taken away in the window has reached the entry itself.
  EXPECT_FALSE(PreviewList.List[0].Enabled);
  EXPECT_FALSE(PreviewOn);

  // The created entries no longer steer the zoom: the one left fills the picture again.
  ShowPreviewWindow();
  ASSERT_EQ(PreviewFm->PList->topLevelItemCount(), 1);
  // The left edge of the remaining stone at x = 50. Had the first entry still counted, its stone
  // at x = 10 would set a smaller minimum.
  EXPECT_EQ(PreviewBounds.MinX, 50 - PreviewList.List[0].Stones.StonesItem[0].Stone[0].R);
  // The entry comes back unticked, so it needs a tick before the button will create it.
  PreviewFm->PList->topLevelItem(0)->setCheckState(0, Qt::Checked);
  PreviewFm->Button1->click();
  // The three stones from before plus this one.
  EXPECT_EQ(StoneNames(*doc).size(), 4u);
  EXPECT_EQ(StoneNames(*doc).back(), StoneObjectName(b, 3));
  EXPECT_EQ(PreviewList.Count, 0);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(DocumentCommandsTest, WithoutADocumentCreateStonesKeepsTheWindowAndTheTicks) {
  AddEntry("Fill Grid", {Stone(StoneOf(1, 1), 10, 10)});
  // Closed before the click, so that the command finds no document and must leave window, entry
  // and tick as they were.
  doc->Close();
  ShowPreviewWindow();
  PreviewFm->Button1->click();
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Create document!"});
  EXPECT_TRUE(PreviewWindowOpen);
  EXPECT_TRUE(PreviewList.List[0].Enabled);
}

TEST_F(DocumentCommandsTest, ADoubleClickPlacesOneChosenStoneInTheMiddleOfTheView) {
  TGM2MainFm& fm = Open();
  // The view centre is in document points, the same unit as the bounds compared below.
  doc->viewCentre = {100, 200};
  fm.SelectStoneRow(2);
  const int32_t id = std::stoi(fm.FListRows()[2].SubItem2);
  // The signal is emitted directly on the row selected above, standing in for a mouse double
  // click.
  emit fm.FList->doubleClicked(fm.FListModel->index(2, 0));
  ASSERT_EQ(StoneNames(*doc), std::vector<std::string>{StoneObjectName(id, 3)});
  const hostsim::Rect box = doc->AllItems()[0]->Bounds();
  EXPECT_NEAR((box.left + box.right) / 2, 100, 1e-6);
  EXPECT_NEAR((box.top + box.bottom) / 2, 200, 1e-6);

  fm.FList->selectAll();  // several stones chosen: nothing placed, nothing said
  emit fm.FList->doubleClicked(fm.FListModel->index(2, 0));
  EXPECT_EQ(StoneNames(*doc).size(), 1u);
  EXPECT_TRUE(dialogs.Messages().empty());
}

// The commands check their needs in turn. Without a chosen stone the replace and connect buttons
// ask for one; with a stone chosen, the replace buttons and EDF_SetStones ask for objects.
// EDF_SetCircles asks for objects even with no stone chosen.
TEST_F(DocumentCommandsTest, TheEditButtonsReachTheirCommands) {
  TGM2MainFm& fm = Open();
  struct Case {
    QPushButton* button;
    bool stoneChosen;
    const char* message;
  } cases[] = {
      {fm.EDF_ReplaceStones, false, "Select stone!"}, {fm.EDF_ReplaceColor, false, "Select stone!"},
      {fm.EDF_ReplaceSize, false, "Select stone!"},   {fm.EDF_ConnectStones, false, "Select stone!"},
      {fm.EDF_ReplaceStones, true, "Select objects!"}, {fm.EDF_ReplaceColor, true, "Select objects!"},
      {fm.EDF_ReplaceSize, true, "Select objects!"},   {fm.EDF_SetCircles, false, "Select objects!"},
      {fm.EDF_SetStones, true, "Select objects!"},
  };
  for (const Case& c : cases) {
    if (c.stoneChosen) fm.SelectStoneRow(0);
    else fm.FList->clearSelection();
    // Counting before the click shows that each click adds exactly one message, so an equal text
    // left by the case before cannot pass for a new one.
    const size_t before = dialogs.Messages().size();
    c.button->click();
    ASSERT_EQ(dialogs.Messages().size(), before + 1) << c.button->objectName().toStdString();
    EXPECT_EQ(dialogs.Messages().back(), c.message) << c.button->objectName().toStdString();
  }
  fm.SelectStoneRow(0);
  fm.FListApplyColor->trigger();
  EXPECT_EQ(dialogs.Messages().back(), "Select objects!");
  // Row 0 is still chosen, so the closed document is what gets reported.
  doc->Close();
  fm.EDF_ConnectStones->click();
  EXPECT_EQ(dialogs.Messages().back(), "Create document!");
}

TEST_F(DocumentCommandsTest, TheModelTextureShapeAndMasterShapeItemsReachTheirCommands) {
  TGM2MainFm& fm = Open();
  fm.Tools_ImportShirt->trigger();
  fm.Tools_SetTexture->trigger();
  fm.Setshape1->trigger();
  std::vector<std::string> windows;
  // The fixture notes the class of each modal window, which lets the test read here which forms
  // the three commands opened.
  for (const std::string& w : modalWindows)
    if (!w.empty()) windows.push_back(w);  // the progress forms carry no designed class
  EXPECT_EQ(windows, (std::vector<std::string>{"TGM2ModelFm", "TGM2TextureFm", "TGM2FSetShapeFm"}));

  EXPECT_TRUE(fm.EDF_ReplaceShapeWithMasterShape->isEnabled());
  // Both the actions and their order in the drop-down matter to this comparison.
  EXPECT_EQ(fm.EDF_ReplaceShapeWithMasterShape->menu()->actions(), (QList<QAction*>{fm.MenuItem1, fm.N16}));
  auto master = doc->CurrentLayer()->AddPath(
      {hostsim::CornerPoint(0, 0), hostsim::CornerPoint(20, 0), hostsim::CornerPoint(10, 30)}, true);
  auto shape = doc->CurrentLayer()->AddPath(
      {hostsim::CornerPoint(100, 100), hostsim::CornerPoint(110, 100), hostsim::CornerPoint(110, 110)}, true);
  master->selected = true;
  // Takes the selected triangle as the master. The selection must then move to the other shape,
  // since the second command works on what is selected at that time.
  fm.MenuItem1->trigger();
  doc->DeselectAll();
  shape->selected = true;
  fm.N16->trigger();
  EXPECT_TRUE(shape->Dead());
  // The old shape is dead yet two objects remain, so a new one stands in its place beside the
  // master.
  EXPECT_EQ(doc->AllItems().size(), 2u);
  EXPECT_TRUE(dialogs.Messages().empty());
}

}  // namespace

namespace {

using hostsim::CornerPoint;

// The road of a layout: the along-curve page on the selected path, the preview, the document.
TEST_F(DocumentCommandsTest, AnAlongCurveLayoutGoesThroughThePreviewIntoTheDocument) {
  TGM2MainFm& fm = Open();
  // At 72 points to the inch, 144 by 72 points is 50.8 by 25.4 mm, which makes the outline 2 x
  // (50.8 + 25.4) = 152.4 mm long.
  auto path = doc->CurrentLayer()->AddPath(
      {CornerPoint(0, 0), CornerPoint(144, 0), CornerPoint(144, 72), CornerPoint(0, 72)}, true);
  path->selected = true;
  fm.ACF_StoneOnLine->setChecked(true);
  fm.SelectStoneRow(0);
  fm.ACF_ApplyButtonPreview->click();

  ASSERT_EQ(PreviewList.Count, 1);
  EXPECT_EQ(PreviewList.List[0].Caption, "AlongCurve");
  ASSERT_TRUE(PreviewWindowOpen);
  // Column 1 of the entry shows its number of stones, which the document must match after the
  // button is clicked.
  const int stones = PreviewFm->PList->topLevelItem(0)->text(1).toInt();
  EXPECT_GT(stones, 20);  // a 76 x 25 mm rectangle, stones 2 mm apart
  const int32_t id = std::stoi(fm.FListRows()[0].SubItem2);
  SaveGrab(*PreviewFm, "preview-along-curve");

  PreviewFm->Button1->click();
  const std::vector<std::string> names = StoneNames(*doc);
  // The guide path is still in the document as item 0, hence the extra one here and the loop that
  // starts at 1.
  ASSERT_EQ(static_cast<int>(names.size()), stones + 1);
  for (size_t i = 1; i < names.size(); ++i) EXPECT_EQ(names[i], StoneObjectName(id, 3));

  // The other button of the page runs the same; without a stone chosen nothing runs.
  fm.FList->clearSelection();
  fm.ACF_ApplyButton->click();
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Select stone!"});
  EXPECT_EQ(PreviewList.Count, 0);  // the created entry left the list
}

// A grid fill from the fill page: the stones of the preview entry become stone objects inside the shape.
TEST_F(DocumentCommandsTest, AGridFillGoesThroughThePreviewIntoTheDocument) {
  TGM2MainFm& fm = Open();
  auto path = doc->CurrentLayer()->AddPath(
      {CornerPoint(0, 0), CornerPoint(144, 0), CornerPoint(144, 72), CornerPoint(0, 72)}, true);
  path->selected = true;
  // Page 0 is the grid fill, as the caption of the entry confirms.
  fm.FLF_PageControl->setCurrentIndex(0);
  fm.SelectStoneRow(0);
  fm.FLF_ApplyButtonPreview->click();

  ASSERT_EQ(PreviewList.Count, 1);
  EXPECT_EQ(PreviewList.List[0].Caption, "Fill Grid");
  ASSERT_TRUE(PreviewWindowOpen);
  const int stones = PreviewFm->PList->topLevelItem(0)->text(1).toInt();
  EXPECT_GT(stones, 100);  // a 50 x 25 mm rectangle of 2 mm stones
  PreviewFm->Button1->click();

  int inside = 0;
  for (const hostsim::PageItemRef& item : doc->AllItems()) {
    if (item == path) continue;
    TStoneName fields;
    ASSERT_TRUE(IsStoneObjectName(item->name, fields)) << item->name;
    const hostsim::Rect b = item->Bounds();
    // Bounds are in points and are turned into millimetres, to compare the centre with the 50.8 by
    // 25.4 mm rectangle: 144 points become 50.8 mm.
    const double cx = (b.left + b.right) / 2 * MMPerPoint, cy = (b.top + b.bottom) / 2 * MMPerPoint;
    if (cx > 0 && cx < 50.8 && cy > 0 && cy < 25.4) ++inside;
  }
  // Equality proves two things at once: no stone of the entry was lost, and none has its centre
  // outside the shape.
  EXPECT_EQ(inside, stones);
}

}  // namespace

namespace {

// The search page's buttons and the statistics button, each on the simulated document.
TEST_F(DocumentCommandsTest, TheSearchButtonsAndTheStatisticsButtonReachTheirCommands) {
  TGM2MainFm& fm = Open();
  // StoneOf takes the size first and then the colour. Against the reference, one stone differs in
  // size, one in colour, and the twin in neither.
  const int32_t siam10 = StoneOf(3, 3), siam16 = StoneOf(5, 3), crystal10 = StoneOf(3, 1);
  // The triangle is just a carrier; the name alone says which stone the object stands for.
  auto put = [&](int32_t id, double x) {
    auto item = doc->CurrentLayer()->AddPath({CornerPoint(x, 0), CornerPoint(x + 5, 0), CornerPoint(x + 5, 5)}, true);
    item->name = StoneObjectName(id, 3);
    return item;
  };
  auto reference = put(siam10, 0), sameColour = put(siam16, 10), sameSize = put(crystal10, 20), twin = put(siam10, 30);
  auto selected = [&] {
    std::vector<bool> out;
    for (const auto& i : {reference, sameColour, sameSize, twin}) out.push_back(i->selected);
    return out;
  };

  struct Case {
    QPushButton* button;
    std::vector<bool> want;
  } cases[] = {
      {fm.SRF_SelByColor, {true, true, false, true}},
      {fm.SRF_SelBySize, {true, false, true, true}},
      {fm.SRF_SelIdentical, {true, false, false, true}},
  };
  // The first click runs with nothing selected and must only complain. The second starts from the
  // reference, which stays selected in every expected result.
  for (const Case& c : cases) {
    doc->DeselectAll();
    c.button->click();  // nothing selected
    EXPECT_EQ(dialogs.Messages().back(), "Select objects!");
    reference->selected = true;
    c.button->click();
    EXPECT_EQ(selected(), c.want) << c.button->objectName().toStdString();
  }
  doc->DeselectAll();
  fm.SRF_SelAllStones->click();
  EXPECT_EQ(selected(), std::vector<bool>(4, true));
  // One message for each of the three cases; selecting all stones needs no selection and adds
  // none.
  EXPECT_EQ(dialogs.Messages().size(), 3u);

  doc->DeselectAll();
  fm.ToolButton_Statistics->click();
  EXPECT_EQ(dialogs.Messages().back(), "Select objects!");
  reference->selected = twin->selected = true;
  fm.ToolButton_Statistics->click();
  EXPECT_EQ(modalWindows.back(), "TGM2StatFm");
  // Both selected objects are the same stone, so they share one row with a count of 2.
  ASSERT_EQ(StatList.size(), 1u);
  EXPECT_EQ(StatList[0].ID, siam10);
  EXPECT_EQ(StatList[0].Count, 2);
}

}  // namespace

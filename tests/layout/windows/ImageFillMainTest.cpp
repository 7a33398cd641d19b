// The image fill from the main window: its button opens the window with the chosen stones, the
// chooser keeps the open window's stones current, and a picture's stones reach the preview and the
// document.
#include <QComboBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "GM2FBMPForm.h"
#include "GM2StoneObject.h"
#include "MivoNumericEdit.h"
#include "WindowsFixture.h"

using namespace windows_test;

namespace {

using ImageFillMainTest = HostWindowsTest;

void AddRow(TGM2MainFm& fm, int row) {
  fm.FList->selectionModel()->select(fm.FListModel->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

TEST_F(ImageFillMainTest, TheButtonOpensTheWindowWithTheChosenStonesAndTheChooserFollows) {
  TGM2MainFm& fm = Open();
  EXPECT_TRUE(fm.BMF_StartMaster->isEnabled());
  fm.erUnits->setCurrentIndex(2);
  for (int row : {4, 5, 6}) AddRow(fm, row);
  fm.AddToFavoriteClick();
  const int favourites = fm.FavListModel->ItemCount();
  ASSERT_GE(favourites, 3);
  fm.SelectStoneRow(-1);
  AddRow(fm, 0);
  AddRow(fm, 1);
  fm.BMF_StartMaster->click();
  ASSERT_TRUE(GM2FBMPFm);
  EXPECT_TRUE(ImageFillWindowOpen);
  EXPECT_TRUE(PreviewOn);
  EXPECT_EQ(FilterStones.Count, 2);
  EXPECT_EQ(GM2FBMPFm->BM2F_dx->text(), "0.0787") << "lengths in the main window's unit";

  // While the window is open, every change of the selection is copied into the chooser.
  fm.SelectStoneRow(3);
  ASSERT_EQ(FilterStones.Count, 1);
  EXPECT_EQ(std::to_string(FilterStones.Stone[0].ID), fm.FListRows()[3].SubItem2);
  fm.PageControl3->setCurrentWidget(fm.TabFavoriteStones);
  fm.FavList->selectAll();
  EXPECT_EQ(FilterStones.Count, favourites);
  fm.PageControl3->setCurrentWidget(fm.TabStones);

  // Once it is closed, the chooser stays as the last command left it.
  GM2FBMPFm->Close();
  FlushDeletes();
  fm.FList->selectAll();
  EXPECT_EQ(FilterStones.Count, favourites);
}

TEST_F(ImageFillMainTest, APicturesStonesGoThroughThePreviewIntoTheDocument) {
  TGM2MainFm& fm = Open();
  fm.SelectStoneRow(0);
  fm.BMF_StartMaster->click();
  ASSERT_TRUE(GM2FBMPFm);
  TGM2FBMPFm& image = *GM2FBMPFm;
  QImage picture(16, 12, QImage::Format_RGB32);
  picture.fill(QColor(200, 120, 40));
  const std::string path = root.Path("temp/badge.jpg");
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "JPG"));
  dialogs.AnswerFile(path);
  image.ToolButton1->click();
  ASSERT_TRUE(ImageLoaded);
  image.BMF_ApplyButton->click();
  const int32_t stones = ImageFillResult.count;
  ASSERT_EQ(stones, ImageFillLattice(ImageFillParams, FilterStones.Stone[0].R).Nodes);
  ASSERT_GT(stones, 0);

  image.SpeedButton2->click();
  FlushDeletes();
  EXPECT_FALSE(ImageFillWindowOpen);
  ASSERT_TRUE(PreviewWindowOpen);
  ASSERT_EQ(PreviewFm->PList->topLevelItemCount(), 1);
  EXPECT_EQ(PreviewFm->PList->topLevelItem(0)->text(0), "BM3F");
  EXPECT_EQ(PreviewFm->PList->topLevelItem(0)->text(1), QString::number(stones));
  SaveGrab(*PreviewFm, "imagefill-preview");

  PreviewFm->Button1->click();
  EXPECT_TRUE(dialogs.Messages().empty());
  const std::string name = StoneObjectName(FilterStones.Stone[0].ID, 3);
  int created = 0;
  for (const hostsim::PageItemRef& item : doc->AllItems()) created += item->name == name;
  EXPECT_EQ(created, stones);
}

}  // namespace

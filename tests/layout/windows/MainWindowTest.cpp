/*
 * Drives the module's main window and checks what it shows, what it stores on disk and what it
 * tells the user. The tests send numbered commands or call the fixture's Open, work the real
 * widgets, then look at global state such as MainFm, MainWindowOpen, PortraitLayout and
 * PreviewList. Settings and favourites are written when the window closes, so those tests close it
 * with CloseMain before they read the files or open it again. Messages pile up in the fixture's
 * dialogs object over a whole test, which is why many expected lists and counts include earlier
 * steps.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeView>

#include <filesystem>
#include <stdexcept>

#include "IniFile.h"
#include "MivoConfig.h"
#include "MivoNumericEdit.h"
#include "Paths.h"
#include "TranslateForm.h"
#include "GM2UserCatForm.h"
#include "WindowsFixture.h"

using namespace windows_test;

namespace {

using MainWindowTest = WindowsTest;

// Opens the file afresh on each call, so it sees what is on disk and not what a window still
// holds. The default of -99 differs from the values the tests expect, so a missing key cannot pass
// for a saved 0.
int ReadConf(const char* section, const char* key, int def = -99) {
  return plat::IniFile(ConfIniPath).ReadInteger(section, key, def);
}

TEST_F(MainWindowTest, TheCommandTable) {
  // These commands must leave no trace: no main window, no modal window and no dialog.
  for (int32_t command : {0, 18, 20, 49, 55}) GlimraCommand(command, 0);
  EXPECT_FALSE(MainFm);
  EXPECT_TRUE(modalWindows.empty());
  EXPECT_TRUE(dialogs.Dialogs().empty());

  for (int32_t command : {50, 54}) GlimraCommand(command, 0);
  EXPECT_EQ(modalWindows, (std::vector<std::string>{"TConfFm", "TConfFm"}));
  EXPECT_FALSE(MainFm);

  TGM2MainFm& fm = Open();
  EXPECT_TRUE(MainWindowOpen);
  EXPECT_TRUE(fm.isVisible());
  EXPECT_FALSE(fm.isModal());
  EXPECT_EQ(fm.windowTitle(), "Glimra for Adobe Illustrator");
  EXPECT_TRUE(fm.windowFlags() & Qt::WindowStaysOnTopHint);
  // The mask strips the hint bits, so the type can be compared as a whole. A plain bit test would
  // not do, because Qt::Tool shares bits with Qt::Dialog and a dialog would pass too.
  EXPECT_EQ(fm.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  // The module's Windows paths are mapped into the fixture's root folder: temp/a.jpg written
  // through root is c:\Mivo\temp\a.jpg here.
  EXPECT_TRUE(plat::DirectoryExists("c:\\Mivo\\ini"));
  EXPECT_TRUE(plat::DirectoryExists("c:\\Mivo\\temp"));

  // A second command 19 only moves the open window to the top-left corner.
  fm.move(300, 200);
  GlimraCommand(19, 1234);
  // The same address shows that the window was kept and not built again.
  EXPECT_EQ(MainFm.data(), &fm);
  EXPECT_EQ(fm.pos(), QPoint(0, 0));
  EXPECT_TRUE(dialogs.Dialogs().empty());

  // The about button shows the box too.
  fm.ToolButton_About->click();
  // Two about boxes came from commands 50 and 54 above, so the button's box is the third.
  EXPECT_EQ(modalWindows.size(), 3u);
}

TEST_F(MainWindowTest, WithoutTheResourceLibraryThereIsNoWindow) {
  std::filesystem::remove(root.Path("lib/GM.dll"));
  // The command is sent twice because the failure must be told on each attempt and must not leave
  // the module thinking that a window is open.
  GlimraCommand(19, 0);
  GlimraCommand(19, 0);
  EXPECT_FALSE(MainFm);
  EXPECT_FALSE(MainWindowOpen);
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{"Catalog Error!", "Catalog Error!"}));
}

// A library that is there but cannot give a catalogue (not a library at all, or one promising a
// billion stones): the start-up says so once and finishes; command 19 opens nothing, the about box
// still works.
TEST_F(MainWindowTest, ADamagedLibraryStartsTheModuleWithoutAWindow) {
  std::string huge;
  ASSERT_TRUE(plat::ReadWholeFile(MIVO_CATALOGUE_TEST_DATA "/huge-library.dll", huge));
  for (const std::string& library : {std::string("not a library"), huge}) {
    // The library is read at start-up, so the module is shut down and started again around each
    // replaced file.
    GlimraCleanup();
    root.WriteFile("lib/GM.dll", library);
    const size_t before = dialogs.Messages().size();
    // Messages are kept from the first pass to the second, so only those after this pass's mark
    // are compared. A new vector is built on each call, which lets the same lambda serve before
    // and after the commands.
    auto shown = [&] { return std::vector<std::string>(dialogs.Messages().begin() + before, dialogs.Messages().end()); };
    GlimraStartup();
    EXPECT_FALSE(StonesLibReady());
    EXPECT_EQ(shown(), std::vector<std::string>{"ERROR loading catalog"});
    GlimraCommand(19, 0);
    GlimraCommand(19, 0);
    EXPECT_FALSE(MainFm);
    EXPECT_FALSE(MainWindowOpen);
    // One message from the start-up plus one for each of the two commands makes three.
    EXPECT_EQ(shown(), (std::vector<std::string>{"ERROR loading catalog", "Catalog Error!", "Catalog Error!"}));
    GlimraCommand(50, 0);
    EXPECT_EQ(modalWindows.back(), "TConfFm");
  }
}

TEST_F(MainWindowTest, AWindowThatFailsToBuildIsFreedAndTheNextCommandOpensOne) {
  // The callback throws while the window is being set up. The exception must stop inside
  // OpenMainWindow, and its text becomes the message the user sees.
  OpenMainWindow([](TGM2MainFm&) { throw std::runtime_error("Conf.ini is damaged"); });
  // Pending deletes are run first, so that a window whose deletion was put off is gone before
  // MainFm is checked.
  FlushDeletes();
  EXPECT_FALSE(MainWindowOpen);
  EXPECT_FALSE(MainFm);
  EXPECT_EQ(dialogs.Messages().back(), "Conf.ini is damaged");
  Open();
  EXPECT_TRUE(MainFm->isVisible());
}

// A settings file that cannot be read opens the window with its designed values and is never
// overwritten; the user is told once, with the path. A read-only one is refused the same way, and
// favourites that cannot be written are told too.
TEST_F(MainWindowTest, SettingsThatCannotBeReadOrWrittenAreNeverLostSilently) {
  // Writing a file below the path Conf.ini turns Conf.ini itself into a folder, which cannot be
  // read or replaced as a settings file.
  root.WriteFile("ini/Glimra/Conf.ini/blocked", "");
  TGM2MainFm& fm = Open();
  EXPECT_TRUE(fm.isVisible());
  EXPECT_TRUE(PortraitLayout);
  // Opening stays silent; the user is told at closing, when the settings would have been written.
  EXPECT_TRUE(dialogs.Messages().empty());
  CloseMain();
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{
                                    "The settings file could not be read, so it was not overwritten:\n"
                                    "c:\\Mivo\\ini\\Glimra\\Conf.ini"});
  EXPECT_TRUE(std::filesystem::is_directory(root.Path("ini/Glimra/Conf.ini")));

  std::filesystem::remove_all(root.Path("ini/Glimra/Conf.ini"));
  root.WriteFile("ini/Glimra/Conf.ini", "[Form]\r\nLeft=40\r\nTop=30\r\n[Other]\r\nKept=1\r\n");
  // Read-only still means readable: the position 40, 30 is taken from this file below, and only
  // the write at closing is refused.
  std::filesystem::permissions(root.Path("ini/Glimra/Conf.ini"), std::filesystem::perms::owner_read);
  std::filesystem::remove(root.Path("ini/Glimra/Favorite.cat"));
  // A folder in place of Favorite.cat makes the second write fail as well, so that one closing has
  // two failures to tell.
  std::filesystem::create_directories(root.Path("ini/Glimra/Favorite.cat/blocked"));
  Open();
  EXPECT_EQ(MainFm->pos(), QPoint(40, 30));
  CloseMain();
  // One message is left from the first closing. The second closing adds a single one that joins
  // both failures, not one for each file.
  ASSERT_EQ(dialogs.Messages().size(), 2u);
  EXPECT_EQ(dialogs.Messages()[1],
            "The file is read-only and was not changed:\nc:\\Mivo\\ini\\Glimra\\Conf.ini\n"
            "The favourite stones could not be saved to:\nc:\\Mivo\\ini\\Glimra\\Favorite.cat");
  EXPECT_EQ(root.ReadFile("ini/Glimra/Conf.ini"), "[Form]\r\nLeft=40\r\nTop=30\r\n[Other]\r\nKept=1\r\n");

  std::filesystem::permissions(root.Path("ini/Glimra/Conf.ini"), std::filesystem::perms::owner_all);
  std::filesystem::remove_all(root.Path("ini/Glimra/Favorite.cat"));
  Open();
  CloseMain();
  // Still two messages: with both obstacles gone, closing succeeds without a word.
  EXPECT_EQ(dialogs.Messages().size(), 2u);
  // The key belongs to no control of the window, so its survival shows that saving updates the
  // file and does not replace its whole content.
  EXPECT_EQ(ReadConf("Other", "Kept"), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(root.Path("ini/Glimra/Favorite.cat")));
}

TEST_F(MainWindowTest, LayoutsCollapseAndTheRememberedLayout) {
  TGM2MainFm& fm = Open();
  EXPECT_TRUE(PortraitLayout);  // the default without Conf.ini
  // The panel sizes explain the numbers below. Side by side, the width is 290 + 2 + 290 = 582. The
  // panels start at 36 + 2 = 38, the third at 38 + 260 + 2 = 300, and the height is 300 + 115 =
  // 415, the same as 38 + 377.
  EXPECT_EQ(fm.Panel1->size(), QSize(290, 260));
  EXPECT_EQ(fm.Panel2->size(), QSize(290, 377));
  EXPECT_EQ(fm.Panel3->size(), QSize(290, 115));
  EXPECT_EQ(fm.ToolBar1->height(), 36);
  EXPECT_EQ(fm.size(), QSize(582, 415));
  EXPECT_EQ(fm.Panel1->pos(), QPoint(0, 38));
  EXPECT_EQ(fm.Panel2->pos(), QPoint(292, 38));
  EXPECT_EQ(fm.Panel3->pos(), QPoint(0, 300));
  SaveGrab(fm, "main-horizontal");

  fm.ToggleVerticalWindow->trigger();
  // Mind the name: PortraitLayout is true for the side-by-side window and false for the stacked
  // one.
  EXPECT_FALSE(PortraitLayout);
  // Stacked, the second panel goes to the bottom: 300 + 115 + 2 = 417, and 417 + 377 = 794.
  EXPECT_EQ(fm.size(), QSize(290, 794));
  EXPECT_EQ(fm.Panel3->pos(), QPoint(0, 300));
  EXPECT_EQ(fm.Panel2->pos(), QPoint(0, 417));
  SaveGrab(fm, "main-vertical");

  const int picture = fm.ToggleImageIndex;
  fm.ToolButton_ToggleWindow->click();
  EXPECT_FALSE(MainWindowExpanded);
  // The toggle's picture for the collapsed state is the one just before that for the expanded
  // state.
  EXPECT_EQ(fm.ToggleImageIndex, picture - 1);
  EXPECT_EQ(fm.size(), QSize(290, 37));
  SaveGrab(fm, "main-collapsed");

  // Collapsed, a layout choice changes nothing, not even the remembered layout.
  fm.ToggleHorizontalWindow->trigger();
  EXPECT_FALSE(PortraitLayout);
  EXPECT_EQ(fm.size(), QSize(290, 37));

  // Expanding brings back the stacked size, which proves that the choice made while collapsed was
  // dropped and not merely put off.
  fm.ToolButton_ToggleWindow->click();
  EXPECT_TRUE(MainWindowExpanded);
  EXPECT_EQ(fm.ToggleImageIndex, picture);
  EXPECT_EQ(fm.size(), QSize(290, 794));
  fm.ToggleHorizontalWindow->trigger();
  EXPECT_EQ(fm.size(), QSize(582, 415));

  // The layout arithmetic can be called without a window and must agree with the size the real one
  // took above.
  const TMainLayout l = MainLayout(false, 36, {290, 260}, {290, 377}, {290, 115});
  EXPECT_EQ(l.Client, QSize(290, 794));
}

TEST_F(MainWindowTest, TheDesignedControlsAndTheirStates) {
  TGM2MainFm& fm = Open();
  EXPECT_EQ(fm.ACF_dx->property("vclClass").toString(), "TMivoNumericEdit");
  EXPECT_EQ(fm.ACF_dx->text(), "2.00");
  EXPECT_EQ(fm.ACF_ContourSteps->text(), "1");
  EXPECT_TRUE(fm.F_DrawStones->isChecked());
  EXPECT_TRUE(fm.F_FixIntersections->isChecked());
  EXPECT_FALSE(fm.F_Rotate90->isChecked());
  EXPECT_EQ(fm.erUnits->currentText(), "mm");
  EXPECT_EQ(fm.F_Order->count(), 5);
  EXPECT_EQ(fm.F_Order->currentText(), "small-BIG");
  EXPECT_FALSE(fm.F_Order->isEnabled());  // no rows selected
  EXPECT_EQ(fm.ACF_ContourDirection->itemText(2), "Both directions");
  EXPECT_EQ(fm.PageControl2->count(), 5);
  EXPECT_EQ(fm.PageControl2->currentWidget(), fm.ACF_Tab);
  EXPECT_EQ(fm.PageControl3->currentWidget(), fm.TabStones);
  EXPECT_EQ(fm.FSeries->currentText(), "Hotfix Round");
  EXPECT_EQ(fm.FSizes->currentText(), "All");
  // The test catalogue has 12 colours in 7 sizes, and 12 * 7 = 84 stones.
  EXPECT_EQ(fm.FListModel->ItemCount(), 84);
  EXPECT_EQ(fm.FListModel->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
  EXPECT_EQ(fm.FList->columnWidth(0), 200);

  // The fill methods count only the visible pages.
  EXPECT_FALSE(fm.FLF_PageControl->isTabVisible(3));
  EXPECT_FALSE(fm.FLF_PageControl->isTabVisible(4));
  // Two hidden pages lie before this one, so its fill number is two lower than its tab index: with
  // the first three pages shown, index 5 counts as 3.
  fm.FLF_PageControl->setCurrentWidget(fm.FL6F_Tab);
  EXPECT_EQ(fm.VisibleFillPage(), 3);
  fm.FLF_PageControl->setCurrentWidget(fm.FL7F_Tab);
  EXPECT_EQ(fm.VisibleFillPage(), 4);
  // isHidden reports a widget's own state. isVisible would be false for all of these labels, since
  // another page is in front by now.
  for (QLabel* hidden : {fm.FL6F_i3, fm.FL6F_i4, fm.FL6F_i5}) EXPECT_TRUE(hidden->isHidden());
  EXPECT_FALSE(fm.FL6F_i6->isHidden());
  EXPECT_FALSE(fm.FL6F_MethodParameter->isHidden());

  // "Stones on line" turns the rows' controls off.
  for (bool onLine : {true, false}) {
    // Turned on and then off again, so the test also sees that the controls come back.
    fm.ACF_StoneOnLine->setChecked(onLine);
    for (QWidget* w : std::initializer_list<QWidget*>{fm.ACF_ContourDirection, fm.ACF_ContourCorner, fm.ACF_ContourSteps,
                                                      fm.ACF_OrderInside, fm.ACF_gap, fm.ACF_dy})
      EXPECT_EQ(w->isEnabled(), !onLine) << w->objectName().toStdString();
    EXPECT_TRUE(fm.ACF_dx->isEnabled());
  }

  // Every command of the toolbar menus and the tool pages is there to be used.
  for (QObject* c : std::initializer_list<QObject*>{
           fm.Catalog_Editor, fm.Setshape1, fm.Catalog_CSVExport, fm.Catalog_CSVImport, fm.Catalog_SeriesExport,
           fm.Catalog_SeriesImport, fm.Stencil_MakeStencil, fm.Tools_SetTexture, fm.Tools_ImportShirt,
           fm.BMF_StartMaster, fm.EDF_RemoveIntersections, fm.N13, fm.N15, fm.EDF_ReplaceShapeWithStone,
           fm.EDF_ReplaceShapeWithMasterShape, fm.MenuItem1, fm.N16, fm.EDF_SetSpacing, fm.N1, fm.MenuItem2,
           fm.N12, fm.SRF_SelAllStones, fm.SRF_SelByColor, fm.SRF_SelBySize, fm.SRF_SelIdentical,
           fm.EDF_ReplaceUnderFill, fm.EDF_ReplaceUnderOutline, fm.EDF_RemoveIntersectionsValue}) {
    // The list mixes actions and widgets, and QObject has no isEnabled, so each entry is cast to
    // the kind it is. An entry that is neither would end in a null pointer here.
    const bool enabled = qobject_cast<QAction*>(c) ? qobject_cast<QAction*>(c)->isEnabled()
                                                    : qobject_cast<QWidget*>(c)->isEnabled();
    EXPECT_TRUE(enabled) << c->objectName().toStdString();
  }
  for (QAction* a : {fm.ToolbButton_ShowPreviewWindow, fm.Helponline1, fm.ToggleVerticalWindow, fm.FListSelectAll,
                     fm.FListAddToFavorite})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  fm.ToolbButton_ShowPreviewWindow->trigger();
  EXPECT_TRUE(PreviewWindowOpen);

  // Chooses the fill page that the picture of FLF_Tab will show.
  fm.FLF_PageControl->setCurrentWidget(fm.FL6F_Tab);
  for (QWidget* page : {fm.FLF_Tab, fm.BMF_Tab, fm.EDF_Tab, fm.SRF_Tab}) {
    fm.PageControl2->setCurrentWidget(page);
    SaveGrab(fm, "main-" + page->objectName().toStdString());
  }
}

TEST_F(MainWindowTest, UnitsChangeWhatTheFieldsShowNotTheirValues) {
  TGM2MainFm& fm = Open();
  fm.erUnits->setCurrentIndex(2);
  // Index 2 is inches: 2 mm / 25.4 = 0.0787. The value itself stays in millimetres, so switching
  // units back and forth loses nothing to rounding.
  EXPECT_EQ(fm.ACF_dx->text(), "0.0787");
  EXPECT_DOUBLE_EQ(fm.ACF_dx->Value(), 2);
  EXPECT_EQ(fm.FL1F_Gap->text(), "0.0197");
  // A number of steps is not a length and keeps its text in every unit tested here.
  EXPECT_EQ(fm.ACF_ContourSteps->text(), "1");
  fm.erUnits->setCurrentIndex(1);
  // Index 1 is metres, where 2 mm reads 0.00200.
  EXPECT_EQ(fm.ACF_dx->text(), "0.00200");
  fm.erUnits->setCurrentIndex(0);
  EXPECT_EQ(fm.ACF_dx->text(), "2.00");
}

TEST_F(MainWindowTest, KeysShiftedDigitsTabAndEsc) {
  TGM2MainFm& fm = Open();
  fm.activateWindow();
  // Focus and key presses need an active window, so the test stops here if the window does not
  // become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fm));
  fm.ACF_dx->setFocus();
  fm.ACF_dx->selectAll();
  // The shifted digit keys of a US keyboard, 0 to 9.
  const std::string shifted = ")!@#$%^&*(";
  for (int d = 0; d < 10; ++d) {
    // With the old text selected, the typed digit replaces it, and the field holds exactly one
    // character to compare.
    fm.ACF_dx->selectAll();
    // A character's place in the string is its digit: ')' at 0 must type 0 and '(' at 9 must type
    // 9.
    QTest::keyClick(fm.ACF_dx, shifted[static_cast<size_t>(d)], Qt::ShiftModifier);
    EXPECT_EQ(fm.ACF_dx->text(), QString::number(d)) << shifted[static_cast<size_t>(d)];
    EXPECT_TRUE(ShiftOnlyDown);
  }
  // A character that is not a shifted digit gives -1, which cannot be mistaken for the digit 0.
  EXPECT_EQ(ShiftedDigit(U'a'), -1);

  QTest::keyClick(fm.ACF_dx, Qt::Key_Tab);
  // The flag stayed true after the last shifted digit; a key pressed without Shift clears it.
  EXPECT_FALSE(ShiftOnlyDown);
  EXPECT_EQ(QApplication::focusWidget(), fm.ACF_StoneOnLine);
  QTest::keyClick(fm.ACF_StoneOnLine, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), fm.ACF_dx);

  QTest::keyClick(fm.ACF_dx, Qt::Key_Escape);
  FlushDeletes();
  EXPECT_FALSE(MainWindowOpen);
  EXPECT_FALSE(MainFm);
}

TEST_F(MainWindowTest, TheApplySequence) {
  TGM2MainFm& fm = Open();
  fm.FList->clearSelection();  // opening selects the first row
  int runs = 0;
  // Stands in for a real tool: it empties the stone list, places one stone and adds one preview
  // entry, and counts its runs so that a skipped run can be seen.
  auto tool = [&runs] {
    ++runs;
    ClearListOfStonesToDraw();
    AllStonesToDraw = TAllStonesToDraw{};
    AddStoneToDraw(1, 0, true, 10, 10, 0, 1, true, true);
    AddToListOfStonesToDraw(AllStonesToDraw);
    AddPreview("Fill Grid");
  };
  fm.ApplySequence(tool);
  // With no row selected the tool must not run at all; the user gets the message instead.
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Select stone!"});

  fm.SelectStoneRow(3);
  fm.ApplySequence(tool);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(FilterStones.Count, 1);
  // SubItem2 holds the stone's ID as text, which ties the filter to the selected row.
  EXPECT_EQ(FilterStones.Stone[0].ID, std::stoi(fm.FListRows()[3].SubItem2));
  ASSERT_EQ(PreviewList.Count, 1);
  EXPECT_EQ(PreviewList.List[0].Caption, "Fill Grid");
  EXPECT_TRUE(PreviewWindowOpen);

  // A tool that switches preview off, or whose run placed no stone, shows no preview window; an open
  // one follows the list.
  PreviewFm->Close();
  // This run adds no preview entry. The false it leaves in PreviewOn does not last either: a later
  // run of the tool opens the window again.
  fm.ApplySequence([] { PreviewOn = false; });
  EXPECT_FALSE(PreviewWindowOpen);
  auto empty = [] {
    ClearListOfStonesToDraw();
    AddPreview("Fill Grid");
  };
  fm.ApplySequence(empty);
  EXPECT_FALSE(PreviewWindowOpen);
  // One entry from the first run of the tool and one from the empty run; an entry is kept even
  // when it has no stones.
  EXPECT_EQ(PreviewList.Count, 2);
  fm.ApplySequence(tool);
  ASSERT_TRUE(PreviewWindowOpen);
  fm.ApplySequence(empty);
  // Two more runs bring the list from 2 to 4, and the open window shows the empty run's entry too.
  EXPECT_EQ(PreviewFm->PList->topLevelItemCount(), 4);
}

TEST_F(MainWindowTest, SettingsRowAndFavouritesSurviveClosingAndReopening) {
  {
    TGM2MainFm& fm = Open();
    fm.F_Rotate90->setChecked(true);
    fm.F_FixIntersections->setChecked(false);
    fm.ACF_dx->SetValue(3.5);
    fm.ACF_ContourDirection->setCurrentIndex(2);
    fm.FL7F_RandomStonesCount->SetValue(250);
    fm.EDF_RemoveIntersectionsValue->SetValue(0.25);
    fm.erUnits->setCurrentIndex(2);
    fm.F_Order->setCurrentIndex(4);
    fm.FSizes->setCurrentIndex(4);
    // Size index 4 leaves one row for each of the 12 colours. The row numbers used below count
    // within this shortened list.
    ASSERT_EQ(fm.FListModel->ItemCount(), 12);
    // Select without Clear adds to the selection, so the second call keeps the row chosen by the
    // first.
    fm.FList->selectionModel()->select(fm.FListModel->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    fm.FList->selectionModel()->select(fm.FListModel->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    fm.AddToFavoriteClick();
    EXPECT_EQ(fm.FavListModel->ItemCount(), 2);
    fm.SelectStoneRow(5);
    fm.ToggleVerticalWindow->trigger();
    fm.move(120, 80);
    CloseMain();
  }
  EXPECT_FALSE(MainWindowOpen);
  EXPECT_FALSE(MainFm);
  EXPECT_EQ(ReadConf("Form", "Left"), 120);
  EXPECT_EQ(ReadConf("Form", "Top"), 80);
  // The stacked layout, PortraitLayout false, is stored as 0.
  EXPECT_EQ(ReadConf("Form", "GMFormPortrait"), 0);
  EXPECT_EQ(ReadConf("Filter", "FList"), 5);
  EXPECT_EQ(ReadConf("Filter", "FSizes"), 4);
  // Two favourites take 8 bytes, four for each.
  EXPECT_EQ(root.ReadFile("ini/Glimra/Favorite.cat").size(), 8u);

  // As after the host unloaded and loaded the module again.
  GlimraCleanup();
  GlimraStartup();
  {
    TGM2MainFm& fm = Open();
    EXPECT_EQ(fm.pos(), QPoint(120, 80));
    EXPECT_FALSE(PortraitLayout);
    EXPECT_EQ(fm.size(), QSize(290, 794));
    EXPECT_TRUE(fm.F_Rotate90->isChecked());
    EXPECT_FALSE(fm.F_FixIntersections->isChecked());
    EXPECT_DOUBLE_EQ(fm.ACF_dx->Value(), 3.5);
    // 3.5 / 25.4 = 0.1378, so both the value and the unit came back.
    EXPECT_EQ(fm.ACF_dx->text(), "0.1378");  // restored in inches
    EXPECT_EQ(fm.ACF_ContourDirection->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(fm.FL7F_RandomStonesCount->Value(), 250);
    EXPECT_DOUBLE_EQ(fm.EDF_RemoveIntersectionsValue->Value(), 0.25);
    EXPECT_EQ(fm.F_Order->currentIndex(), 4);
    EXPECT_EQ(fm.FSizes->currentText(), "SS12 , 3.1");
    EXPECT_EQ(fm.FListModel->ItemCount(), 12);
    // Row 5 means the same stone only while the size filter is back in place, so the filter has to
    // be restored as well as the row.
    EXPECT_EQ(fm.SelectedRows(fm.FList), std::vector<int>{5});
    EXPECT_EQ(fm.FavListModel->ItemCount(), 2);

    // Closing with no row selected keeps the row saved before.
    fm.FList->clearSelection();
    CloseMain();
  }
  EXPECT_EQ(ReadConf("Filter", "FList"), 5);
}

TEST_F(MainWindowTest, ASavedPositionOfZeroCentresTheWindow) {
  // A saved 0, 0 counts as no position, so the window cannot be restored to that very corner from
  // the file.
  root.WriteFile("ini/Glimra/Conf.ini", "[Form]\nLeft=0\nTop=0\nGMFormPortrait=1\n");
  TGM2MainFm& fm = Open();
  EXPECT_FALSE(fm.HasSavedPosition);
  const QRect screen = fm.screen()->availableGeometry();
  // The tolerance allows for halves lost when the centre of an odd or even size is rounded to
  // whole pixels.
  EXPECT_NEAR(fm.geometry().center().x(), screen.center().x(), 2);
  EXPECT_NEAR(fm.geometry().center().y(), screen.center().y(), 2);
}

TEST_F(MainWindowTest, ASavedRowOutsideTheListSelectsNoRow) {
  // The list has 84 rows, so 83 is the last valid one and 84 the first outside. The far negative
  // value checks that the range test also holds near the lower end of int.
  const struct {
    int saved;
    std::vector<int> selected;
  } cases[] = {{0, {0}}, {83, {83}}, {84, {}}, {1000, {}}, {-1, {}}, {-2147483647, {}}};
  for (const auto& c : cases) {
    root.WriteFile("ini/Glimra/Conf.ini", "[Filter]\nFList=" + std::to_string(c.saved) + "\n");
    TGM2MainFm& fm = Open();
    EXPECT_EQ(fm.SelectedRows(fm.FList), c.selected) << c.saved;
    // Deleting the window directly skips the normal closing, so the flag must be reset by hand
    // before the next pass opens another one.
    delete &fm;
    MainWindowOpen = false;
  }
}

TEST_F(MainWindowTest, ARefusedSettingsWriteStillSavesTheFavouritesAndCloses) {
  TGM2MainFm& fm = Open();
  fm.SelectStoneRow(2);
  fm.AddToFavoriteClick();
  // Conf.ini cannot be replaced once a folder stands in its place.
  root.WriteFile("ini/Glimra/Conf.ini/blocked", "");
  CloseMain();
  EXPECT_FALSE(MainWindowOpen);
  EXPECT_FALSE(MainFm);
  // One favourite, four bytes: the refused settings did not keep the second file from being
  // written.
  EXPECT_EQ(root.ReadFile("ini/Glimra/Favorite.cat").size(), 4u);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_NE(dialogs.Messages()[0].find("Conf.ini"), std::string::npos) << dialogs.Messages()[0];
}

TEST_F(MainWindowTest, TheChooserFollowsItsFiltersAcrossSeries) {
  // A second series with one size and one colour named as in the first.
  StonesLib->AddSeries({2, "Flat Back", kSeriesCircle});
  // The ID differs from that of the first series while the name is the same, so a filter that is
  // carried over must be matched by its name.
  StonesLib->AddSize({100, 2, "SS12", 3.1});
  StonesLib->AddColor({100, 2, "Light Siam", 0x3030D8, "JpgImage_2"});
  TOneStone s;
  s.ID = 500;
  s.ShowInCatalog = true;
  s.SeriesID = 2;
  s.SizesID = 100;
  s.ColorsID = 100;
  StonesLib->AddStone(s);
  // The catalogue is completed and sorted before the window opens, so the window fills its lists
  // with both series.
  StonesLib->SortCatalog();

  TGM2MainFm& fm = Open();
  ASSERT_EQ(fm.FSeries->count(), 2);
  fm.FSizes->setCurrentIndex(4);
  fm.FColors->setCurrentIndex(2);
  ASSERT_EQ(fm.FListModel->ItemCount(), 1);
  fm.FSeries->setCurrentIndex(1);
  // SS12 was entry 4 in the first series and is the single size here; the choice followed the
  // name, not the index.
  EXPECT_EQ(fm.FSizes->currentText(), "SS12 , 3.1");
  EXPECT_EQ(fm.FColors->currentText(), "Light Siam");
  ASSERT_EQ(fm.FListModel->ItemCount(), 1);
  EXPECT_EQ(fm.FListRows()[0].SubItem2, "500");

  fm.FSeries->setCurrentIndex(0);
  fm.FSizes->setCurrentIndex(1);  // SS6, which the second series does not have
  fm.FSeries->setCurrentIndex(1);
  // A size that the new series lacks falls back to "All", while the colour, found again, is kept
  // on its own.
  EXPECT_EQ(fm.FSizes->currentText(), "All");
  EXPECT_EQ(fm.FColors->currentText(), "Light Siam");

  // One row selected shows its colour's picture; two enable the order.
  fm.FSeries->setCurrentIndex(0);
  fm.SelectStoneRow(0);
  EXPECT_FALSE(fm.Image4->pixmap().isNull());
  EXPECT_FALSE(fm.F_Order->isEnabled());
  fm.FList->selectAll();
  // With several rows selected there is no single colour to show, so the picture is cleared.
  EXPECT_TRUE(fm.Image4->pixmap().isNull());
  EXPECT_TRUE(fm.F_Order->isEnabled());
  SaveGrab(*fm.Panel1, "chooser-stones");

  // The list menu offers adding on the stone page and removing on the favourites page.
  emit fm.FList->customContextMenuRequested({5, 5});
  EXPECT_TRUE(fm.FListAddToFavorite->isVisible());
  EXPECT_FALSE(fm.FListRemoveFromFavorite->isVisible());
  fm.PopupMenuFListRightClick->close();
  fm.AddToFavoriteClick();
  EXPECT_EQ(fm.FavListModel->ItemCount(), 7);  // Light Siam in every size
  fm.PageControl3->setCurrentWidget(fm.TabFavoriteStones);
  emit fm.FavList->customContextMenuRequested({5, 5});
  EXPECT_FALSE(fm.FListAddToFavorite->isVisible());
  EXPECT_TRUE(fm.FListRemoveFromFavorite->isVisible());
  fm.PopupMenuFListRightClick->close();
  fm.FListSelectAll->trigger();
  EXPECT_EQ(fm.SelectedRows(fm.FavList).size(), 7u);
  SaveGrab(*fm.Panel1, "chooser-favourites");
  // One of the seven selected rows is taken out of the selection, so removing the other six leaves
  // one favourite.
  fm.FavList->selectionModel()->select(fm.FavListModel->index(0, 0),
                                       QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  fm.RemoveFromFavoriteClick();
  EXPECT_EQ(fm.FavListModel->ItemCount(), 1);
}

TEST_F(MainWindowTest, TheRefreshAfterTheCatalogueEditorKeepsTheFilters) {
  TGM2MainFm& fm = Open();
  fm.FSizes->setCurrentIndex(3);
  fm.FColors->setCurrentIndex(5);
  // The new colour has no stones, so the colour list grows to "All" plus 13 while the filtered
  // list stays at one row.
  StonesLib->AddColor({50, 1, "Ruby", 0x1010C0, "JpgImage_3"});
  StonesLib->SortCatalog();
  fm.RefreshAfterCatalogEditor();
  EXPECT_EQ(fm.ImageList4.size(), 13u);
  EXPECT_EQ(fm.FColors->count(), 14);
  EXPECT_EQ(fm.FSizes->currentIndex(), 3);
  EXPECT_EQ(fm.FColors->currentIndex(), 5);
  EXPECT_EQ(fm.FListModel->ItemCount(), 1);
}

TEST_F(MainWindowTest, TheStonesEditorOpensModallyAndTheWindowShowsWhatItChanged) {
  TGM2MainFm& fm = Open();
  EXPECT_TRUE(fm.Catalog_Editor->isEnabled());
  root.WriteFile("temp/temp.jpg", "x");
  int shown = 0;
  // The hook works the editor while it is open, in place of a user, and has to close it on both
  // visits so that the command can return.
  ScopedModalHook editor([&](QWidget& w) {
    auto* cat = qobject_cast<TGM2UserCatFm*>(&w);
    ASSERT_TRUE(cat);
    ++shown;
    EXPECT_TRUE(cat->isModal());
    // Checked while the editor is up: the old temporary picture must be gone before the window
    // appears, not after it closes.
    EXPECT_FALSE(plat::FileExists("c:\\Mivo\\temp\\temp.jpg"));
    // What the editor changed: a colour with a stone in every size.
    const int32_t color = StonesLib->ColorsListMaxID() + 1;
    StonesLib->AddColor({color, 1, "Ruby", 0x1010C0, "JpgImage_3"});
    // The highest ID is asked for again at each step, so each stone gets a new one. Seven stones a
    // visit take the list from 84 to 91 and then to 98.
    for (int32_t size = 1; size <= 7; ++size)
      StonesLib->AddStone({StonesLib->StonesListMaxID() + 1, true, false, "", 1, color, size, "", 0});
    StonesLib->SortCatalog();
    // The two visits end in different ways, by the button and by Close, and the main window must
    // refresh after both.
    if (shown == 1) cat->Button1->click();
    else cat->Close();
  });
  fm.Catalog_Editor->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(plat::FileExists("c:\\Mivo\\ini\\Glimra\\Stones.cat"));
  EXPECT_EQ(fm.FColors->count(), 14);
  EXPECT_EQ(fm.ImageList4.size(), 13u);
  EXPECT_EQ(fm.FListModel->ItemCount(), 91);
  EXPECT_FALSE(UserCatFm);

  // The toolbar button is a second way to the same editor.
  fm.ToolButton_Catalog->click();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(fm.FColors->count(), 15);
  EXPECT_EQ(fm.FListModel->ItemCount(), 98);
}

TEST_F(MainWindowTest, TheTemporaryPicturesGoBeforeTheEditorOpens) {
  // The names cover the rules: an extension in capitals counts, other types stay, and a folder
  // whose name ends in .jpg is left alone with its content.
  for (const char* f : {"temp/a.jpg", "temp/B.JPG", "temp/c.png", "temp/keep.jpg/inside.jpg"}) root.WriteFile(f, "x");
  DeleteTempPictures();
  EXPECT_FALSE(plat::FileExists("c:\\Mivo\\temp\\a.jpg"));
  EXPECT_FALSE(plat::FileExists("c:\\Mivo\\temp\\B.JPG"));
  EXPECT_TRUE(plat::FileExists("c:\\Mivo\\temp\\c.png"));
  EXPECT_TRUE(plat::FileExists("c:\\Mivo\\temp\\keep.jpg\\inside.jpg"));
}

TEST_F(MainWindowTest, OnlineHelpOpensOnlyWebAddresses) {
  // The test expects this to be appended to the site. A slash is put between them only when the
  // site does not end in one, as the second and third cases show.
  const std::string page = "index.php?view=function&functionid=19";
  const struct {
    const char* site;
    std::string opened;
  } cases[] = {
      {nullptr, std::string(DefaultHelpSite) + page},
      {"http://help.example.org/glimra", "http://help.example.org/glimra/" + page},
      {"HTTPS://HELP.EXAMPLE.ORG/", "HTTPS://HELP.EXAMPLE.ORG/" + page},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"/usr/bin/xterm", ""},
      {"ftp://files.example.org/", ""},
      {"https://", ""},
  };
  TGM2MainFm& fm = Open();
  for (const auto& c : cases) {
    // Addresses would pile up from case to case, so the record is emptied before each one.
    opened.clear();
    // The case without a site must come first, since a written setting stays in the file for the
    // cases after it.
    if (c.site) plat::IniFile(HelpSettingsFile).WriteString("Help", "Site", c.site);
    fm.Helponline1->trigger();
    EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened})
        << (c.site ? c.site : "default");
  }
  // Addresses that are refused are ignored quietly, without a dialog.
  EXPECT_TRUE(dialogs.Dialogs().empty());
}

TEST_F(MainWindowTest, TheWindowIsTranslatedFromTheLanguageFile) {
  // The file is in place before the window opens, which is when the texts are applied. The key -1
  // stands for the window's own title, the others for its controls.
  root.WriteFile("ini/LangAI.ini", "[TGM2MainFm]\n-1=Glimra\n" + ComponentNameKey("F_DrawStones") +
                                       "=Steine zeichnen\n" + ComponentNameKey("ACF_ApplyButton") + "=Anwenden\n");
  TGM2MainFm& fm = Open();
  EXPECT_EQ(fm.windowTitle(), "Glimra");
  EXPECT_EQ(fm.F_DrawStones->text(), "Steine zeichnen");
  EXPECT_EQ(fm.ACF_ApplyButton->text(), "Anwenden");
}

}  // namespace

/*
 * Drives the catalogue editor through its widgets and click handlers and checks both what the
 * window shows and what StonesLib holds. Choosing a series fills the size and colour lists, their
 * selection decides the stone rows, and a single selected row unlocks the price, memo and
 * visibility inputs. StoneRows and CurrentStoneID are shared with the editor, so a row must be
 * read while the list it belongs to is still showing. Most tests call the handlers on a form that
 * is never shown; two run the real modal window through ShowCatalogEditor and a hook.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <set>

#include "EditorFixture.h"
#include "MivoNumericEdit.h"
#include "Paths.h"

using namespace catalogue_test;

namespace {

using CatalogueEditorTest = EditorTest;

// Clears first, so the result does not depend on the earlier selection; an empty list leaves
// nothing chosen.
void SelectOnly(QTreeWidget* list, std::initializer_list<int> items) {
  list->clearSelection();
  for (int i : items) list->topLevelItem(i)->setSelected(true);
}

// Selects the rows first to last, both included. Each step adds to the selection, so the form sees
// it grow row by row.
void SelectRows(TGM2UserCatFm& fm, int first, int last) {
  fm.FList->clearSelection();
  for (int r = first; r <= last; ++r)
    fm.FList->selectionModel()->select(fm.FList->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int SelectedCount(const QTreeWidget* list) { return static_cast<int>(list->selectedItems().size()); }

// The ID is parsed from the row's text and follows the list as it is now. Tests that remove or
// re-sort rows must take it beforehand.
int32_t RowID(int row) { return std::stoi(StoneRows[static_cast<size_t>(row)].SubItem2); }

// Every catalogue file as the next save would write it.
std::vector<std::string> Files() {
  // Comparing two of these snapshots shows whether an action changed anything in the catalogue,
  // without writing to disk.
  std::vector<std::string> files;
  for (TCatalogFile f : kCatalogFiles) files.push_back(StonesLib->CatalogBytes(f));
  return files;
}

TEST_F(CatalogueEditorTest, ChoosingASeriesShowsAllItsStonesAndOneSizeNarrowsThem) {
  TGM2UserCatFm fm;
  ASSERT_EQ(fm.FSeries->topLevelItemCount(), 1);
  EXPECT_EQ(fm.FSeries->topLevelItem(0)->text(1), "circle");
  // Until a series is chosen the dependent lists stay empty and the inputs locked.
  EXPECT_EQ(fm.FSizes->topLevelItemCount(), 0);
  EXPECT_EQ(fm.StoneRowCount(), 0);
  EXPECT_FALSE(fm.IPrice->isEnabled());

  // Choosing the series also selects all its sizes and colours, so the full product appears: 7
  // sizes * 12 colours = 84 stones.
  fm.FSeries->topLevelItem(0)->setSelected(true);
  EXPECT_EQ(fm.FSizes->topLevelItemCount(), 7);
  EXPECT_EQ(SelectedCount(fm.FSizes), 7);
  EXPECT_EQ(fm.FColors->topLevelItemCount(), 12);
  EXPECT_EQ(SelectedCount(fm.FColors), 12);
  EXPECT_EQ(fm.ImageList1.size(), 12u);
  EXPECT_EQ(fm.StoneRowCount(), 84);
  EXPECT_EQ(fm.FSizes->topLevelItem(3)->text(1), "3.1");
  // Stone 8 is the second colour (Light Siam) with the first size; its swatch is the second colour's.
  EXPECT_EQ(StoneRows[7].Caption, "Light Siam, SS6, Hotfix Round");
  EXPECT_EQ(StoneRows[7].SubItem2, "8");
  EXPECT_EQ(StoneRows[7].ImageID, 1);
  EXPECT_EQ(fm.ImageList1[1].toImage().pixelColor(6, 6), QColor(0xD8, 0x30, 0x30));
  EXPECT_EQ(fm.ImageList1[1].toImage().pixelColor(0, 0), QColor(Qt::black));

  SelectOnly(fm.FSizes, {1});
  ASSERT_EQ(fm.StoneRowCount(), 12);
  // GetStone takes a zero-based index, while the IDs of the main series run from 1 in the same
  // order, hence the - 1.
  for (int r = 0; r < 12; ++r) EXPECT_EQ(StonesLib->GetStone(RowID(r) - 1).SizesID, 2);
  SelectOnly(fm.FColors, {});
  EXPECT_EQ(fm.StoneRowCount(), 0);

  // One stone shows its properties and its colour's picture.
  SelectOnly(fm.FColors, {2, 3});
  // One size is still selected from above, so the two colours give two rows: the first alone
  // unlocks the inputs, both together lock them again and clear the picture.
  SelectRows(fm, 0, 0);
  EXPECT_TRUE(fm.IPrice->isEnabled() && fm.IMemo->isEnabled() && fm.IShowInCatalog->isEnabled());
  EXPECT_EQ(CurrentStoneID, RowID(0));
  ASSERT_FALSE(fm.Image2->pixmap().isNull());
  EXPECT_EQ(fm.Image2->pixmap().size(), QSize(100, 100));
  SelectRows(fm, 0, 1);
  EXPECT_FALSE(fm.IPrice->isEnabled());
  EXPECT_TRUE(fm.Image2->pixmap().isNull());
}

TEST_F(CatalogueEditorTest, EveryPreconditionAndTheMainSeriesRefuseWithTheirMessage) {
  TGM2UserCatFm fm;
  const std::vector<std::string> before = Files();
  // One refused action: select brings the lists into the wanted state, button is the handler to
  // call, item is the number of the expected message and what labels a failure.
  struct Case {
    const char* what;
    std::function<void()> select;
    void (TGM2UserCatFm::*button)();
    int item;
  };
  // Clearing before selecting makes the selection change even when the series was already chosen,
  // so all sizes and colours are selected again and nothing narrowed by an earlier case carries
  // over.
  auto main = [&] {
    fm.FSeries->clearSelection();
    fm.FSeries->topLevelItem(0)->setSelected(true);
  };
  auto none = [&] { fm.FSeries->clearSelection(); };
  // The expected numbers also fix the order of the checks. With all seven sizes chosen, editing a
  // size answers 17, and only with exactly one chosen does the main series answer 16.
  const Case cases[] = {
      {"edit series, none chosen", none, &TGM2UserCatFm::EdtSerBtnClick, 15},
      {"add size, none chosen", none, &TGM2UserCatFm::AddSizBtnClick, 15},
      {"add colour, none chosen", none, &TGM2UserCatFm::AddColBtnClick, 15},
      {"add stone, none chosen", none, &TGM2UserCatFm::AddStnBtnClick, 19},
      {"edit series", main, &TGM2UserCatFm::EdtSerBtnClick, 16},
      {"add size", main, &TGM2UserCatFm::AddSizBtnClick, 16},
      {"add colour", main, &TGM2UserCatFm::AddColBtnClick, 16},
      {"add stone", main, &TGM2UserCatFm::AddStnBtnClick, 16},
      {"remove series", main, &TGM2UserCatFm::RemSerBtnClick, 16},
      {"remove sizes", main, &TGM2UserCatFm::RemSizBtnClick, 16},
      {"remove colours", main, &TGM2UserCatFm::RemColBtnClick, 16},
      {"edit size, two chosen", main, &TGM2UserCatFm::EdtSizBtnClick, 17},
      {"edit colour, all chosen", main, &TGM2UserCatFm::EdtColBtnClick, 18},
      {"edit size", [&] { main(); SelectOnly(fm.FSizes, {2}); }, &TGM2UserCatFm::EdtSizBtnClick, 16},
      {"edit colour", [&] { main(); SelectOnly(fm.FColors, {2}); }, &TGM2UserCatFm::EdtColBtnClick, 16},
      {"add stone, no colour", [&] { main(); SelectOnly(fm.FColors, {}); }, &TGM2UserCatFm::AddStnBtnClick, 19},
      {"remove stones", [&] { main(); SelectRows(fm, 3, 5); }, &TGM2UserCatFm::RemStnBtnClick, 16},
  };
  for (const Case& c : cases) {
    c.select();
    // Counted before the call, so that exactly one new message is required and an old one cannot
    // satisfy the case.
    const size_t shown = dialogs.Messages().size();
    (fm.*c.button)();
    ASSERT_EQ(dialogs.Messages().size(), shown + 1) << c.what;
    EXPECT_EQ(dialogs.Messages().back(), Item(c.item)) << c.what;
    EXPECT_EQ(Files(), before) << c.what;
  }
  // Each refusal must come before the add/edit form is opened.
  EXPECT_TRUE(formsShown.empty());
  EXPECT_EQ(Item(16), "You can not add/delete/edit main series!");

  // The main series' stones still take a price, a memo and their visibility.
  main();
  SelectRows(fm, 4, 4);
  const int32_t id = RowID(4);
  fm.IPrice->setText("0.35");
  fm.IMemo->setText("note");
  // The form is not shown, so no focus change would report that the memo was left; the handler is
  // called directly.
  fm.IMemoExit();
  fm.IShowInCatalog->click();
  StonesLib->SortCatalog();
  // Looked up by the ID noted earlier, so the checks do not rely on the stone's position after the
  // sort.
  const TOneStone s = StonesLib->GetStonebyID(id);
  EXPECT_DOUBLE_EQ(s.Price, 0.35);
  EXPECT_EQ(s.Memo, "note");
  EXPECT_FALSE(s.ShowInCatalog);
}

// Two sizes and three colours make six combinations. One is put in by hand, so the button has five
// left to create.
TEST_F(CatalogueEditorTest, AddStoneCreatesTheMissingCombinationsWithSuccessiveIDs) {
  const int32_t star = AddUserSeries("Star", 2, 3);
  TOneStone existing;
  existing.ID = StonesLib->StonesListMaxID() + 1;
  existing.SeriesID = star;
  existing.SizesID = StonesLib->GetSize(StonesLib->SizesCount() - 1).ID;  // the second size
  // The new series' colours are the last three of fifteen, at 12 to 14, so the count minus 2 gives
  // the middle one.
  existing.ColorsID = StonesLib->GetColor(StonesLib->ColorsCount() - 2).ID;  // the second colour
  StonesLib->AddStone(existing);
  StonesLib->SortCatalog();
  // New IDs must continue from the highest one in use, which is the stone just added.
  const int32_t firstNew = existing.ID + 1;

  TGM2UserCatFm fm;
  fm.FSeries->topLevelItem(1)->setSelected(true);
  EXPECT_EQ(fm.StoneRowCount(), 1);
  fm.AddStnBtnClick();
  ASSERT_EQ(StonesLib->StonesCount(), 84 + 6);
  // Sizes outer, colours fastest, the existing one left out.
  const int32_t size1 = StonesLib->GetSize(7).ID, size2 = StonesLib->GetSize(8).ID;
  const int32_t c1 = StonesLib->GetColor(12).ID, c2 = StonesLib->GetColor(13).ID, c3 = StonesLib->GetColor(14).ID;
  // The pair {size2, c2} is missing because it is the stone that already exists.
  const std::vector<std::pair<int32_t, int32_t>> expected = {{size1, c1}, {size1, c2}, {size1, c3}, {size2, c1}, {size2, c3}};
  for (size_t k = 0; k < expected.size(); ++k) {
    // Index 84 holds the stone added by hand, right after the 84 of the main series, so the
    // created ones start at 85.
    const TOneStone s = StonesLib->GetStone(85 + static_cast<int32_t>(k));
    EXPECT_EQ(s.ID, firstNew + static_cast<int32_t>(k));
    EXPECT_EQ(std::pair(s.SizesID, s.ColorsID), expected[k]) << k;
    EXPECT_TRUE(s.ShowInCatalog);
    EXPECT_EQ(s.Price, 0);
    EXPECT_EQ(s.Memo, "");
    EXPECT_EQ(s.SeriesID, star);
  }
  EXPECT_EQ(fm.StoneRowCount(), 6);
  EXPECT_EQ(StoneRows[1].Caption, "Colour 1, 3 mm, Star");

  // Every combination exists now, so a second click adds nothing and does so without a message.
  fm.AddStnBtnClick();
  EXPECT_EQ(StonesLib->StonesCount(), 90);
  EXPECT_TRUE(dialogs.Messages().empty());
}

// Starts from 9 sizes, 15 colours and 90 stones: the main series plus a full 2 by 3 series.
TEST_F(CatalogueEditorTest, RemovingAColourRemovesExactlyItsStonesAndSelectsTheNewLast) {
  const int32_t star = AddUserSeries("Star", 2, 3);
  AddAllStones(star);
  const int32_t last = StonesLib->GetColor(14).ID;
  TGM2UserCatFm fm;
  fm.FSeries->topLevelItem(1)->setSelected(true);
  ASSERT_EQ(fm.StoneRowCount(), 6);
  SelectOnly(fm.FColors, {2});
  fm.RemColBtnClick();
  EXPECT_EQ(StonesLib->ColorsCount(), 14);
  // The colour existed in two sizes, so two stones go with it: 90 - 2 = 88.
  EXPECT_EQ(StonesLib->StonesCount(), 88);
  for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) EXPECT_NE(StonesLib->GetStone(i).ColorsID, last);
  ASSERT_EQ(fm.FColors->topLevelItemCount(), 2);
  // The removed colour was the last in the list, so no item takes its place and the selection
  // falls back to the one before it.
  EXPECT_EQ(SelectedCount(fm.FColors), 1);
  EXPECT_TRUE(fm.FColors->topLevelItem(1)->isSelected());
  EXPECT_EQ(fm.ImageList1.size(), 2u);
  EXPECT_EQ(fm.StoneRowCount(), 2);  // the new last colour in both sizes

  // A size goes with its stones; the item at its place is chosen next.
  SelectOnly(fm.FSizes, {0});
  fm.RemSizBtnClick();
  EXPECT_EQ(StonesLib->SizesCount(), 8);
  // Two colours are left, so the size takes two stones with it: 88 - 2 = 86.
  EXPECT_EQ(StonesLib->StonesCount(), 86);
  EXPECT_TRUE(fm.FSizes->topLevelItem(0)->isSelected());
}

TEST_F(CatalogueEditorTest, RemovingASeriesEmptiesTheListsAndLocksTheInputs) {
  const int32_t star = AddUserSeries("Star", 2, 3);
  AddAllStones(star);
  TGM2UserCatFm fm;
  fm.FSeries->topLevelItem(1)->setSelected(true);
  // A stone is chosen first so that the inputs are unlocked; the locked state checked below then
  // comes from the removal.
  SelectRows(fm, 2, 2);
  ASSERT_TRUE(fm.IPrice->isEnabled());
  fm.RemSerBtnClick();
  // What remains are the counts of the main series alone, so no size, colour or stone of the
  // removed one is left behind.
  EXPECT_EQ(StonesLib->SeriesCount(), 1);
  EXPECT_EQ(StonesLib->SizesCount(), 7);
  EXPECT_EQ(StonesLib->ColorsCount(), 12);
  EXPECT_EQ(StonesLib->StonesCount(), 84);
  EXPECT_EQ(fm.FSeries->topLevelItemCount(), 1);
  EXPECT_EQ(fm.FSizes->topLevelItemCount(), 0);
  EXPECT_EQ(fm.FColors->topLevelItemCount(), 0);
  EXPECT_EQ(fm.StoneRowCount(), 0);
  EXPECT_FALSE(fm.IPrice->isEnabled() || fm.IMemo->isEnabled() || fm.IShowInCatalog->isEnabled());
  // A handler reached anyway looks up nothing.
  fm.IPriceChange();
  fm.IShowInCatalogClick();
  EXPECT_EQ(StonesLib->StonesCount(), 84);
}

TEST_F(CatalogueEditorTest, EachStoneKeepsItsOwnPriceMemoAndVisibility) {
  TGM2UserCatFm fm;
  fm.FSeries->topLevelItem(0)->setSelected(true);
  // Prices are typed with three decimals and stored with two: 1.234 becomes 1.23, 0.135 becomes
  // 0.14 and 999.999 becomes 1000.
  const struct {
    int row;
    const char* price;
    double stored;
    const char* memo;
    bool shown;
  } stones[] = {{0, "1.234", 1.23, "first", false}, {5, "0.135", 0.14, "second", true}, {9, "999.999", 1000, "", false}};
  // All stones are written before any is read back, so a value that landed on the wrong stone
  // shows up in the second loop.
  for (const auto& s : stones) {
    SelectRows(fm, s.row, s.row);
    fm.IPrice->setText(s.price);
    fm.IMemo->setText(s.memo);
    fm.IMemoExit();
    // A click toggles the box, so it is made only when the state differs from the wanted one.
    if (fm.IShowInCatalog->isChecked() != s.shown) fm.IShowInCatalog->click();
  }
  for (const auto& s : stones) {
    SelectRows(fm, s.row, s.row);
    EXPECT_DOUBLE_EQ(fm.IPrice->Value(), s.stored) << s.row;
    EXPECT_EQ(fm.IMemo->text().toStdString(), s.memo);
    EXPECT_EQ(fm.IShowInCatalog->isChecked(), s.shown);
    const TOneStone stone = StonesLib->GetStonebyID(RowID(s.row));
    EXPECT_DOUBLE_EQ(stone.Price, s.stored);
    EXPECT_EQ(stone.Memo, s.memo);
  }
  // Only looking at a stone changes nothing of it.
  TOneStone odd = StonesLib->GetStonebyID(RowID(20));
  // Three decimals cannot come from the price input. If merely showing the stone wrote the price
  // back, it would be rounded and the exact comparison below would fail.
  odd.Price = 0.125;
  StonesLib->SetStonebyID(odd.ID, odd);
  SelectRows(fm, 20, 20);
  SelectRows(fm, 21, 21);
  EXPECT_EQ(StonesLib->GetStonebyID(odd.ID).Price, 0.125);
}

TEST_F(CatalogueEditorTest, HideAndShowInCatalogChangeEverySelectedRow) {
  TGM2UserCatFm fm;
  fm.FSeries->topLevelItem(0)->setSelected(true);
  SelectRows(fm, 10, 19);
  fm.N2Click();
  // Whole sets of IDs are compared, so a stone hidden by mistake fails the test just as one that
  // was missed.
  std::set<int32_t> hidden;
  for (int32_t i = 0; i < StonesLib->StonesCount(); ++i)
    if (!StonesLib->GetStone(i).ShowInCatalog) hidden.insert(StonesLib->GetStone(i).ID);
  std::set<int32_t> expected;
  for (int r = 10; r <= 19; ++r) expected.insert(RowID(r));
  EXPECT_EQ(hidden, expected);

  // N1Click selects all 84 rows, which makes the following N3Click reach the ten hidden stones as
  // well as those already shown.
  fm.N1Click();
  EXPECT_EQ(fm.FList->selectionModel()->selectedRows().size(), 84);
  fm.N3Click();
  for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) EXPECT_TRUE(StonesLib->GetStone(i).ShowInCatalog);
}

TEST_F(CatalogueEditorTest, RemovingStonesSelectsTheRowAtTheirPlace) {
  const int32_t star = AddUserSeries("Star", 2, 3);
  AddAllStones(star);
  TGM2UserCatFm fm;
  fm.FSeries->topLevelItem(1)->setSelected(true);
  // Rows 2 and 3 are about to go, which moves this stone from row 4 to row 2; its ID is noted
  // while the old rows still stand.
  const int32_t kept = RowID(4);
  SelectRows(fm, 2, 3);
  fm.RemStnBtnClick();
  EXPECT_EQ(StonesLib->StonesCount(), 88);
  ASSERT_EQ(fm.StoneRowCount(), 4);
  EXPECT_EQ(fm.FList->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(CurrentStoneID, kept);
  EXPECT_TRUE(fm.IPrice->isEnabled());
  // Row 3 is now the last of four. Nothing follows it, so the selection must move up to row 2.
  SelectRows(fm, 3, 3);
  fm.RemStnBtnClick();
  EXPECT_EQ(fm.FList->selectionModel()->selectedRows().front().row(), 2);
}

TEST_F(CatalogueEditorTest, CloseSavesAndAReloadReadsTheSameCatalogue) {
  const int32_t star = AddUserSeries("Star", 2, 3);
  AddAllStones(star);
  // The folder must not exist yet, so that the save has to create it.
  ASSERT_FALSE(plat::DirectoryExists("c:\\Mivo\\ini\\Glimra"));
  TGM2UserCatFm fm;
  fm.FSeries->topLevelItem(1)->setSelected(true);
  SelectRows(fm, 1, 1);
  fm.IPrice->setText("12.346");
  // The memo is typed but IMemoExit is not called, so closing itself has to store the pending
  // text.
  fm.IMemo->setText("typed, not left");
  fm.Button1Click();
  EXPECT_EQ(fm.result(), mrOk);
  EXPECT_TRUE(dialogs.Messages().empty());

  // A separate library object reads the files back, so the comparison covers what reached the disk
  // and not the memory of StonesLib.
  TGlimraLib reloaded;
  reloaded.LoadFromFile();
  reloaded.SortCatalog();
  for (TCatalogFile f : kCatalogFiles) EXPECT_EQ(reloaded.CatalogBytes(f), StonesLib->CatalogBytes(f));
  for (int32_t i = 0; i < reloaded.StonesCount(); ++i) {
    EXPECT_EQ(reloaded.GetStone(i).Price, StonesLib->GetStone(i).Price);
    EXPECT_EQ(reloaded.GetStone(i).Memo, StonesLib->GetStone(i).Memo);
  }
  EXPECT_EQ(StonesLib->GetStonebyID(RowID(1)).Memo, "typed, not left");
  // Row 1 of the user series lies behind the 84 stones of the main one, at index 85; its typed
  // 12.346 was stored as 12.35.
  EXPECT_EQ(reloaded.GetStone(85).Price, 12.35);
}

TEST_F(CatalogueEditorTest, ACloseThatCannotSaveSaysSoAndKeepsTheChanges) {
  // A plain file takes the folder's name, so the folder cannot be created and the save fails.
  root.WriteFile("ini/Glimra", "a file where the folder should be");
  TGM2UserCatFm fm;
  fm.FSeries->topLevelItem(0)->setSelected(true);
  SelectRows(fm, 0, 0);
  fm.IPrice->setText("7");
  fm.Button1Click();
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{"ERROR saving catalog"}));
  // The failure is reported but does not hold the window open, and the new price stays in memory.
  EXPECT_EQ(fm.result(), mrOk);
  EXPECT_EQ(StonesLib->GetStonebyID(RowID(0)).Price, 7);
}

TEST_F(CatalogueEditorTest, EscKeepsTheChangesInMemoryWithoutSaving) {
  root.WriteFile("ini/LangAI.ini", "[TGM2UserCatFm]\n0034195=Schliessen\n");  // Button1
  // Set inside the hook and checked at the end: if the hook never met the editor, its expectations
  // would be skipped unnoticed.
  bool looked = false;
  ScopedModalHook editor([&](QWidget& w) {
    auto* fm = qobject_cast<TGM2UserCatFm*>(&w);
    if (!fm) return;
    looked = true;
    EXPECT_EQ(fm->size(), QSize(625, 601));
    EXPECT_EQ(fm->windowTitle(), "Glimra");
    EXPECT_TRUE(fm->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(UserCatFm.data(), fm);
    EXPECT_EQ(fm->Button1->text(), "Schliessen");
    fm->FSeries->topLevelItem(0)->setSelected(true);
    SelectRows(*fm, 6, 6);
    // The memo still has the focus when Esc is pressed, so the typed text must be taken over on
    // the way out.
    fm->IMemo->setFocus();
    fm->IMemo->setText("kept");
    SaveGrab(*fm, "catalogue-editor");
    QTest::keyClick(fm, Qt::Key_Escape);
  });
  ShowCatalogEditor();
  EXPECT_TRUE(looked);
  // The global pointer must be empty again once the editor has closed.
  EXPECT_FALSE(UserCatFm);
  EXPECT_FALSE(plat::PathExists("c:\\Mivo\\ini\\Glimra\\Stones.cat"));
  EXPECT_EQ(StonesLib->GetStone(6).Memo, "kept");
}

TEST_F(CatalogueEditorTest, TheShownWindowsStepAsideForThePickersAndStayInTheirModalLoops) {
  // A series with one size and no colours, so the colour added below is the thirteenth.
  AddUserSeries("Star", 1, 0);
  root.WriteFile("elsewhere/Shiny.jpg", "copied, not read");
  bool editorHidden = false, formBackAfterFile = false, closed = false;
  // Runs while the add form is open, which is the moment the editor has to be hidden. The file
  // answer is queued before AddImgClick because that call opens the file dialog.
  formAnswers.push_back({[&](TGM2UserCatAddFm& d) {
    editorHidden = UserCatFm && !UserCatFm->isVisible();
    dialogs.AnswerFile(root.Path("elsewhere/Shiny.jpg"));
    d.AddImgClick();
    formBackAfterFile = d.isVisible();
  }});
  // The hook's own lambda needs the hook to pass on windows other than the editor. The object does
  // not exist while its lambda is written, so the lambda holds this pointer by reference and it is
  // set before the editor is shown.
  ScopedModalHook* self = nullptr;
  ScopedModalHook editor([&](QWidget& w) {
    auto* fm = qobject_cast<TGM2UserCatFm*>(&w);
    if (!fm) {
      self->Previous()(w);
      return;
    }
    fm->FSeries->topLevelItem(1)->setSelected(true);
    fm->AddColBtn->click();
    // The click returns only after the add form has closed, and by then the editor must be visible
    // again.
    EXPECT_TRUE(fm->isVisible());
    fm->Button1->click();
    closed = true;
  });
  self = &editor;
  ShowCatalogEditor();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(editorHidden);
  EXPECT_TRUE(formBackAfterFile);
  EXPECT_EQ(dialogs.FileDialogs().size(), 1u);
  // The chosen picture is copied into the catalogue's img folder under its own name; its content
  // is plain text, so the copy cannot depend on decoding it.
  EXPECT_TRUE(std::filesystem::exists(root.Path("ini/Glimra/img/Shiny.jpg")));
  EXPECT_EQ(StonesLib->ColorsCount(), 13);
  EXPECT_TRUE(plat::FileExists("c:\\Mivo\\ini\\Glimra\\Colors.cat"));
}

TEST_F(CatalogueEditorTest, TheDialogsChangeTheListsTheyBelongTo) {
  TGM2UserCatFm fm;
  // Answers are queued before the click that opens the form, one for each form shown.
  formAnswers.push_back({[](TGM2UserCatAddFm& d) {
    d.SeriesName->setText("Gems");
    d.SeriesType->setCurrentIndex(2);
  }});
  fm.AddSerBtnClick();
  ASSERT_EQ(fm.FSeries->topLevelItemCount(), 2);
  EXPECT_EQ(fm.FSeries->topLevelItem(1)->text(1), "rectangle");
  EXPECT_EQ(SelectedCount(fm.FSeries), 0);

  // Adding a series does not select it, so it has to be chosen before it can be edited.
  fm.FSeries->topLevelItem(1)->setSelected(true);
  formAnswers.push_back({[](TGM2UserCatAddFm& d) { d.SeriesName->setText("Big gems"); }});
  fm.EdtSerBtnClick();
  EXPECT_EQ(fm.FSeries->topLevelItem(1)->text(0), "Big gems");
  EXPECT_EQ(fm.FSeries->topLevelItem(1)->text(1), "square");

  formAnswers.push_back({[](TGM2UserCatAddFm& d) { d.SizeD->SetValue(4.5); }});
  fm.AddSizBtnClick();
  // An empty answer changes no field and accepts the form with the values it came up with.
  formAnswers.push_back({});
  fm.AddColBtnClick();
  formAnswers.push_back({});
  fm.AddColBtnClick();
  EXPECT_EQ(formsShown, (std::vector<std::string>{"SeriesGroupBox", "SeriesGroupBox", "SizeGroupBox", "ColorGroupBox",
                                                  "ColorGroupBox"}));
  ASSERT_EQ(fm.FSizes->topLevelItemCount(), 1);
  EXPECT_EQ(fm.FSizes->topLevelItem(0)->text(0), "New size");
  EXPECT_EQ(fm.FSizes->topLevelItem(0)->text(1), "4.5");
  ASSERT_EQ(fm.FColors->topLevelItemCount(), 2);
  // The second colour replaces the first in the selection instead of joining it.
  EXPECT_TRUE(fm.FColors->topLevelItem(1)->isSelected());
  EXPECT_FALSE(fm.FColors->topLevelItem(0)->isSelected());

  SelectOnly(fm.FSizes, {0});
  formAnswers.push_back({[](TGM2UserCatAddFm& d) {
    d.SizeName->setText("SS40");
    d.SizeD->SetValue(8.6);
  }});
  fm.EdtSizBtnClick();
  EXPECT_EQ(fm.FSizes->topLevelItem(0)->text(0), "SS40");
  EXPECT_EQ(fm.FSizes->topLevelItem(0)->text(1), "8.6");

  SelectOnly(fm.FColors, {1});
  formAnswers.push_back({[](TGM2UserCatAddFm& d) {
    d.ColorName->setText("Ruby");
    // The text is read as blue, green, red, so 0000FF is pure red, as the swatch check below
    // confirms.
    d.ColColorHex->setText("0000FF");
  }});
  fm.EdtColBtnClick();
  EXPECT_EQ(fm.FColors->topLevelItem(1)->text(0), "Ruby");
  EXPECT_EQ(fm.ImageList1[1].toImage().pixelColor(6, 6), QColor(Qt::red));

  // A Cancel changes nothing.
  const std::vector<std::string> before = Files();
  // The name is changed before the Cancel, so the unchanged snapshot shows that the edit was
  // dropped.
  formAnswers.push_back({[](TGM2UserCatAddFm& d) { d.ColorName->setText("Not this"); }, mrCancel});
  fm.EdtColBtnClick();
  EXPECT_EQ(Files(), before);

  fm.FSizes->selectAll();
  fm.FColors->selectAll();
  fm.AddStnBtnClick();
  // One size and two colours give two stones, and their captions use the names as edited above.
  EXPECT_EQ(fm.StoneRowCount(), 2);
  EXPECT_EQ(StoneRows[1].Caption, "Ruby, SS40, Big gems");
}

}  // namespace

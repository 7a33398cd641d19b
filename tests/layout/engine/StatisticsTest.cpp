// Statistics and prices: the rows counted from the selected stone objects, the totals, the window's
// price editor and its Options page.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <cstdlib>
#include <functional>

#include "DocumentFixture.h"
#include "FormatSettings.h"
#include "GM2FSelForm.h"
#include "GM2StatForm.h"
#include "IniFile.h"
#include "MivoNumericEdit.h"

using namespace engine_test;

namespace {

// The colour argument given to StoneOf for the fixture's stone; a later test checks that the
// catalogue calls this colour "Siam".
constexpr int32_t kSiam = 3;
// An ID the tests count on the catalogue not having. It still fits four hexadecimal digits, so a
// name built from it reads as a stone name and gets a row of its own, at price 0.
constexpr int32_t kUnknownID = 0xBEEF;
// A value that binary floating point holds exactly, as it does the double of it, 2.5; that is why
// the tests can compare prices with EXPECT_EQ.
constexpr double kCatalogPrice = 1.25;

// Writes a PNG of the window when MIVO_GRAB_DIR is set; without the variable it does nothing, so
// no test result depends on it.
void SaveGrab(QWidget& w, const std::string& name) {
  if (const char* dir = std::getenv("MIVO_GRAB_DIR")) w.grab().save(QString(dir) + "/" + QString::fromStdString(name) + ".png");
}

// Fills in just the names, since the counting tests vary nothing else. The separate count field
// has to be kept equal to the vector's size by hand.
TShapeData ShapesNamed(const std::vector<std::string>& names) {
  TShapeData shapes;
  for (const std::string& n : names) {
    TOneShapeData s;
    s.Name = n;
    shapes.Shape.push_back(s);
  }
  shapes.count = static_cast<int32_t>(shapes.Shape.size());
  return shapes;
}

// Opens the statistics window through the real command and drives it from a modal hook. One
// catalogue stone is given a known price first, so that the expected totals can be written as
// plain numbers.
class StatisticsTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InitGM2StatForm();
    a = StoneOf(SS10, kSiam);
    // The stone is changed in a local copy, so the new price reaches the catalogue only with the
    // SetStonebyID call below.
    TOneStone s = StonesLib->GetStonebyID(a);
    s.Price = kCatalogPrice;
    StonesLib->SetStonebyID(a, s);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the window's unit goes before the document and
    // catalogue of the base fixture.
    DoneGM2StatForm();
    DocumentTest::TearDown();
  }

  // Runs the statistics command from its entry, with Act handed the window while it is shown; the
  // window is then closed with its OK button. Returns whether the window was shown.
  bool RunStatistics(const std::function<void(TGM2StatFm&)>& Act) {
    // Stays false when the command ends without opening the window, for instance because nothing
    // is selected.
    bool shown = false;
    // The command blocks while its window is open, so the test has to act from inside this hook.
    // Modal windows of another type are passed to the hook that was installed before, which keeps
    // their usual handling.
    ScopedModalHook hook([&](QWidget& w) {
      auto* fm = qobject_cast<TGM2StatFm*>(&w);
      if (!fm) {
        if (hook.Previous()) hook.Previous()(w);
        return;
      }
      shown = true;
      // The global StatFm points at the window as long as it is open and is null again once the
      // command has returned, which is checked after the run.
      EXPECT_EQ(StatFm, fm);
      Act(*fm);
      // Act may have closed the window itself, as the test of the Esc key does; the button is then
      // left alone.
      if (fm->isVisible()) fm->Button1->click();
    });
    RunStoneScan(kScanStatistics);
    EXPECT_EQ(StatFm, nullptr);
    return shown;
  }

  static void SelectRows(TGM2StatFm& fm, std::initializer_list<int> rows) {
    // The Select flag below adds to what is selected, so without this call rows of an earlier call
    // would stay selected.
    fm.ListView1->clearSelection();
    for (int r : rows)
      fm.ListView1->selectionModel()->select(fm.ListModel->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  static QString Cell(TGM2StatFm& fm, int row, int column) {
    return fm.ListModel->index(row, column).data().toString();
  }

  // Fixes the decimal point and the date formats for the length of the test, so texts such as
  // "2.5" do not depend on the locale of the machine.
  plat::ScopedFormats formats{{'.', "dd.MM.yyyy", "HH:mm:ss"}};
  int32_t a = 0;
};

TEST_F(StatisticsTest, StonesAreCountedByCatalogueStoneAndOthersUnderIDZero) {
  // Flags 3 is the form that counts as a catalogue stone here; the cases change the flags or the
  // ID to get the other outcomes.
  const std::string stone = StoneObjectName(a, 3);
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<TListData> rows;
    int32_t total;
  };
  // Rows are expected in ascending order of ID. In the second case three of the seven names count:
  // the unknown ID keeps its own row at price 0, flags 1 goes to the row of ID 0, and the plain
  // stone goes to its catalogue row. "GM-00ZZ03" has the right length but no readable ID, and the
  // name with an added "x" is too long, so both are passed over like "Circle" and the empty name.
  const std::vector<Case> cases = {
      {"two catalogue stones and one with flags 2", {stone, stone, StoneObjectName(a, 2)},
       {{0, 1, 0}, {a, 2, kCatalogPrice}}, 3},
      {"an unknown ID, and names that are no stone names",
       {StoneObjectName(kUnknownID, 3), "Circle", "GM-00ZZ03", stone + "x", StoneObjectName(a, 1), "", stone},
       {{0, 1, 0}, {a, 1, kCatalogPrice}, {kUnknownID, 1, 0}}, 3},
      {"nothing that is a stone", {"Circle", "GM-"}, {}, 0},
      {"nothing at all", {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountStoneStatistics(ShapesNamed(c.names));
    EXPECT_EQ(StatTotal, c.total);
    // ASSERT and not EXPECT, because the loop below indexes StatList by the number of expected
    // rows.
    ASSERT_EQ(StatList.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(StatList[i].ID, c.rows[i].ID) << i;
      EXPECT_EQ(StatList[i].Count, c.rows[i].Count) << i;
      EXPECT_EQ(StatList[i].Price, c.rows[i].Price) << i;
    }
    // StatIDs has one entry for each counted stone, not for each row, and is sorted, so equal IDs
    // stand next to each other.
    EXPECT_TRUE(std::is_sorted(StatIDs.begin(), StatIDs.end()));
    EXPECT_EQ(StatIDs.size(), static_cast<size_t>(c.total));
  }
}

TEST_F(StatisticsTest, RowsWithoutACatalogueStoneShowDashesAndNoSwatch) {
  const TOneColor siam = StonesLib->GetColorByStoneID(a);
  struct Case {
    TListData row;
    // The zero-based row index; the caption shows it plus one, so index 2 gives "3".
    int32_t r;
    // The last value, ImageIndex, is -1 for a row without a swatch. Price and count are still
    // shown in rows whose series, size and colour are dashes.
    TStatRowTexts want;
  } cases[] = {
      {{0, 1, 0}, 0, {"1", "---", "---", "---", "0", "1", -1}},
      {{kUnknownID, 4, 0}, 2, {"3", "---", "---", "---", "0", "4", -1}},
      {{a, 2, 2.5}, 1,
       {"2", StonesLib->GetSeriesByStoneID(a).Name, StonesLib->GetSizeByStoneID(a).Name, siam.Name, "2.5", "2", siam.Index}},
  };
  for (const Case& c : cases) {
    const TStatRowTexts t = StatRowTexts(c.row, c.r);
    EXPECT_EQ(t.Caption, c.want.Caption);
    EXPECT_EQ(t.Series, c.want.Series);
    EXPECT_EQ(t.Size, c.want.Size);
    EXPECT_EQ(t.Color, c.want.Color);
    EXPECT_EQ(t.Price, c.want.Price);
    EXPECT_EQ(t.Count, c.want.Count);
    EXPECT_EQ(t.ImageIndex, c.want.ImageIndex);
  }
  // Guards the constant kSiam: with another colour behind it, the comparisons above would still
  // pass, since they take their texts from the same catalogue entry.
  EXPECT_EQ(siam.Name, "Siam");
}

TEST_F(StatisticsTest, TotalsRaiseTheStoneCostAndAddLabourForEveryStone) {
  // Before the mark-up the stones cost 2 x 1.25 + 4 x 0.5 = 4.5; the row of ID 0 adds nothing to
  // that, but it is one of the 7 stones that labour is charged for.
  const std::vector<TListData> rows = {{0, 1, 0}, {a, 2, 1.25}, {a + 1, 4, 0.5}};
  struct Case {
    // The mark-up is a percentage on the stone cost alone; labour for each stone and the design
    // price are added afterwards. The last case gives 4.5 x 2 = 9, then 9 + 7 x 1 + 2.25 = 18.25.
    double markUp, labor, design, stones, total;
  } cases[] = {
      {0, 0, 0, 4.5, 4.5},
      {20, 0, 0, 5.4, 5.4},
      {-100, 0.5, 0, 0, 3.5},  // no stone cost, but labour for all seven stones, the "---" one too
      {-100, 0.5, 10, 0, 13.5},
      {100, 1, 2.25, 9, 18.25},
  };
  for (const Case& c : cases) {
    const TStatTotals t = StatTotals(rows, 7, c.markUp, c.labor, c.design);
    // 20 percent on 4.5 need not come out as exactly 5.4 in binary, so the comparison allows for
    // rounding.
    EXPECT_DOUBLE_EQ(t.Stones, c.stones) << c.markUp;
    EXPECT_DOUBLE_EQ(t.Total, c.total) << c.markUp;
  }
}

TEST_F(StatisticsTest, TheWindowShowsTheRowsAndAnEditedPriceChangesOnlyThatRowAndTheTotals) {
  PutStone(a, 10, 10);
  PutStone(a, 20, 10);
  // Flags 2 puts this stone in the row of ID 0, although its ID is in the catalogue.
  PutStone(a, 30, 10, 2);
  SelectedRectMM(40, 0, 50, 10);  // no stone: not counted

  const bool shown = RunStatistics([&](TGM2StatFm& fm) {
    EXPECT_EQ(fm.windowTitle(), "Glimra");
    EXPECT_EQ(fm.PageControl1->tabText(0), "Main");
    EXPECT_EQ(fm.PageControl1->tabText(1), "Options");
    EXPECT_EQ(fm.Label1->text(), "Count\nStones cost\nPrice");
    // Three stones, of which two are priced: 2 x 1.25 = 2.5. The last line is the same because no
    // mark-up, labour or design price is set yet.
    EXPECT_EQ(fm.Label2->text(), "3\n2.5\n2.5");
    // A failed ASSERT leaves just this lambda; RunStatistics still closes the window afterwards.
    ASSERT_EQ(fm.ListModel->rowCount(), 2);
    EXPECT_EQ(Cell(fm, 0, 1), "---");
    EXPECT_EQ(Cell(fm, 0, 5), "1");
    EXPECT_EQ(Cell(fm, 1, 3), "Siam");
    EXPECT_EQ(Cell(fm, 1, 4), "1.25");
    EXPECT_EQ(Cell(fm, 1, 5), "2");
    EXPECT_FALSE(fm.ListModel->index(1, 0).data(Qt::DecorationRole).isNull());
    EXPECT_TRUE(fm.ListModel->index(0, 0).data(Qt::DecorationRole).isNull());
    SelectRows(fm, {1});
    SaveGrab(fm, "TGM2StatFm-main");

    // Several rows selected: neither a double click nor Enter opens the editor.
    SelectRows(fm, {0, 1});
    emit fm.ListView1->doubleClicked(fm.ListModel->index(1, 0));
    QTest::keyClick(fm.ListView1, Qt::Key_Return);
    EXPECT_FALSE(fm.Panel1->isVisible());
    // -1 means that no row is being edited.
    EXPECT_EQ(fm.EditedRow(), -1);

    SelectRows(fm, {1});
    QTest::keyClick(fm.ListView1, Qt::Key_Return);
    ASSERT_TRUE(fm.Panel1->isVisible());
    EXPECT_FALSE(fm.PageControl1->isEnabled());
    EXPECT_EQ(fm.LPrice->Value(), kCatalogPrice);
    // The editor shows three decimals where the list shows "1.25"; the value behind both is the
    // same.
    EXPECT_EQ(fm.LPrice->text(), "1.250");
    fm.LPrice->setText("2.5");
    SaveGrab(fm, "TGM2StatFm-price");
    QTest::keyClick(fm.LPrice, Qt::Key_Enter);
    EXPECT_TRUE(fm.isVisible());  // Enter took the price, it did not close the window
    EXPECT_FALSE(fm.Panel1->isVisible());
    EXPECT_TRUE(fm.PageControl1->isEnabled());
    EXPECT_EQ(Cell(fm, 1, 4), "2.5");
    EXPECT_EQ(Cell(fm, 0, 4), "0");
    // The count stays 3 and the two priced stones now cost 2 x 2.5 = 5.
    EXPECT_EQ(fm.Label2->text(), "3\n5\n5");

    // The button does the same.
    emit fm.ListView1->doubleClicked(fm.ListModel->index(1, 0));
    fm.LPrice->setText("3");
    fm.Button3->click();
    EXPECT_EQ(fm.Label2->text(), "3\n6\n6");
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(StonesLib->GetStonebyID(a).Price, kCatalogPrice);  // the catalogue keeps its price

  // Opened again, the row has the catalogue's price.
  RunStatistics([&](TGM2StatFm& fm) { EXPECT_EQ(Cell(fm, 1, 4), "1.25"); });
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(StatisticsTest, TheOptionsSurviveAReopenThroughConfIni) {
  PutStone(a, 10, 10);
  PutStone(a, 30, 10, 2);
  RunStatistics([&](TGM2StatFm& fm) {
    fm.PageControl1->setCurrentWidget(fm.TabSheet2);
    fm.MarkUp->setText("-100");
    fm.LaborPrice->setText("0.5");
    fm.DesignPrice->setText("12.25");
    fm.Button2->click();
    // Two stones are counted. The mark-up of -100 takes the stone cost to 0, which leaves labour
    // for both, 2 x 0.5, plus 12.25 for the design: 13.25.
    EXPECT_EQ(fm.Label2->text(), "2\n0\n13.25");
    SaveGrab(fm, "TGM2StatFm-options");
  });
  plat::IniFile ini(ConfIniPath);
  EXPECT_EQ(ini.ReadString(StatisticsSection, "MarkUp", ""), "-100");
  EXPECT_EQ(ini.ReadString(StatisticsSection, "LaborPrice", ""), "0.5");
  // The default "none" tells a missing key from one stored with an empty value.
  EXPECT_EQ(ini.ReadString(StatisticsSection, "LPrice", "none"), "none");  // the price editor is no option

  RunStatistics([&](TGM2StatFm& fm) {
    EXPECT_EQ(fm.MarkUp->Value(), -100);
    EXPECT_EQ(fm.LaborPrice->Value(), 0.5);
    EXPECT_EQ(fm.DesignPrice->Value(), 12.25);
    // The stored options are already in the totals when the window opens; Button2 is not pressed
    // in this run.
    EXPECT_EQ(fm.Label2->text(), "2\n0\n13.25");
    QTest::keyClick(&fm, Qt::Key_Escape);  // Esc closes the window
    EXPECT_FALSE(fm.isVisible());
  });
}

TEST_F(StatisticsTest, WithoutASelectionNothingOpensAndASelectionWithoutStonesOpensAnEmptyList) {
  // The callback is empty because it must not be reached: the command gives its message and
  // returns without a window.
  EXPECT_FALSE(RunStatistics([](TGM2StatFm&) {}));
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Select objects!"});

  SelectedRectMM(0, 0, 10, 10);
  EXPECT_TRUE(RunStatistics([](TGM2StatFm& fm) {
    EXPECT_EQ(fm.ListModel->rowCount(), 0);
    EXPECT_EQ(fm.Label2->text(), "0\n0\n0");
  }));
  EXPECT_EQ(StatTotal, 0);
  // Still the one message of the first run; a selection without stones is no error.
  EXPECT_EQ(dialogs.Messages().size(), 1u);
}

TEST_F(StatisticsTest, AColourPictureThatCannotBeReadGivesAWhiteSwatch) {
  // A file that exists but holds text where the picture data should be. The length is given
  // explicitly: 4 bytes and 14 characters.
  root.WriteFile("ini/Glimra/img/broken.jpg", std::string("\xFF\xD8\xFF\xE0 not a picture", 18));
  // Three ways to have no picture: a file that cannot be decoded, a name without a file extension,
  // and a file that does not exist.
  for (const char* picture : {"broken.jpg", "JpgImage_999", "missing.jpg"}) {
    TOneColor c;
    // Asked for again on each pass, so the three colours get different IDs, all above those
    // already in the catalogue.
    c.ID = StonesLib->ColorsListMaxID() + 1;
    c.SeriesID = 1;
    c.Name = picture;
    c.JPGName = picture;
    StonesLib->AddColor(c);
  }
  StonesLib->SortCatalog();
  PutStone(a, 10, 10);

  const bool shown = RunStatistics([&](TGM2StatFm& fm) {
    // One swatch for each colour is required before the code below indexes the list and counts
    // back three from its end.
    ASSERT_EQ(fm.ImageList1.size(), static_cast<size_t>(StonesLib->ColorsCount()));
    const QImage siam = fm.ImageList1[static_cast<size_t>(StonesLib->GetColorByStoneID(a).Index)].toImage();
    // The counter-check: a colour whose picture can be read gets a clearly red swatch, so white is
    // not simply what every colour gets.
    EXPECT_GT(siam.pixelColor(8, 8).red(), siam.pixelColor(8, 8).blue() + 40);
    // The three colours added above are looked for at the end of the list, since they have the
    // highest IDs.
    for (size_t i = fm.ImageList1.size() - 3; i < fm.ImageList1.size(); ++i) {
      const QImage swatch = fm.ImageList1[i].toImage();
      EXPECT_EQ(swatch.size(), QSize(16, 16));
      EXPECT_EQ(swatch.pixelColor(8, 8), QColor(Qt::white)) << i;
      EXPECT_EQ(swatch.pixelColor(0, 0), QColor(Qt::black)) << i;  // the outline
    }
  });
  EXPECT_TRUE(shown);
}

}  // namespace

// The Catalog menu's exchange commands of the main window: their file dialogs (filter, folder,
// extension rule), and the window's filters, swatches and rows after an import.
#include <QAction>
#include <QComboBox>
#include <QMenu>

#include <filesystem>
#include <iterator>

#include "GM2Exchange.h"
#include "Paths.h"
#include "WindowsFixture.h"

using namespace windows_test;

namespace {

using ExchangeCommandsTest = WindowsTest;

// A user series "Ab" with one size, one colour and one stone.
std::string UserPackage() {
  // The IDs tie the parts of the package together: the stone points to series 2, colour 7 and size
  // 5, so a change to one of them must be made on both sides.
  TSeriesPackage p;
  p.Series = {2, "Ab", kSeriesStar};
  TOneSize s;
  s.ID = 5, s.SeriesID = 2, s.Name = "S", s.D = 2.5;
  p.Sizes.push_back(s);
  TPackageColor c;
  // Blue is the high byte and red the low one, so 0xFF0000 is pure blue.
  c.Color.ID = 7, c.Color.SeriesID = 2, c.Color.Name = "Blue", c.Color.Color = 0xFF0000;
  p.Colors.push_back(c);
  TOneStone st;
  st.ID = 9, st.ShowInCatalog = true, st.SeriesID = 2, st.ColorsID = 7, st.SizesID = 5, st.Price = 0.35;
  p.Stones.push_back(st);
  return SeriesPackageBytes(p);
}

// The extension is added unless the name already ends in it, in upper or lower case. Another
// extension is kept and followed by the right one: list.txt becomes list.txt.csv.
TEST_F(ExchangeCommandsTest, ExportsTakeTheNameWithTheirExtension) {
  TGM2MainFm& fm = Open();
  for (QAction* a : {fm.Catalog_CSVExport, fm.Catalog_CSVImport, fm.Catalog_SeriesExport, fm.Catalog_SeriesImport})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  const struct {
    QAction* command;
    const char* chosen;
    const char* written;
  } cases[] = {
      {fm.Catalog_CSVExport, "prices", "prices.csv"},
      {fm.Catalog_CSVExport, "upper.CSV", "upper.CSV"},
      {fm.Catalog_CSVExport, "list.txt", "list.txt.csv"},
      {fm.Catalog_SeriesExport, "main", "main.gmc"},
      {fm.Catalog_SeriesExport, "main.GMC", "main.GMC"},
  };
  for (const auto& c : cases) {
    // The answer must be waiting before the command runs, as the dialog takes it while the command
    // is still at work.
    dialogs.AnswerFile(root.Path(c.chosen));
    c.command->trigger();
    EXPECT_TRUE(plat::FileExists(root.Path(c.written))) << c.written;
  }
  EXPECT_EQ(root.ReadFile("prices.csv").substr(0, 7), ";;;;;\r\n");
  // The length is spelled out because the expected text contains zero bytes.
  EXPECT_EQ(root.ReadFile("main.gmc").substr(0, 8), std::string("gmc\x01\x01\0\0\0", 8));
  ASSERT_EQ(dialogs.FileDialogs().size(), 5u);
  const auto& csv = dialogs.FileDialogs()[0];
  EXPECT_TRUE(csv.Save);
  EXPECT_EQ(csv.Title, "Export to CSV");
  EXPECT_EQ(csv.Filter, "CSV (*.csv)");
  EXPECT_EQ(csv.Folder, plat::MapPath("c:\\Mivo"));
  // Dialogs are kept in the order they opened; the three CSV exports come first, so 3 is the first
  // series export.
  EXPECT_EQ(dialogs.FileDialogs()[3].Filter, "Glimra catalog (*.gmc)");

  // A cancelled dialog writes nothing.
  auto entries = [this] {
    const std::filesystem::directory_iterator all(root.Root());
    return std::distance(std::filesystem::begin(all), std::filesystem::end(all));
  };
  const auto before = entries();
  // No answer is waiting now, which counts as cancelling.
  fm.Catalog_SeriesExport->trigger();
  fm.Catalog_CSVExport->trigger();
  EXPECT_EQ(dialogs.FileDialogs().size(), 7u);
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(ExchangeCommandsTest, AnImportShowsTheNewSeriesAtOnce) {
  TGM2MainFm& fm = Open();
  ASSERT_EQ(fm.FSeries->count(), 1);
  root.WriteFile("ab.GMC", UserPackage());
  dialogs.AnswerFile(root.Path("ab.GMC"));
  // Answers the question about the series, and the import goes ahead.
  dialogs.Answer(6);
  fm.Catalog_SeriesImport->trigger();
  ASSERT_EQ(dialogs.FileDialogs().size(), 1u);
  EXPECT_FALSE(dialogs.FileDialogs()[0].Save);
  EXPECT_EQ(dialogs.FileDialogs()[0].Filter, "Glimra catalog (*.gmc)");
  EXPECT_EQ(dialogs.Dialogs().at(0).Text, "Import series: \"Ab\" ?");

  ASSERT_EQ(fm.FSeries->count(), 2);
  EXPECT_EQ(fm.FSeries->itemText(1), "Ab");
  // The swatches were built anew, one for each colour including the imported one.
  EXPECT_EQ(fm.ImageList4.size(), static_cast<size_t>(StonesLib->ColorsCount()));
  fm.FSeries->setCurrentIndex(1);
  ASSERT_EQ(fm.FListModel->ItemCount(), 1);
  EXPECT_EQ(fm.FListRows()[0].Caption, "Blue, S, Ab");
  EXPECT_EQ(fm.FColors->count(), 2);  // "All" and Blue
  SaveGrab(fm, "main-after-series-import");
  SaveGrab(*fm.PopupMenu1, "main-catalog-menu");

  // The price list of the new stone comes back in through the other import.
  const int32_t id = StonesLib->GetStone(StonesLib->StonesCount() - 1).ID;
  // The row starts with the stone's ID, and its fifth field replaces the imported price of 0.35
  // with 4.5.
  root.WriteFile("prices.csv", std::to_string(id) + ";Ab;Blue;S;4.5;\r\n");
  dialogs.AnswerFile(root.Path("prices.csv"));
  fm.Catalog_CSVImport->trigger();
  EXPECT_EQ(StonesLib->GetStonebyID(id).Price, 4.5);
  EXPECT_EQ(dialogs.FileDialogs().back().Filter, "CSV (*.csv)");
  EXPECT_TRUE(dialogs.Messages().empty());
}

}  // namespace

// Price lists: the text the export writes, the rules by which a line gives a price, and the import
// that reads the whole list before it changes and saves the catalogue.
#include <gtest/gtest.h>

#include <filesystem>

#include "ExchangeFixture.h"
#include "Paths.h"

namespace {

using catalogue_test::ExchangeTest;
using catalogue_test::kSampleStones;

// The catalogue is a local one with three parts added by hand, so neither an install root nor the
// module's own catalogue is needed.
TEST(PriceList, TheExportedTextInWindows1252WithTheLocalesSeparator) {
  TGlimraLib lib;
  lib.AddSeries({1, "Circle", kSeriesCircle});
  TOneSize size;
  size.ID = 4, size.SeriesID = 1, size.Name = "4 mm", size.D = 4;
  lib.AddSize(size);
  TOneColor red;
  red.ID = 2, red.SeriesID = 1, red.Name = "Red \xE2\x82\xAC";  // the euro sign is 0x80 in Windows-1252
  lib.AddColor(red);
  TOneStone a;
  a.ID = 17, a.SeriesID = 1, a.ColorsID = 2, a.SizesID = 4, a.Price = 0.35;
  lib.AddStone(a);
  TOneStone b = a;
  b.ID = 18, b.SizesID = 99, b.Price = 12;  // a size the catalogue lacks
  lib.AddStone(b);

  plat::ScopedFormats comma({',', "dd.MM.yyyy", "HH:mm:ss"});
  // A part that cannot be found leaves its field empty but keeps the semicolon, so the price of
  // stone 18 is still the fifth field. Prices are written without padding: 0.35 becomes "0,35" and
  // 12 becomes "12".
  EXPECT_EQ(PriceListBytes(lib),
            ";;;;;\r\nID;Series;Color;Size;Price;\r\n"
            "17;Circle;Red \x80;4 mm;0,35;\r\n"
            "18;Circle;Red \x80;;12;\r\n");
  plat::ScopedFormats point({'.', "dd.MM.yyyy", "HH:mm:ss"});
  // Only the row with a fraction depends on the separator, so it is enough to look for that one.
  EXPECT_NE(PriceListBytes(lib).find("17;Circle;Red \x80;4 mm;0.35;\r\n"), std::string::npos);
}

// The ID is the first field and the price the fifth, counted by bare semicolons, with spaces
// around them ignored. In "17;x;A;B;4;5;" the fifth field is "4", so the price is 4 although the
// exporter meant 5; with "4 mm" in that place the line gives nothing.
TEST(PriceList, WhichLinesGiveAPrice) {
  const struct {
    char separator;
    const char* line;
    // Zero can serve as the mark for "nothing" because a line whose ID is 0 gives no price either,
    // as one of the cases below shows.
    int32_t id;  // 0: the line gives nothing
    double price;
  } cases[] = {
      {',', "17;x;y;z;0,35;", 17, 0.35},
      {',', "17;x;y;z;0;", 17, 0},
      {',', "17;x;y;z;3", 17, 3},  // no final semicolon
      {',', " 17 ;x;y;z; 2,5 ;more;", 17, 2.5},
      {',', "17;x;y;z;1E3;", 17, 1000},
      {',', "17;x;y;z;2.5;", 0, 0},  // the other separator
      {'.', "17;x;y;z;2.5;", 17, 2.5},
      {'.', "17;x;y;z;2,5;", 0, 0},
      {',', "17;x;y;z;-1;", 0, 0},
      {',', "17;x;y;3;", 0, 0},  // one field short: the price text is empty
      {',', "17;x;y;z;;", 0, 0},
      {',', "17;x;y;z;\"3\";", 0, 0},  // quotes mean nothing
      {',', "17;\"a;b\";y;z;4;", 0, 0},  // the quoted semicolon counts: "z" is read as the price
      {',', "17;x;A;B;4 mm;5;", 0, 0},  // a colour named A;B moves the size into the price field
      {',', "17;x;A;B;4;5;", 17, 4},
      {',', "17;x;y;z;1E400;", 0, 0},  // no double
      {',', "17;x;y;z;1E300;", 0, 0},  // no price the catalogue file can hold
      {',', "17;x;y;z;NAN;", 0, 0},
      {',', ";;;;;", 0, 0},
      {',', "ID;Series;Color;Size;Price;", 0, 0},
      {',', "0;x;y;z;1;", 0, 0},
      {',', "-3;x;y;z;1;", 0, 0},
      {',', "$11;x;y;z;1;", 0, 0},  // decimal only
      {',', "99999999999;x;y;z;1;", 0, 0},
      {',', "17", 0, 0},
      {',', "", 0, 0},
  };
  for (const auto& c : cases) {
    // The separator must be in force before the line is parsed: "2.5" is a price under the point
    // and nothing under the comma.
    plat::ScopedFormats formats({c.separator, "dd.MM.yyyy", "HH:mm:ss"});
    const std::vector<TPriceEntry> prices = ParsePriceList(c.line);
    if (c.id == 0) {
      EXPECT_TRUE(prices.empty()) << c.line;
      continue;
    }
    // Stops the test here when the list is empty, since the next lines read its first entry.
    ASSERT_EQ(prices.size(), 1u) << c.line;
    EXPECT_EQ(prices[0].StoneID, c.id) << c.line;
    EXPECT_EQ(prices[0].Price, c.price) << c.line;
  }
}

// One text mixes the line ends LF, CR LF and a lone CR, a blank line, a leading UTF-8 byte order
// mark and a last line with no end at all.
TEST(PriceList, LineEndsMarksAndLongLines) {
  plat::ScopedFormats formats({',', "dd.MM.yyyy", "HH:mm:ss"});
  const std::string longName(1 << 20, 'n');
  // The literal is split after the byte order mark because a hex escape takes in every hex digit
  // that follows, and the "1" of the first ID would become part of it.
  const std::string text = "\xEF\xBB\xBF" "1;a;b;c;1;\n2;a;b;c;2;\r\n\r\n3;a;b;c;3;\r4;" + longName + ";b;c;4;\n5;a;b;c;5";
  std::vector<int32_t> ids;
  std::vector<double> prices;
  for (const TPriceEntry& e : ParsePriceList(text)) {
    ids.push_back(e.StoneID);
    prices.push_back(e.Price);
  }
  // Price n belongs to ID n, so these two lists also show that no line was merged with its
  // neighbour and that the blank one gave no entry.
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(prices, (std::vector<double>{1, 2, 3, 4, 5}));
}

using PriceExchange = ExchangeTest;

TEST_F(PriceExchange, ExportAndImportLeaveEveryPriceAsItWas) {
  const double prices[] = {0.1, 0.35, 12.5, 1234567.89, 0.001, 0};
  for (int i = 0; i < kSampleStones; ++i) {
    TOneStone s = StonesLib->GetStone(i);
    // The six prices repeat over the 84 stones, 14 times each; stone i has price i % 6, and the
    // checks below rely on that.
    s.Price = prices[i % 6];
    StonesLib->SetStone(i, s);
  }
  ASSERT_TRUE(ExportPriceCsv(root.Path("prices.csv")));
  for (int i = 0; i < kSampleStones; ++i) {
    TOneStone s = StonesLib->GetStone(i);
    // 7 is none of the six prices, so a stone the import passed over would show up.
    s.Price = 7;
    StonesLib->SetStone(i, s);
  }
  ASSERT_TRUE(ImportPriceCsv(root.Path("prices.csv")));
  // The comparison is exact: the written text must carry enough digits to give back the same
  // double, for 1234567.89 as well as 0.001.
  for (int i = 0; i < kSampleStones; ++i) EXPECT_EQ(StonesLib->GetStone(i).Price, prices[i % 6]) << i;
  EXPECT_TRUE(dialogs.Messages().empty());
  // Saved once, in whole hundredths as the stone file stores prices.
  EXPECT_EQ(Reloaded()->GetStone(2).Price, 12.5);
  // Stone 4 was given 0.001, a tenth of a hundredth, which is stored as 0, while the catalogue in
  // memory still holds the full value.
  EXPECT_EQ(Reloaded()->GetStone(4).Price, 0);
}

TEST_F(PriceExchange, AnImportSetsOnlyThePricesOfKnownStones) {
  const TOneStone before = StonesLib->GetStonebyID(3);
  // Besides the two heading lines there is a known stone with other texts, an ID the catalogue
  // lacks and a negative price. Lines that give nothing do not make the import fail.
  root.WriteFile("list.csv",
                 ";;;;;\r\nID;Series;Color;Size;Price;\r\n"
                 "3;renamed;renamed;renamed;4,5;\r\n"
                 "5000;x;y;z;9;\r\n"
                 "4;x;y;z;-1;\r\n");
  ASSERT_TRUE(ImportPriceCsv(root.Path("list.csv")));
  const TOneStone after = StonesLib->GetStonebyID(3);
  EXPECT_EQ(after.Price, 4.5);
  EXPECT_EQ(after.Name, before.Name);
  EXPECT_EQ(after.Memo, before.Memo);
  EXPECT_EQ(after.ShowInCatalog, before.ShowInCatalog);
  // Stone 4 keeps its 0 because a negative price is no price, and the unchanged count below shows
  // that ID 5000 was not added.
  EXPECT_EQ(StonesLib->GetStonebyID(4).Price, 0);
  EXPECT_EQ(StonesLib->StonesCount(), kSampleStones);
  EXPECT_EQ(Reloaded()->GetStonebyID(3).Price, 4.5);
}

TEST_F(PriceExchange, AListThatCannotBeReadChangesNothingAndSaysSo) {
  std::filesystem::create_directories(root.Path("folder.csv"));
  EXPECT_FALSE(ImportPriceCsv(root.Path("folder.csv")));
  EXPECT_FALSE(ImportPriceCsv(root.Path("missing.csv")));
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>(2, "ERROR loading catalog"));
  // The fixture's setup saves nothing, so the stone file can only exist if a failed import had
  // saved the catalogue.
  EXPECT_FALSE(plat::PathExists("c:\\Mivo\\ini\\Glimra\\Stones.cat"));
}

TEST_F(PriceExchange, AnExportThatFailsSaysSoAndLeavesNoFile) {
  // A folder that already has the target's name cannot be replaced by a file, which makes the
  // export fail at its destination.
  std::filesystem::create_directories(root.Path("taken.csv"));
  EXPECT_FALSE(ExportPriceCsv(root.Path("taken.csv")));
  EXPECT_FALSE(ExportPriceCsv(root.Path("no/folder/prices.csv")));
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>(2, "ERROR saving catalog"));
  EXPECT_TRUE(std::filesystem::is_empty(root.Path("taken.csv")));
  // The search runs over the full path, so the test also needs an install root whose own path is
  // free of ".tmp".
  for (const auto& e : std::filesystem::directory_iterator(root.Root()))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(PriceExchange, AListTravelsToAnotherInstallation) {
  TOneStone s = StonesLib->GetStonebyID(10);
  s.Price = 2.75;
  StonesLib->SetStonebyID(10, s);
  ASSERT_TRUE(ExportPriceCsv(root.Path("prices.csv")));
  const std::string list = root.ReadFile("prices.csv");
  // The first catalogue has to go before the second root is set up and loaded. TearDown later
  // releases the one made by the second InitStonesLib.
  ReleaseStonesLib();

  testing_support::TempInstallRoot other;
  other.WriteFile("lib/GM.dll", catalogue_test::SampleLibraryBytes());
  other.WriteFile("prices.csv", list);
  InitStonesLib();
  ASSERT_TRUE(ImportPriceCsv(other.Path("prices.csv")));
  EXPECT_EQ(Reloaded()->GetStonebyID(10).Price, 2.75);
  // Stone 11 was not changed in the first installation, so its exported price is 0 here too.
  EXPECT_EQ(Reloaded()->GetStonebyID(11).Price, 0);
}

// The extension is added, not exchanged, unless the last one of the file name already matches in
// either case. A match in a folder name does not count: "/x.csv/a" becomes "/x.csv/a.csv".
TEST(ExchangeFiles, TheExportDialogsExtensionRule) {
  const struct {
    const char* chosen;
    const char* ext;
    const char* used;
  } cases[] = {
      {"a.csv", ".csv", "a.csv"},          {"a.CSV", ".csv", "a.CSV"},
      {"a.txt", ".csv", "a.txt.csv"},      {"a", ".csv", "a.csv"},
      {"/x.csv/a", ".csv", "/x.csv/a.csv"}, {"series.GMC", ".gmc", "series.GMC"},
      {"series.gmc.bak", ".gmc", "series.gmc.bak.gmc"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithExtension(c.chosen, c.ext), c.used);
}

}  // namespace

// The four catalogue files byte for byte: what a catalogue writes, and what reading those bytes
// gives back, including rounding, flags, long texts and damaged files.
#include <gtest/gtest.h>

#include <string>

#include "GM2LibClass.h"
#include "TestSupport.h"

namespace {

using testing_support::HexBytes;
using testing_support::ToHex;

// The main series (ID 1) with one size, one colour and one stone of its own, then user series 2.
void FillCatalogue(TGlimraLib& lib) {
  lib.AddSeries({1, "Main", kSeriesCircle});
  lib.AddSeries({2, "Star \xC3\xA9", kSeriesStar});  // é is E9 in the file
  TOneSize main;
  main.ID = 1, main.SeriesID = 1, main.Name = "SS6", main.D = 2;
  lib.AddSize(main);
  TOneSize user;
  user.ID = 8, user.SeriesID = 2, user.Name = "2.5", user.D = 2.5;
  lib.AddSize(user);
  TOneColor mainColor;
  mainColor.ID = 1, mainColor.SeriesID = 1, mainColor.Name = "Crystal";
  lib.AddColor(mainColor);
  TOneColor blue;
  blue.ID = 13, blue.SeriesID = 2, blue.Name = "Blau", blue.Color = 0xFF0000, blue.JPGName = "\\B.jpg";
  blue.UseToGetColor = true;
  lib.AddColor(blue);
  TOneStone a;
  a.ID = 1, a.ShowInCatalog = true, a.SeriesID = 1, a.ColorsID = 1, a.SizesID = 1, a.Price = 0.125;
  a.ShowInFavorite = true;  // never stored
  lib.AddStone(a);
  TOneStone b;
  b.ID = 2, b.SeriesID = 2, b.ColorsID = 13, b.SizesID = 8, b.Price = 12.5, b.Memo = "x";
  lib.AddStone(b);
}

TEST(CatalogueFiles, WritesTheLayoutsByteForByte) {
  TGlimraLib lib;
  FillCatalogue(lib);
  const struct {
    TCatalogFile file;
    const char* hex;
  } cases[] = {
      {TCatalogFile::Series,
       "01 02000000 01000000"
       "  02000000 06000000 53746172 20E9 01000000"},
      {TCatalogFile::Sizes,
       "01 08000000 01000000"
       "  08000000 02000000 03000000 322E35 C4090000"},
      {TCatalogFile::Colors,
       "01 0D000000 01000000"
       "  0D000000 02000000 04000000 426C6175 0000FF00 06000000 5C422E6A7067 01"},
      {TCatalogFile::Stones,
       "01 02000000"
       "  01000000 01 01000000 01000000 01000000 0C000000 00000000"
       "  02000000 00 02000000 0D000000 08000000 E2040000 01000000 78"},
  };
  for (const auto& c : cases) {
    const std::string bytes = lib.CatalogBytes(c.file);
    EXPECT_EQ(ToHex(bytes), ToHex(HexBytes(c.hex))) << static_cast<int>(c.file);

    // Read back after the main series, as a load does.
    TGlimraLib back;
    back.AddSeries({1, "Main", kSeriesCircle});
    ASSERT_TRUE(back.ReadCatalogBytes(c.file, bytes));
    EXPECT_EQ(ToHex(back.CatalogBytes(c.file)), ToHex(bytes)) << static_cast<int>(c.file);
  }
}

TEST(CatalogueFiles, ReadsRecordsBack) {
  TGlimraLib lib;
  FillCatalogue(lib);
  TGlimraLib back;
  back.AddSeries({1, "Main", kSeriesCircle});
  for (TCatalogFile f : kCatalogFiles) ASSERT_TRUE(back.ReadCatalogBytes(f, lib.CatalogBytes(f)));
  EXPECT_EQ(back.GetSeries(1).Name, "Star \xC3\xA9");
  EXPECT_EQ(back.GetSeries(1).Type_, kSeriesStar);
  EXPECT_EQ(back.GetSize(0).D, 2.5);
  EXPECT_EQ(back.GetColor(0).JPGName, "\\B.jpg");
  EXPECT_TRUE(back.GetColor(0).UseToGetColor);
  EXPECT_EQ(back.GetColor(0).Color, 0xFF0000);
  EXPECT_EQ(back.GetStone(0).Price, 0.12);
  EXPECT_FALSE(back.GetStone(0).ShowInFavorite);
  EXPECT_FALSE(back.GetStone(1).ShowInCatalog);
  EXPECT_EQ(back.GetStone(1).Memo, "x");
  EXPECT_EQ(back.SeriesListMaxID(), 2);
  EXPECT_EQ(back.SizesListMaxID(), 8);
  EXPECT_EQ(back.ColorsListMaxID(), 13);
  EXPECT_EQ(back.StonesListMaxID(), 2);
}

TEST(CatalogueFiles, EmptyAndMainOnlyCatalogues) {
  TGlimraLib empty;
  EXPECT_EQ(ToHex(empty.CatalogBytes(TCatalogFile::Series)), "01 00 00 00 00 ff ff ff ff");
  EXPECT_EQ(ToHex(empty.CatalogBytes(TCatalogFile::Stones)), "01 00 00 00 00");
  TGlimraLib main;
  main.AddSeries({1, "Main", kSeriesCircle});
  EXPECT_EQ(ToHex(main.CatalogBytes(TCatalogFile::Series)), "01 01 00 00 00 00 00 00 00");
  // -1 records read as none.
  TGlimraLib back;
  EXPECT_TRUE(back.ReadCatalogBytes(TCatalogFile::Series, empty.CatalogBytes(TCatalogFile::Series)));
  EXPECT_EQ(back.SeriesCount(), 0);
}

TEST(CatalogueFiles, RoundingOfDiametersAndPrices) {
  const struct {
    double value;
    int64_t stored;
  } diameters[] = {{2.5, 2500}, {1.234, 1234}, {1.0625, 1062}, {1.1875, 1188}, {0.0004, 0}, {-1.0625, -1062}},
    prices[] = {{0.125, 12}, {0.135, 14}, {1.015, 102}, {2.675, 268}, {0.001, 0}, {19.99, 1999}, {-0.125, -12}};
  for (const auto& d : diameters) EXPECT_EQ(DiameterToThousandths(d.value), d.stored) << d.value;
  for (const auto& p : prices) EXPECT_EQ(PriceToHundredths(p.value), p.stored) << p.value;
}

TEST(CatalogueFiles, FlagsAndLongTexts) {
  // A flag byte of 2 is false; a text count of 300 keeps 255 characters and reads on after all 300.
  std::string colors = HexBytes("01 05000000 02000000"
                                "  05000000 02000000 01000000 41 FFFFFF00 00000000 02"
                                "  06000000 02000000 2C010000");
  colors += std::string(300, 'n') + HexBytes("01020300 00000000 01");
  TGlimraLib lib;
  ASSERT_TRUE(lib.ReadCatalogBytes(TCatalogFile::Colors, colors));
  ASSERT_EQ(lib.ColorsCount(), 2);
  EXPECT_FALSE(lib.GetColor(0).UseToGetColor);
  EXPECT_EQ(lib.GetColor(1).Name, std::string(255, 'n'));
  EXPECT_EQ(lib.GetColor(1).Color, 0x030201);
  EXPECT_TRUE(lib.GetColor(1).UseToGetColor);

  // Texts are Windows-1252 in the file, with every byte kept.
  std::string series = HexBytes("01 03000000 01000000 03000000 04000000 80819FFF 00000000");
  TGlimraLib ansi;
  ASSERT_TRUE(ansi.ReadCatalogBytes(TCatalogFile::Series, series));
  EXPECT_EQ(ansi.GetSeries(0).Name, "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xBF");
  TGlimraLib withMain;
  withMain.AddSeries({1, "Main", 0});
  withMain.AddSeries(ansi.GetSeries(0));
  EXPECT_EQ(ToHex(withMain.CatalogBytes(TCatalogFile::Series)), ToHex(series));

  // Longer texts in the catalogue are written cut to 255.
  withMain.SetSeries(1, {3, std::string(400, 'a'), 0});
  EXPECT_EQ(withMain.CatalogBytes(TCatalogFile::Series).size(), 9u + 4 + 4 + 255 + 4);
}

// Reading stops at damage; the records before it stay.
TEST(CatalogueFiles, DamagedFilesKeepWhatWasRead) {
  TGlimraLib lib;
  FillCatalogue(lib);
  const std::string stones = lib.CatalogBytes(TCatalogFile::Stones);
  std::string negativeText = stones;
  negativeText[5 + 21] = '\xFF';  // the first memo's count becomes negative
  negativeText[5 + 22] = negativeText[5 + 23] = negativeText[5 + 24] = '\xFF';
  const struct {
    const char* name;
    std::string bytes;
    int32_t kept;
  } cases[] = {
      {"nothing", "", 0},
      {"version only", "\x01", 0},
      {"cut in the count", stones.substr(0, 3), 0},
      {"cut in the second record", stones.substr(0, stones.size() - 3), 1},
      {"count larger than the records", stones.substr(0, 1) + HexBytes("FFFFFF7F") + stones.substr(5), 2},
      {"negative text length", negativeText, 0},
  };
  for (const auto& c : cases) {
    TGlimraLib back;
    EXPECT_FALSE(back.ReadCatalogBytes(TCatalogFile::Stones, c.bytes)) << c.name;
    EXPECT_EQ(back.StonesCount(), c.kept) << c.name;
  }
  // Only Series, Sizes and Colors have a stored maximum: a file cut after it still sets it.
  TGlimraLib sizes;
  EXPECT_FALSE(sizes.ReadCatalogBytes(TCatalogFile::Sizes, HexBytes("01 28000000 05")));
  EXPECT_EQ(sizes.SizesListMaxID(), 40);
}

TEST(CatalogueFiles, StoredMaximaAreCheckedAndOnlyRaise) {
  const struct {
    const char* hex;
    int32_t max;
  } cases[] = {
      {"01 28000000 00000000", 40},  // above the 12 already there
      {"01 05000000 00000000", 12},  // below: kept at 12
      {"01 FFFFFFFF 00000000", 12},  // negative
      {"01 FFFFFF7F 00000000", 12},  // absurd: would make the next ID overflow and the map huge
  };
  for (const auto& c : cases) {
    TGlimraLib lib;
    TOneSize s;
    s.ID = 12;
    lib.AddSize(s);
    EXPECT_TRUE(lib.ReadCatalogBytes(TCatalogFile::Sizes, HexBytes(c.hex)));
    EXPECT_EQ(lib.SizesListMaxID(), c.max) << c.hex;
  }
}

}  // namespace

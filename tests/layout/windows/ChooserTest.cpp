/*
 * Checks the chooser half of the main window against the sample catalogue. A filter of series,
 * size and colour positions becomes a list of rows, each row carries its stone's ID as text, and
 * CollectStones turns such IDs into the global FilterStones that the tools read. The favourites
 * tests follow the ShowInFavorite flag from the catalogue to a binary file and back, and the
 * swatch test compares the small colour pictures with the catalogue's colours. StonesLib,
 * FilterStones and PreviewOn are shared globals, so a test sets what it depends on before the call
 * it checks.
 */
#include <QColor>

#include <set>

#include "ColorPictures.h"
#include "Paths.h"
#include "PeFile.h"
#include "WindowsFixture.h"

using namespace windows_test;

namespace {

// These values serve both as catalogue IDs and as positions in the filter lists. That works
// because "All" takes position 0 and the sample IDs follow the list order: SS12 is 4, and sizes[4]
// is the SS12 entry.
enum : int32_t { SS6 = 1, SS12 = 4, SS30 = 7 };
enum : int32_t { Crystal = 1, LightSiam = 2, Sapphire = 7 };

using ChooserTest = WindowsTest;

std::string Id(int32_t id) { return std::to_string(id); }

TEST_F(ChooserTest, FiltersListTheEntriesOfTheChosenSeries) {
  const TFilterItems series = SeriesFilterItems();
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(series[0].Text, "Hotfix Round");

  const TFilterItems sizes = SizeFilterItems(0);
  // "All" plus seven sizes; the colour list below is "All" plus twelve colours.
  ASSERT_EQ(sizes.size(), 8u);
  EXPECT_EQ(sizes[0].Text, "All");
  EXPECT_EQ(sizes[1].Text, "SS6 , 2");
  EXPECT_EQ(sizes[4].Text, "SS12 , 3.1");

  const TFilterItems colors = ColorFilterItems(0);
  ASSERT_EQ(colors.size(), 13u);
  EXPECT_EQ(colors[0].Text, "All");
  EXPECT_EQ(colors[0].Color, 0);
  EXPECT_EQ(colors[2].Text, "Light Siam");
  // Red sits in the low byte: 0xD8 is 216 of red, with 0x30, or 48, each of green and blue.
  EXPECT_EQ(colors[2].Color, 0x3030D8);

  // No series chosen (an empty catalogue): only "All".
  EXPECT_EQ(SizeFilterItems(-1).size(), 1u);
  // Series positions count from 0 and the sample has one series, so 1 is past the end.
  EXPECT_EQ(ColorFilterItems(1).size(), 1u);
  EXPECT_EQ(FilterItemPosition(sizes, "SS12 , 3.1", 0), 4);
  // A text that is not in the list falls back to position 0, the "All" entry.
  EXPECT_EQ(FilterItemPosition(sizes, "SS99 , 9", 0), 0);
}

// The sample has one stone for each pair of 7 sizes and 12 colours, 84 in all. Fixing the size
// leaves 12 rows, fixing the colour leaves 7, and fixing both leaves 1.
TEST_F(ChooserTest, StoneRowsFollowTheFilter) {
  struct Case {
    TStoneFilter filter;
    size_t rows;
    int32_t size;   // every row has this size (0: any)
    int32_t color;  // and this colour (0: any)
  } cases[] = {
      {{0, 0, 0}, 84, 0, 0},
      {{0, SS12, 0}, 12, SS12, 0},
      {{0, 0, LightSiam}, 7, 0, LightSiam},  // a colour with size "All": every size of it
      {{0, SS12, LightSiam}, 1, SS12, LightSiam},
      {{-1, 0, 0}, 0, 0, 0},
      {{0, 99, 0}, 84, 0, 0},  // a position past the sizes sets no condition
  };
  for (const Case& c : cases) {
    const TLIRows rows = BuildStoneRows(c.filter);
    ASSERT_EQ(rows.size(), c.rows) << c.filter.Series << "/" << c.filter.Size << "/" << c.filter.Color;
    for (const TLI& row : rows) {
      // SubItem2 is the row's link to its stone, so the other columns are checked against the
      // stone it leads to.
      const TOneStone s = StonesLib->GetStonebyID(std::stoi(row.SubItem2));
      EXPECT_EQ(row.Caption, s.Name);
      // The picture number is the colour's Index, a separate field from its ID.
      EXPECT_EQ(row.ImageIndex, StonesLib->GetColorByID(s.ColorsID).Index);
      EXPECT_EQ(row.SubItem1, plat::FloatToStr(StonesLib->GetSizeByStoneID(s.ID).D));
      if (c.size) {
        EXPECT_EQ(s.SizesID, c.size);
      }
      if (c.color) {
        EXPECT_EQ(s.ColorsID, c.color);
      }
    }
  }
  const TLIRows one = BuildStoneRows({0, SS12, LightSiam});
  EXPECT_EQ(one[0].SubItem2, Id(StoneOf(SS12, LightSiam)));
  EXPECT_EQ(one[0].SubItem1, "3.1");
}

TEST_F(ChooserTest, AFavouriteHiddenFromTheCatalogueIsListedOnlyAmongFavourites) {
  const int32_t id = StoneOf(SS6, Sapphire);
  // The stone is a local copy; its flags reach the catalogue only through SetStonebyID.
  TOneStone s = StonesLib->GetStonebyID(id);
  s.ShowInCatalog = false;
  s.ShowInFavorite = true;
  StonesLib->SetStonebyID(id, s);

  for (const TLI& row : BuildStoneRows({0, 0, 0})) EXPECT_NE(row.SubItem2, Id(id));
  const TLIRows favourites = BuildFavoriteRowList();
  ASSERT_EQ(favourites.size(), 1u);
  EXPECT_EQ(favourites[0].SubItem2, Id(id));
}

TEST_F(ChooserTest, CollectSortsByDiameterCopiesTheOptionsAndClearsPreview) {
  const int32_t big = StoneOf(SS30, Crystal), small = StoneOf(SS6, LightSiam), mid = StoneOf(SS12, Sapphire);
  for (int32_t order = 0; order <= 3; ++order) {
    // Set before every round, so that the check for false below proves that CollectStones cleared
    // it.
    PreviewOn = true;
    FilterStones.MatchColor = true;
    TChooserOptions o;
    o.Order = order;
    o.DrawStones = true;
    o.Rotate90 = order % 2 == 0;
    o.FixIntersections = true;
    o.Tangent = order == 3;
    o.RandomAngle = order == 1;
    // The IDs go in as big, small, mid, so the ascending result cannot come from the order given.
    // The last argument turns the sorting on.
    CollectStones(o, {Id(big), Id(small), Id(mid)}, true);

    EXPECT_FALSE(PreviewOn);
    EXPECT_EQ(FilterStones.Order, order);
    EXPECT_TRUE(FilterStones.DrawStones);
    EXPECT_EQ(FilterStones.Rotate90, o.Rotate90);
    EXPECT_EQ(FilterStones.Tangent, o.Tangent);
    EXPECT_EQ(FilterStones.RandomAngle, o.RandomAngle);
    EXPECT_TRUE(FilterStones.MatchColor);  // no control feeds it
    ASSERT_EQ(FilterStones.Count, 3);
    EXPECT_EQ(FilterStones.Stone[0].ID, small);
    EXPECT_EQ(FilterStones.Stone[1].ID, mid);
    EXPECT_EQ(FilterStones.Stone[2].ID, big);
    EXPECT_DOUBLE_EQ(FilterStones.Stone[1].D, 3.1);
    // The radius is half the diameter: 3.1 / 2 = 1.55.
    EXPECT_DOUBLE_EQ(FilterStones.Stone[1].R, 1.55);
    EXPECT_EQ(FilterStones.Stone[0].Color, 0x3030D8);
  }

  // Unsorted, equal diameters, nothing selected, and rows that are not stones.
  CollectStones({}, {Id(big), Id(small)}, false);
  EXPECT_EQ(FilterStones.Stone[0].ID, big);
  const int32_t a = StoneOf(SS12, Crystal), b = StoneOf(SS12, LightSiam);
  CollectStones({}, {Id(b), Id(a)}, true);
  // Equal diameters keep the order they were given in: b stays ahead of a.
  EXPECT_EQ(FilterStones.Stone[0].ID, b);
  CollectStones({}, {}, true);
  EXPECT_EQ(FilterStones.Count, 0);
  EXPECT_TRUE(FilterStones.Stone.empty());
  // Rows whose stone is gone count, with the ID 0 and no diameter (so they sort first); the tools
  // skip them.
  CollectStones({}, {Id(big), "x", "99999"}, true);
  EXPECT_EQ(FilterStones.Count, 3);
  ASSERT_EQ(FilterStones.Stone.size(), 3u);
  EXPECT_EQ(FilterStones.Stone[0].ID, 0);
  EXPECT_EQ(FilterStones.Stone[0].D, 0);
  EXPECT_EQ(FilterStones.Stone[1].ID, 0);
  EXPECT_EQ(FilterStones.Stone[2].ID, big);
  SetFavorites(FilterStones, true);  // passes over the gone ones
  // Of the three collected entries just one has a stone in the catalogue, so one favourite is
  // listed.
  EXPECT_EQ(BuildFavoriteRowList().size(), 1u);
  // Drops the two entries with ID 0 and brings Count down from 3 to 1 along with the list.
  SkipGoneStones(FilterStones);
  EXPECT_EQ(FilterStones.Count, 1);
  EXPECT_EQ(FilterStones.Stone[0].ID, big);
}

TEST_F(ChooserTest, RandomOrderShufflesAllButTheLargestStone) {
  TChooserOptions random;
  random.Order = kOrderRandom;
  const int32_t s6 = StoneOf(SS6, Crystal), s12 = StoneOf(SS12, Crystal), s30 = StoneOf(SS30, Crystal);

  CollectStones(random, {Id(s12), Id(s6)}, true);
  // The random order is not stored as such: the tools see kOrderSmallBigSmall, and the randomness
  // lies in how the stones are arranged.
  EXPECT_EQ(FilterStones.Order, kOrderSmallBigSmall);
  EXPECT_EQ(FilterStones.Stone[0].ID, s6);  // two stones: no shuffle

  // Three stones: the draws fall in 0 .. 0, so the first two always trade places.
  CollectStones(random, {Id(s30), Id(s12), Id(s6)}, true);
  ASSERT_EQ(FilterStones.Count, 3);
  EXPECT_EQ(FilterStones.Stone[0].ID, s12);
  EXPECT_EQ(FilterStones.Stone[1].ID, s6);
  EXPECT_EQ(FilterStones.Stone[2].ID, s30);

  const int32_t s16 = StoneOf(5, Crystal);
  std::set<std::vector<int32_t>> orders;
  // With four stones the first three can move while the largest stays last. Fixed seeds make the
  // run repeatable, and more than one distinct arrangement over 40 seeds shows that the draws have
  // an effect.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    plat::Rng().SetSeed(seed);
    CollectStones(random, {Id(s30), Id(s16), Id(s12), Id(s6)}, true);
    ASSERT_EQ(FilterStones.Count, 4);
    EXPECT_EQ(FilterStones.Order, kOrderSmallBigSmall);
    EXPECT_EQ(FilterStones.Stone[3].ID, s30);
    orders.insert({FilterStones.Stone[0].ID, FilterStones.Stone[1].ID, FilterStones.Stone[2].ID});
  }
  EXPECT_GT(orders.size(), 1u);
}

using FavoritesTest = WindowsTest;

// Four bytes for each ID, lowest first: 9999 is 0x270F and gives 0F 27 00 00, and -1 gives four FF
// bytes. The cast to unsigned makes the shift work on the plain bit pattern of a negative ID.
std::string Int32Bytes(std::initializer_list<int32_t> ids) {
  std::string bytes;
  for (int32_t id : ids)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xFF));
  return bytes;
}

bool IsFavorite(int32_t id) { return StonesLib->GetStonebyID(id).ShowInFavorite; }

TEST_F(FavoritesTest, SavedInCatalogueOrderAndLoadedBack) {
  const int32_t a = StoneOf(SS30, Sapphire), b = StoneOf(SS6, Crystal), c = StoneOf(SS12, LightSiam);
  for (int32_t id : {a, b, c}) {
    TOneStone s = StonesLib->GetStonebyID(id);
    s.ShowInFavorite = true;
    StonesLib->SetStonebyID(id, s);
  }
  // Writing this file brings the settings folder into being, so the save has somewhere to go.
  root.WriteFile("ini/Glimra/.keep", "");
  SaveFavorites();
  std::vector<int32_t> sorted{a, b, c};
  std::sort(sorted.begin(), sorted.end());  // the sample catalogue lists stones by ID
  EXPECT_EQ(root.ReadFile("ini/Glimra/Favorite.cat"), Int32Bytes({sorted[0], sorted[1], sorted[2]}));

  // A fresh catalogue drops the flags held in memory, so those seen after LoadFavorites must come
  // from the file.
  ReleaseStonesLib();
  InitStonesLib();
  EXPECT_FALSE(IsFavorite(a));
  LoadFavorites();
  for (int32_t id : {a, b, c}) EXPECT_TRUE(IsFavorite(id));
  EXPECT_EQ(BuildFavoriteRowList().size(), 3u);
}

TEST_F(FavoritesTest, AnUnknownIdIsSkippedAndATrailingPartIgnored) {
  const int32_t a = StoneOf(SS6, Crystal), b = StoneOf(SS30, Sapphire);
  // The length 2 is given because the text holds a zero byte, which would otherwise end it. Two
  // bytes are less than one ID, so they form the ignored tail.
  root.WriteFile("ini/Glimra/Favorite.cat", Int32Bytes({a, 9999, -1, b}) + std::string("\x05\x00", 2));
  EXPECT_EQ(ParseFavoriteBytes(Int32Bytes({a, b}) + "zz"), (std::vector<int32_t>{a, b}));
  LoadFavorites();
  EXPECT_TRUE(IsFavorite(a));
  EXPECT_TRUE(IsFavorite(b));  // read on past the unknown IDs
  EXPECT_EQ(BuildFavoriteRowList().size(), 2u);
}

TEST_F(FavoritesTest, AMissingOrUnwritableFileChangesNothing) {
  LoadFavorites();
  EXPECT_TRUE(BuildFavoriteRowList().empty());
  // A folder where the file should be: the save fails quietly.
  root.WriteFile("ini/Glimra/Favorite.cat/x", "");
  EXPECT_EQ(SaveFavorites(), plat::WriteError::Failed);
  // The failed save must leave what stood under that name in place.
  EXPECT_TRUE(plat::DirectoryExists("c:\\Mivo\\ini\\Glimra\\Favorite.cat"));
}

using SwatchTest = WindowsTest;

TEST_F(SwatchTest, EachColourShowsItsPictureOrStaysWhite) {
  plat::PeFile lib;
  ASSERT_TRUE(lib.Open(LibraryDllPath));
  std::optional<std::string> sapphire = lib.RawData("JpgImage_7");
  ASSERT_TRUE(sapphire);
  root.WriteFile("ini/Glimra/img/mine/Blue.jpg", *sapphire);
  // A real picture lies three folders above ini/Glimra/img, where the path with the dots leads.
  // Its white swatch therefore means that the path was refused, not that the file was absent.
  root.WriteFile("secret.jpg", *sapphire);
  const struct {
    const char* picture;
    bool white;
  } added[] = {{"mine\\Blue.jpg", false}, {"mine\\Missing.jpg", true}, {"..\\..\\..\\secret.jpg", true}, {"", true}};
  for (const auto& a : added) {
    TOneColor c;
    c.ID = StonesLib->ColorsListMaxID() + 1;
    c.SeriesID = 1;
    c.Name = a.picture;
    c.JPGName = a.picture;
    StonesLib->AddColor(c);
  }
  StonesLib->SortCatalog();

  const std::vector<QPixmap> swatches = BuildColorSwatchImages(QSize(kSwatchSize, kSwatchSize));
  // Twelve sample colours and the four added ones, which take positions 12 to 15.
  ASSERT_EQ(swatches.size(), 16u);
  auto centre = [&](size_t i) { return swatches[i].toImage().pixelColor(6, 6); };
  EXPECT_EQ(swatches[0].size(), QSize(12, 12));
  // Swatches have no "All" entry, so Light Siam is at 1 here and at 2 in the filter list.
  const QColor siam = centre(1);  // a library picture of a red stone
  // A margin between two channels is compared, since JPEG coding and scaling shift the exact
  // values.
  EXPECT_GT(siam.red(), siam.blue() + 40) << siam.name().toStdString();
  const QColor blue = centre(12);  // the user's picture
  EXPECT_GT(blue.blue(), blue.red() + 40) << blue.name().toStdString();
  for (size_t i = 13; i < 16; ++i) EXPECT_EQ(centre(i), QColor(Qt::white)) << added[i - 12].picture;
}

}  // namespace

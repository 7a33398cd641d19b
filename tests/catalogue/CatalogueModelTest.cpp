// The catalogue object: lists, maxima, look-ups through the ID maps and the names SortCatalog builds.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "CatalogueFixture.h"
#include "GM2LibClass.h"

namespace {

using catalogue_test::CatalogueTest;

TOneSize Size(int32_t id, int32_t series, const char* name, double d) {
  TOneSize s;
  s.ID = id, s.SeriesID = series, s.Name = name, s.D = d;
  return s;
}

TOneColor Color(int32_t id, int32_t series, const char* name) {
  TOneColor c;
  c.ID = id, c.SeriesID = series, c.Name = name;
  return c;
}

TOneStone Stone(int32_t id, int32_t series, int32_t color, int32_t size, double price = 0) {
  TOneStone s;
  s.ID = id, s.SeriesID = series, s.ColorsID = color, s.SizesID = size, s.Price = price;
  s.ShowInCatalog = true;
  return s;
}

// Star (3) in Red (5) and 4 mm (9), and a second stone in Blue (6).
void FillSmall(TGlimraLib& lib) {
  lib.AddSeries({3, "Star", kSeriesStar});
  lib.AddSize(Size(9, 3, "4 mm", 4));
  lib.AddColor(Color(5, 3, "Red"));
  lib.AddColor(Color(6, 3, "Blue"));
  lib.AddStone(Stone(20, 3, 5, 9, 1.5));
  lib.AddStone(Stone(21, 3, 6, 9, 2.5));
}

TEST(CatalogueModel, NewCatalogueIsEmpty) {
  TGlimraLib lib;
  EXPECT_EQ(lib.SeriesCount() + lib.SizesCount() + lib.ColorsCount() + lib.StonesCount() +
                lib.TexturesCount() + lib.ModelsCount(),
            0);
  EXPECT_EQ(lib.SeriesListMaxID() + lib.SizesListMaxID() + lib.ColorsListMaxID() + lib.StonesListMaxID(), 0);
  for (int32_t id : {-1, 0, 1, INT32_MAX}) EXPECT_FALSE(lib.IsStoneExistsByStoneID(id)) << id;
}

TEST(CatalogueModel, MaximaOnlyGrow) {
  TGlimraLib lib;
  lib.AddSeries({12, "a", 0});
  lib.AddSeries({7, "b", 0});
  EXPECT_EQ(lib.SeriesListMaxID(), 12);
  lib.AddSeries({15, "c", 0});
  EXPECT_EQ(lib.SeriesListMaxID(), 15);
  lib.RemoveSeries(2);
  EXPECT_EQ(lib.SeriesListMaxID(), 15);
  lib.RemoveSeriesBySeriesID(-1);
  lib.RemoveSeriesBySeriesID(99);
  EXPECT_EQ(lib.SeriesCount(), 2);
  lib.RemoveSeriesBySeriesID(7);
  ASSERT_EQ(lib.SeriesCount(), 1);
  EXPECT_EQ(lib.GetSeries(0).ID, 12);
  lib.AddTexture({1, "t", "PngT"});
  lib.AddModel({1, "m", "PngM", "AiM"});
  EXPECT_EQ(lib.GetModel(0).AIName, "AiM");
}

TEST(CatalogueModel, PositionsOutsideTheListsRaise) {
  TGlimraLib lib;
  FillSmall(lib);
  const std::function<void()> calls[] = {
      [&] { lib.GetSeries(1); },          [&] { lib.GetSize(-1); },
      [&] { lib.GetColor(2); },           [&] { lib.GetStone(2); },
      [&] { lib.GetTexture(0); },         [&] { lib.GetModel(0); },
      [&] { lib.SetSeries(1, {}); },      [&] { lib.SetSize(5, {}); },
      [&] { lib.SetColor(-1, {}); },      [&] { lib.SetStone(2, {}); },
      [&] { lib.RemoveSeries(1); },       [&] { lib.RemoveSize(1); },
      [&] { lib.RemoveColor(-1); },       [&] { lib.RemoveStone(2); },
      [&] { lib.GetColorByID(5); },       // no maps before SortCatalog
      [&] { lib.GetStonebyID(20); },
  };
  for (size_t i = 0; i < std::size(calls); ++i) EXPECT_THROW(calls[i](), EListError) << i;
  EXPECT_EQ(lib.StonesCount(), 2);
  EXPECT_EQ(lib.ColorsCount(), 2);
}

class CatalogueLookups : public CatalogueTest {
 protected:
  void SetUp() override { InstallLibrary(); }  // SortCatalog works only with the library present
};

TEST_F(CatalogueLookups, ByIDBeforeAndAfterSortCatalog) {
  TGlimraLib lib;
  FillSmall(lib);
  lib.SortCatalog();
  EXPECT_EQ(lib.GetStone(0).Name, "Red, 4 mm, Star");
  EXPECT_EQ(lib.GetStonebyID(21).Name, "Blue, 4 mm, Star");
  EXPECT_EQ(lib.GetColorByStoneID(21).Name, "Blue");
  EXPECT_EQ(lib.GetSizeByStoneID(20).D, 4);
  EXPECT_EQ(lib.GetSeriesByStoneID(20).Type_, kSeriesStar);
  EXPECT_EQ(lib.GetColorByID(6).Index, 1);
  EXPECT_EQ(lib.GetSize(0).Index, 0);

  // Added and not yet sorted: beyond the old map, so unknown.
  lib.AddStone(Stone(30, 3, 5, 9));
  EXPECT_FALSE(lib.IsStoneExistsByStoneID(30));
  EXPECT_THROW(lib.GetStonebyID(30), EListError);
  // Removed and not yet sorted: the map still points at the old positions.
  lib.RemoveStone(0);
  EXPECT_TRUE(lib.IsStoneExistsByStoneID(20));
  EXPECT_EQ(lib.GetStonebyID(20).ID, 21);
  lib.SortCatalog();
  EXPECT_FALSE(lib.IsStoneExistsByStoneID(20));
  EXPECT_THROW(lib.GetStonebyID(20), EListError);
  EXPECT_EQ(lib.GetStonebyID(21).ID, 21);
  EXPECT_EQ(lib.GetStonebyID(30).Name, "Red, 4 mm, Star");

  // A write by ID replaces the record and leaves the maps alone.
  TOneStone changed = lib.GetStonebyID(21);
  changed.Price = 9.75;
  changed.ID = 40;
  lib.SetStonebyID(21, changed);
  EXPECT_EQ(lib.GetStonebyID(21).Price, 9.75);
  EXPECT_FALSE(lib.IsStoneExistsByStoneID(40));
  lib.SortCatalog();
  EXPECT_EQ(lib.GetStonebyID(40).Price, 9.75);
  EXPECT_THROW(lib.GetColorByID(-3), EListError);
  EXPECT_THROW(lib.GetColorByID(1000), EListError);
}

TEST_F(CatalogueLookups, LaterDuplicateWinsAndMissingPartsGetPlaceholders) {
  TGlimraLib lib;
  FillSmall(lib);
  lib.AddColor(Color(5, 3, "Crimson"));  // same ID as Red
  lib.AddStone(Stone(22, 3, 77, 9));     // no such colour
  lib.AddStone(Stone(23, 8, 5, 10));     // no such series or size
  EXPECT_NO_THROW(lib.SortCatalog());
  EXPECT_EQ(lib.GetStonebyID(20).Name, "Crimson, 4 mm, Star");
  EXPECT_EQ(lib.GetStonebyID(22).Name, "?, 4 mm, Star");
  EXPECT_EQ(lib.GetStonebyID(23).Name, "Crimson, ?, ?");
  EXPECT_THROW(lib.GetColorByStoneID(22), EListError);
  EXPECT_EQ(lib.GetColorByStoneID(21).Name, "Blue");
}

// IDs beyond what the maps index (from damaged files, say) stay listed but are not looked up, and
// neither they nor negative IDs size the maps.
TEST_F(CatalogueLookups, AbsurdIDsAreNotIndexed) {
  TGlimraLib lib;
  FillSmall(lib);
  lib.AddSeries({INT32_MAX, "Huge", 0});
  lib.AddSeries({-4, "Negative", 0});
  lib.AddStone(Stone(INT32_MAX, 3, 5, 9));
  lib.AddStone(Stone(-1, 3, 5, 9));
  lib.AddStone(Stone(kMaxCatalogID, 3, 5, 9));
  EXPECT_EQ(lib.SeriesListMaxID(), 3);
  EXPECT_EQ(lib.StonesListMaxID(), kMaxCatalogID);
  lib.SortCatalog();
  EXPECT_EQ(lib.SeriesCount(), 3);
  EXPECT_FALSE(lib.IsStoneExistsByStoneID(INT32_MAX));
  EXPECT_FALSE(lib.IsStoneExistsByStoneID(-1));
  EXPECT_TRUE(lib.IsStoneExistsByStoneID(kMaxCatalogID));
  EXPECT_EQ(lib.GetStone(2).Name, "Red, 4 mm, Star");
  EXPECT_EQ(lib.GetStonebyID(21).Name, "Blue, 4 mm, Star");
}

TEST(CatalogueModel, SortCatalogWithoutTheLibraryDoesNothing) {
  testing_support::TempInstallRoot root;
  TGlimraLib lib;
  FillSmall(lib);
  lib.SortCatalog();
  EXPECT_EQ(lib.GetStone(0).Name, "");
  EXPECT_FALSE(lib.IsStoneExistsByStoneID(20));
}

// A diameter or price the files cannot hold is refused when it enters, and nothing changes.
TEST(CatalogueModel, RefusesValuesTheFilesCannotStore) {
  TGlimraLib lib;
  FillSmall(lib);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double d : {nan, inf, -inf, 2147483.648, -2147483.649, 1e300}) {
    EXPECT_THROW(lib.AddSize(Size(10, 3, "x", d)), ECatalogValueError) << d;
    EXPECT_THROW(lib.SetSize(0, Size(9, 3, "x", d)), ECatalogValueError) << d;
  }
  for (double p : {nan, inf, 21474836.48, -21474836.49, 1e20}) {
    EXPECT_THROW(lib.AddStone(Stone(40, 3, 5, 9, p)), ECatalogValueError) << p;
    EXPECT_THROW(lib.SetStone(0, Stone(20, 3, 5, 9, p)), ECatalogValueError) << p;
  }
  EXPECT_EQ(lib.SizesCount(), 1);
  EXPECT_EQ(lib.StonesCount(), 2);
  EXPECT_EQ(lib.GetSize(0).D, 4);
  EXPECT_EQ(lib.GetStone(0).Price, 1.5);
  EXPECT_EQ(lib.SizesListMaxID(), 9);
  EXPECT_NO_THROW(lib.AddSize(Size(10, 3, "largest", 2147483.647)));
  EXPECT_NO_THROW(lib.AddStone(Stone(41, 3, 5, 9, 21474836.47)));
  EXPECT_NO_THROW(lib.AddStone(Stone(42, 3, 5, 9, -21474836.48)));
}

}  // namespace

// The stone of a series, size and colour, found through its index, is the first one a scan of the
// list finds, also right after the list changes and before any SortCatalog.
TEST(CatalogueModel, StoneOfASeriesSizeAndColourIsTheFirstInTheList) {
  TGlimraLib lib;
  std::mt19937 rng(41);
  auto part = [&] { return static_cast<int32_t>(rng() % 4); };
  auto scan = [&](int32_t series, int32_t size, int32_t color) {
    for (int32_t i = 0; i < lib.StonesCount(); ++i) {
      const TOneStone s = lib.GetStone(i);
      if (s.SeriesID == series && s.SizesID == size && s.ColorsID == color) return s.ID;
    }
    return -1;
  };
  auto check = [&](const char* after) {
    for (int32_t series = 0; series < 4; ++series)
      for (int32_t size = 0; size < 4; ++size)
        for (int32_t color = 0; color < 4; ++color)
          ASSERT_EQ(lib.FindStoneID(series, size, color), scan(series, size, color))
              << after << ": " << series << ", " << size << ", " << color;
  };
  check("empty");
  for (int32_t id = 0; id < 40; ++id) lib.AddStone(Stone(id, part(), part(), part()));
  check("added");
  for (int round = 0; round < 30; ++round) {
    const int32_t at = static_cast<int32_t>(rng() % static_cast<uint32_t>(lib.StonesCount()));
    if (round % 3 == 0) {
      lib.RemoveStone(at);
    } else {
      TOneStone s = lib.GetStone(at);
      s.ColorsID = part();  // a stone of another colour, or a second stone of one already there
      lib.SetStone(at, s);
    }
    check(round % 3 == 0 ? "removed" : "changed");
  }
}

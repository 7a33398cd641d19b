// Loading the catalogue from the sample resource library and the user files, saving it back, the
// start-up with its first backup, and colour pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CatalogueFixture.h"
#include "ColorPictures.h"
#include "GM2LibVars.h"
#include "PeFile.h"

namespace {

using catalogue_test::CatalogueTest;
using testing_support::HexBytes;

// Loads a catalogue from a resource library in a sandboxed install root, combines it with the
// user's .cat files, and checks what a save puts back on disk. The usual path is to place a
// library and perhaps some .cat bytes, call LoadFromFile on a fresh TGlimraLib, compare the lists,
// the return value and the recorded dialogs, then save and compare files. The start-up test goes
// through the global StonesLib instead, which has to be released before it can be loaded anew. The
// picture tests turn names stored with colours into library resources or files below the picture
// folder.
class CatalogueLoad : public CatalogueTest {
 protected:
  // Puts the sample library in place before each test; tests that need another library, or none,
  // overwrite or remove lib/GM.dll before they load.
  void SetUp() override { InstallLibrary(); }
};

// With no user files the library alone supplies the catalogue, and the three stored maxima follow
// from its highest IDs, here 1, 7 and 12.
TEST_F(CatalogueLoad, BuiltInCatalogueAndGeneratedStones) {
  TGlimraLib lib;
  ASSERT_TRUE(lib.LoadFromFile());
  EXPECT_TRUE(lib.BuiltInLoaded());
  EXPECT_TRUE(dialogs.Messages().empty());
  ASSERT_EQ(lib.SeriesCount(), 1);
  EXPECT_EQ(lib.GetSeries(0).ID, kMainSeriesID);
  EXPECT_EQ(lib.GetSeries(0).Name, "Hotfix Round");
  EXPECT_EQ(lib.GetSeries(0).Type_, kSeriesCircle);
  ASSERT_EQ(lib.SizesCount(), 7);
  EXPECT_EQ(lib.GetSize(0).Name, "SS6");
  EXPECT_EQ(lib.GetSize(0).D, 2.0);
  EXPECT_EQ(lib.GetSize(6).D, 6.4);
  EXPECT_EQ(lib.GetSize(6).SeriesID, 1);
  ASSERT_EQ(lib.ColorsCount(), 12);
  const TOneColor siam = lib.GetColor(2);
  EXPECT_EQ(siam.Name, "Siam");
  EXPECT_EQ(siam.Color, 0x1C1CA0);
  EXPECT_EQ(siam.JPGName, "JpgImage_3");
  EXPECT_TRUE(siam.UseToGetColor);
  EXPECT_FALSE(lib.GetColor(11).UseToGetColor);
  ASSERT_EQ(lib.TexturesCount(), 3);
  EXPECT_EQ(lib.GetTexture(0).PNGName, "PngTexture_Denim");
  ASSERT_EQ(lib.ModelsCount(), 2);
  EXPECT_EQ(lib.GetModel(1).AIName, "AiModel_Cap");
  EXPECT_EQ(lib.SeriesListMaxID(), 1);
  EXPECT_EQ(lib.SizesListMaxID(), 7);
  EXPECT_EQ(lib.ColorsListMaxID(), 12);

  // No Stones.cat: every colour with every size, sizes fastest, IDs from 1, shown, price 0.
  ASSERT_EQ(lib.StonesCount(), 12 * 7);
  EXPECT_EQ(lib.StonesListMaxID(), 84);
  // With 7 sizes, item = (colour - 1) * 7 + (size - 1) and the ID is item + 1. The last row gives
  // 11 * 7 + 6 = 83, so ID 84.
  const struct {
    int32_t item, id, color, size;
  } stones[] = {{0, 1, 1, 1}, {6, 7, 1, 7}, {7, 8, 2, 1}, {83, 84, 12, 7}};
  for (const auto& s : stones) {
    const TOneStone stone = lib.GetStone(s.item);
    EXPECT_EQ(stone.ID, s.id);
    EXPECT_EQ(stone.ColorsID, s.color) << s.id;
    EXPECT_EQ(stone.SizesID, s.size) << s.id;
    EXPECT_EQ(stone.SeriesID, 1);
    EXPECT_TRUE(stone.ShowInCatalog);
    EXPECT_EQ(stone.Price, 0);
    EXPECT_EQ(stone.Name, "");
  }
  // Stone names are still empty after a load. SortCatalog builds them as colour, size, series, so
  // a name can only be checked after this call.
  lib.SortCatalog();
  EXPECT_EQ(lib.GetStonebyID(8).Name, "Light Siam, SS6, Hotfix Round");
  EXPECT_EQ(lib.GetSizeByStoneID(84).Name, "SS30");
}

// Unreadable numbers, a count beyond its block and a missing block, from data/odd-library.rc.
TEST_F(CatalogueLoad, OddLibraryValues) {
  std::string odd;
  ASSERT_TRUE(plat::ReadWholeFile(std::string(std::getenv("MIVO_TEST_DATA")) + "/odd-library.dll", odd));
  InstallLibrary(odd);
  TGlimraLib lib;
  EXPECT_FALSE(lib.LoadFromFile());  // the size count could not be taken as it stands
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{std::string(kLoadErrorText)});
  // A series whose number cannot be read stays in the list with ID -1 and leaves the maximum at 1.
  ASSERT_EQ(lib.SeriesCount(), 2);
  EXPECT_EQ(lib.GetSeries(1).ID, -1);
  EXPECT_EQ(lib.SeriesListMaxID(), 1);
  ASSERT_EQ(lib.SizesCount(), 1000);
  EXPECT_EQ(lib.GetSize(0).D, 2);
  ASSERT_EQ(lib.ColorsCount(), 1);
  EXPECT_EQ(lib.GetColor(0).Color, 0xFFFFFF);
  EXPECT_FALSE(lib.GetColor(0).UseToGetColor);
  EXPECT_EQ(lib.GetColor(0).SeriesID, 1);
  EXPECT_EQ(lib.TexturesCount() + lib.ModelsCount(), 0);
  // Generation crosses every series with every colour and size. The only colour belongs to series
  // 1, yet the second series gets its 1000 stones too.
  ASSERT_EQ(lib.StonesCount(), 2 * 1 * 1000);
  lib.SortCatalog();
  EXPECT_EQ(lib.GetStonebyID(1).Name, "Odd, SS6, Main");
  // Item 1000 is the first stone of the second series, the one with ID -1, and its series part
  // shows as a question mark.
  EXPECT_EQ(lib.GetStone(1000).Name, "Odd, SS6, ?");
}

TEST_F(CatalogueLoad, UserFilesSaveBackByteForByte) {
  TGlimraLib first;
  ASSERT_TRUE(first.LoadFromFile());
  first.AddSeries({2, "Star", kSeriesStar});
  TOneSize size;
  // New IDs are the current maximum plus one, so they follow the built-in ones: size 8, colour 13
  // and, below, stone 85.
  size.ID = first.SizesListMaxID() + 1, size.SeriesID = 2, size.Name = "4 mm", size.D = 4;
  first.AddSize(size);
  TOneColor color;
  color.ID = first.ColorsListMaxID() + 1, color.SeriesID = 2, color.Name = "Red", color.Color = 0xFF;
  color.JPGName = "Red\\\\Red.jpg";
  first.AddColor(color);
  TOneStone stone;
  stone.ID = first.StonesListMaxID() + 1, stone.SeriesID = 2, stone.ColorsID = color.ID;
  // 3.456 has more decimals than the file keeps. It is stored as 346 hundredths and comes back as
  // 3.46.
  stone.SizesID = size.ID, stone.Price = 3.456, stone.Memo = "new";
  first.AddStone(stone);
  // GetStone's result is changed here as a separate value and takes effect through SetStone. This
  // is a generated stone of the built-in series, so the reload also proves that Stones.cat holds
  // those and not just the user's.
  TOneStone priced = first.GetStone(0);
  priced.Price = 0.25;
  priced.ShowInCatalog = false;
  first.SetStone(0, priced);
  ASSERT_TRUE(first.SaveToFile());  // also creates the folder

  TGlimraLib second;
  ASSERT_TRUE(second.LoadFromFile());
  EXPECT_EQ(second.SeriesCount(), 2);
  EXPECT_EQ(second.SizesCount(), 8);
  EXPECT_EQ(second.ColorsCount(), 13);
  ASSERT_EQ(second.StonesCount(), 85);  // read, not generated
  EXPECT_EQ(second.GetStone(0).Price, 0.25);
  EXPECT_FALSE(second.GetStone(0).ShowInCatalog);
  EXPECT_EQ(second.GetStone(84).Price, 3.46);
  EXPECT_EQ(second.GetColor(12).JPGName, "Red\\\\Red.jpg");
  second.SortCatalog();
  EXPECT_EQ(second.GetStonebyID(85).Name, "Red, 4 mm, Star");

  std::string saved[4];
  for (TCatalogFile f : kCatalogFiles) saved[static_cast<size_t>(f)] = ReadCat(f);
  // Prices were already rounded by the first save, so a second one must not shift them again. The
  // sort just before must not alter the bytes either.
  ASSERT_TRUE(second.SaveToFile());
  for (TCatalogFile f : kCatalogFiles) EXPECT_EQ(ReadCat(f), saved[static_cast<size_t>(f)]) << catalogue_test::CatName(f);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(CatalogueLoad, StoredMaximumAboveTheBuiltInOne) {
  // The bytes are version 1, maximum 0x28 = 40 and no records. The maximum rises from the built-in
  // 7 to 40 while the list keeps its 7 sizes, so the next ID taken as maximum + 1 would be 41.
  WriteCat(TCatalogFile::Sizes, HexBytes("01 28000000 00000000"));
  TGlimraLib lib;
  ASSERT_TRUE(lib.LoadFromFile());
  EXPECT_EQ(lib.SizesListMaxID(), 40);
  EXPECT_EQ(lib.SizesCount(), 7);
}

TEST_F(CatalogueLoad, WithoutTheLibraryNothingIsLoaded) {
  std::filesystem::remove(root.Path("lib/GM.dll"));
  // A valid user series, ID 2 named "A", lies ready, so the zero counts below show that user files
  // are skipped when the library is absent. Absence counts as success without a dialog, unlike a
  // library that is present but unreadable.
  WriteCat(TCatalogFile::Series, HexBytes("01 02000000 01000000 02000000 01000000 41 00000000"));
  TGlimraLib lib;
  EXPECT_TRUE(lib.LoadFromFile());
  EXPECT_EQ(lib.SeriesCount() + lib.SizesCount() + lib.ColorsCount() + lib.StonesCount(), 0);
  EXPECT_TRUE(dialogs.Messages().empty());
}

// A library that is there but cannot be read loads nothing, not even the user files, which a save
// would otherwise rewrite without the built-in series; the unread files are kept aside on a save.
TEST_F(CatalogueLoad, UnreadableLibraryIsReportedAndProtectsTheUserFiles) {
  InstallLibrary("not a library");
  const std::string series = HexBytes("01 02000000 01000000 02000000 01000000 41 00000000");
  WriteCat(TCatalogFile::Series, series);
  TGlimraLib lib;
  EXPECT_FALSE(lib.LoadFromFile());
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{std::string(kLoadErrorText)});
  EXPECT_EQ(lib.SeriesCount(), 0);
  // The catalogue in memory is empty at this point, so the save would lose the user's series if
  // Series.cat were not first kept under the .unread name.
  ASSERT_TRUE(lib.SaveToFile());
  EXPECT_EQ(root.ReadFile("ini/Glimra/Series.cat.unread"), series);
}

TEST_F(CatalogueLoad, TruncatedFileIsReportedAndKeptAsideBeforeASave) {
  TGlimraLib full;
  ASSERT_TRUE(full.LoadFromFile());
  ASSERT_TRUE(full.SaveToFile());
  const std::string stones = ReadCat(TCatalogFile::Stones);
  // The whole file is 5 + 84 * 25 = 2105 bytes. Cutting 30 leaves 2075, which is the header, 82
  // whole records and 20 bytes of the next, so the count in the header still says 84.
  const std::string cut = stones.substr(0, stones.size() - 30);
  WriteCat(TCatalogFile::Stones, cut);

  TGlimraLib lib;
  EXPECT_FALSE(lib.LoadFromFile());
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{std::string(kLoadErrorText)});
  EXPECT_EQ(lib.StonesCount(), 84 - 2);  // 25 bytes a record: two are lost, none generated
  EXPECT_EQ(lib.SizesCount(), 7);        // the other files were read

  ASSERT_TRUE(lib.SaveToFile());
  EXPECT_EQ(root.ReadFile("ini/Glimra/Stones.cat.damaged"), cut);
  EXPECT_EQ(ReadCat(TCatalogFile::Stones).size(), 5u + 82 * 25);
  // Saved whole again: the next load is clean and a save keeps nothing more aside.
  TGlimraLib again;
  EXPECT_TRUE(again.LoadFromFile());
  // The same damage a second time, while Stones.cat.damaged still exists. The new copy must take
  // the next free name, damaged2, and not overwrite the earlier one.
  WriteCat(TCatalogFile::Stones, cut);
  TGlimraLib third;
  EXPECT_FALSE(third.LoadFromFile());
  ASSERT_TRUE(third.SaveToFile());
  EXPECT_EQ(root.ReadFile("ini/Glimra/Stones.cat.damaged2"), cut);
}

// The files are saved as a set: a file that cannot be replaced fails the save before any file is,
// and says so; a read-only file is refused the same way.
TEST_F(CatalogueLoad, FailedSaveKeepsThePreviousSet) {
  TGlimraLib lib;
  ASSERT_TRUE(lib.LoadFromFile());
  ASSERT_TRUE(lib.SaveToFile());
  std::string before[4];
  for (TCatalogFile f : kCatalogFiles) before[static_cast<size_t>(f)] = ReadCat(f);
  // The new series and stone make the next Series.cat and Stones.cat differ from the saved ones;
  // without them a partly completed save would look the same as an untouched set.
  lib.AddSeries({2, "Star", kSeriesStar});
  TOneStone stone;
  stone.ID = 85, stone.SeriesID = 2;
  lib.AddStone(stone);

  // Colors.cat is left out because it is a folder during the first call; the second case compares
  // it separately. The folder scan checks that a failed save leaves no temporary files behind.
  auto expectOldSet = [&] {
    for (TCatalogFile f : {TCatalogFile::Series, TCatalogFile::Sizes, TCatalogFile::Stones})
      EXPECT_EQ(ReadCat(f), before[static_cast<size_t>(f)]) << catalogue_test::CatName(f);
    for (const auto& entry : std::filesystem::directory_iterator(root.Path("ini/Glimra")))
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  };
  // A folder where Colors.cat should be.
  std::filesystem::remove(CatPath(TCatalogFile::Colors));
  std::filesystem::create_directory(CatPath(TCatalogFile::Colors));
  EXPECT_FALSE(lib.SaveToFile());
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{std::string(kSaveErrorText)});
  expectOldSet();
  EXPECT_TRUE(std::filesystem::is_directory(CatPath(TCatalogFile::Colors)));

  std::filesystem::remove(CatPath(TCatalogFile::Colors));
  WriteCat(TCatalogFile::Colors, before[static_cast<size_t>(TCatalogFile::Colors)]);
  std::filesystem::permissions(CatPath(TCatalogFile::Stones), std::filesystem::perms::owner_read);
  EXPECT_FALSE(lib.SaveToFile());
  // The responder keeps messages from the whole test, so two means one for each failed save.
  EXPECT_EQ(dialogs.Messages().size(), 2u);
  expectOldSet();
  EXPECT_EQ(ReadCat(TCatalogFile::Colors), before[static_cast<size_t>(TCatalogFile::Colors)]);

  std::filesystem::permissions(CatPath(TCatalogFile::Stones), std::filesystem::perms::owner_all);
  ASSERT_TRUE(lib.SaveToFile());
  // The size is a 9-byte header (version, maximum, count) plus ID, text length, the 4 letters of
  // "Star" and type. The built-in series is not written to the user file.
  EXPECT_EQ(ReadCat(TCatalogFile::Series).size(), 9u + 4 + 4 + 4 + 4);
}

// A library whose counts promise a billion stones is refused before anything is made of it, like a
// library that cannot be read; the user files are not read either.
TEST_F(CatalogueLoad, LibraryPromisingTooManyStonesIsRefused) {
  std::string huge;
  ASSERT_TRUE(plat::ReadWholeFile(std::string(std::getenv("MIVO_TEST_DATA")) + "/huge-library.dll", huge));
  // The file is tiny, so its counts are only claims with no matching data behind them, and the
  // refusal has to come from the numbers themselves.
  ASSERT_LT(huge.size(), 4000u);
  InstallLibrary(huge);
  TGlimraLib lib;
  EXPECT_FALSE(lib.LoadFromFile());
  EXPECT_FALSE(lib.BuiltInLoaded());
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{std::string(kLoadErrorText)});
  EXPECT_EQ(lib.SeriesCount() + lib.SizesCount() + lib.ColorsCount() + lib.StonesCount(), 0);

  // The same bytes open as a valid PE file, so it is LoadBuiltInCatalog itself that refuses them,
  // without help from LoadFromFile.
  plat::PeFile pe;
  ASSERT_TRUE(pe.OpenBytes(huge));
  TGlimraLib direct;
  EXPECT_FALSE(direct.LoadBuiltInCatalog(pe));
  EXPECT_EQ(direct.StonesCount(), 0);
}

// A diameter beyond what the files store skips that size; the rest loads and can be saved.
TEST_F(CatalogueLoad, SizeThatCannotBeStoredIsSkipped) {
  std::string wide;
  ASSERT_TRUE(plat::ReadWholeFile(std::string(std::getenv("MIVO_TEST_DATA")) + "/wide-size-library.dll", wide));
  InstallLibrary(wide);
  TGlimraLib lib;
  EXPECT_FALSE(lib.LoadFromFile());
  // Unlike a refused library, this one counts as loaded although LoadFromFile returns false and
  // reports an error.
  EXPECT_TRUE(lib.BuiltInLoaded());
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{std::string(kLoadErrorText)});
  ASSERT_EQ(lib.SizesCount(), 2);
  EXPECT_EQ(lib.GetSize(0).Name, "SS6");
  EXPECT_EQ(lib.GetSize(1).Name, "SS10");
  ASSERT_EQ(lib.StonesCount(), 2);
  // The skipped size leaves a gap in the IDs: the second remaining size keeps ID 3 and is not
  // renumbered to 2, and generated stones refer to that ID.
  EXPECT_EQ(lib.GetStone(1).SizesID, 3);
  EXPECT_TRUE(lib.SaveToFile());
}

TEST_F(CatalogueLoad, StartUpMakesTheFirstBackupOnce) {
  InitStonesLib();
  ASSERT_TRUE(StonesLib);
  EXPECT_EQ(StonesLib->StonesCount(), 84);
  EXPECT_EQ(StonesLib->GetStonebyID(1).Name, "Crystal, SS6, Hotfix Round");  // sorted
  EXPECT_FALSE(std::filesystem::exists(root.Path("ini/Glimra/Stones.bak")));  // no Stones.cat yet
  ASSERT_TRUE(StonesLib->SaveToFile());
  const std::string first = ReadCat(TCatalogFile::Stones);
  ReleaseStonesLib();
  EXPECT_FALSE(StonesLib);

  // The second start finds the Stones.cat saved above and copies it to Stones.bak before anything
  // is changed.
  InitStonesLib();
  EXPECT_EQ(root.ReadFile("ini/Glimra/Stones.bak"), first);
  TOneStone s = StonesLib->GetStone(0);
  s.Price = 5;
  StonesLib->SetStone(0, s);
  ASSERT_TRUE(StonesLib->SaveToFile());
  ReleaseStonesLib();
  // This start sees a Stones.cat with the new price, but a backup already exists, so it must not
  // be replaced.
  InitStonesLib();
  EXPECT_EQ(StonesLib->GetStone(0).Price, 5);
  EXPECT_EQ(root.ReadFile("ini/Glimra/Stones.bak"), first);  // the oldest stays
  // StonesLib is global and would otherwise outlive this test and its sandbox.
  ReleaseStonesLib();
}

TEST(ColorPictures, NamesStayInsideThePictureFolder) {
  // Both slash kinds separate parts. A part that is exactly ".." is refused, while "x..y.jpg" is
  // an ordinary name. A colon is refused, which covers drive letters and stream names, and so is a
  // name whose last part is empty or a dot. Accepted names are appended unchanged, doubled
  // separators included.
  const struct {
    const char* name;
    const char* path;  // nullptr: refused
  } cases[] = {
      {"\\Blue.jpg", "c:\\Mivo\\ini\\Glimra\\img\\\\Blue.jpg"},
      {"Red\\\\Blue.jpg", "c:\\Mivo\\ini\\Glimra\\img\\Red\\\\Blue.jpg"},
      {"a\\.\\b.jpg", "c:\\Mivo\\ini\\Glimra\\img\\a\\.\\b.jpg"},
      {"x..y.jpg", "c:\\Mivo\\ini\\Glimra\\img\\x..y.jpg"},
      {"..\\Conf.ini", nullptr},
      {"Red\\..\\..\\x.jpg", nullptr},
      {"a/../../b.jpg", nullptr},
      {"C:\\Windows\\x.jpg", nullptr},
      {"x.jpg:stream", nullptr},
      {"", nullptr},
      {"\\\\", nullptr},
      {"Red\\", nullptr},
      {"Red\\.", nullptr},
  };
  for (const auto& c : cases) {
    auto path = UserPicturePath(c.name);
    if (c.path) EXPECT_EQ(path, c.path) << c.name;
    else EXPECT_FALSE(path) << c.name;
  }
  // The length of 7 is needed to carry the NUL into the string; built from the literal alone it
  // would end after "a" and test a harmless name.
  EXPECT_FALSE(UserPicturePath(std::string("a\0b.jpg", 7)));
  EXPECT_TRUE(IsLibraryPictureName("JpgImage_1"));
  EXPECT_FALSE(IsLibraryPictureName("JpgImage"));
  EXPECT_FALSE(IsLibraryPictureName("jpgimage_1"));
}

TEST_F(CatalogueLoad, ColourPicturesFromTheLibraryAndTheFolder) {
  plat::PeFile lib;
  ASSERT_TRUE(lib.Open(LibraryDllPath));
  auto builtIn = LoadColorPicture("JpgImage_2", lib);
  ASSERT_TRUE(builtIn.image) << builtIn.error;
  EXPECT_EQ(builtIn.image->width, 48);

  // A picture taken from the library serves as the user's file, so its bytes are known to be a
  // real image. The doubled backslash in the name below must still find it.
  root.WriteFile("ini/Glimra/img/Red/Blue.jpg", *lib.RawData("JpgImage_7"));
  auto user = LoadColorPicture("Red\\\\Blue.jpg", lib);
  ASSERT_TRUE(user.image) << user.error;
  EXPECT_EQ(user.image->height, 48);
  // This is a real picture one level above the img folder, so the failure below comes from the
  // refused name and not from a missing or unreadable file.
  root.WriteFile("ini/Glimra/secret.jpg", *lib.RawData("JpgImage_7"));
  EXPECT_FALSE(LoadColorPicture("..\\secret.jpg", lib).image);
  // Well-formed names with nothing behind them, first in the library and then in the folder, give
  // no image.
  EXPECT_FALSE(LoadColorPicture("JpgImage_99", lib).image);
  EXPECT_FALSE(LoadColorPicture("\\none.jpg", lib).image);
}

}  // namespace

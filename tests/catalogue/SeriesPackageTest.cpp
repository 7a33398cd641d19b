// Series packages: the byte layout, the round trip through export and import (in one installation
// and between two), the main series' price update, and packages that are damaged or hostile.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "ColorPictures.h"
#include "ExchangeFixture.h"
#include "Paths.h"

namespace {

using catalogue_test::ExchangeTest;
using catalogue_test::kSampleColors;
using catalogue_test::kSampleSizes;
using catalogue_test::kSampleStones;
using testing_support::HexBytes;
using testing_support::ToHex;

// Series 2 "Ab" with one size, one colour carrying a three-byte picture, and one stone.
constexpr const char* kSmallPackage =
    "676D63 01"
    "02000000 02000000 4162 01000000"
    "01000000"
    "  05000000 02000000 01000000 53 0000000000000440"
    "01000000"
    "  07000000 02000000 02000000 52E9 FF000000 06000000 5C702E6A7067 01 03000000 FFD8FF 01"
    "01000000"
    "  09000000 01 02000000 07000000 05000000 00000000 666666666666D63F";

// Builds in memory what kSmallPackage spells out in bytes, so the two must be changed together.
// The IDs 5, 7 and 9 differ from one another so that a mixed-up reference in the stone would be
// noticed.
TSeriesPackage SmallPackage() {
  TSeriesPackage p;
  p.Series = {2, "Ab", kSeriesStar};
  TOneSize s;
  s.ID = 5, s.SeriesID = 2, s.Name = "S", s.D = 2.5;
  p.Sizes.push_back(s);
  TPackageColor c;
  c.Color.ID = 7, c.Color.SeriesID = 2, c.Color.Name = "R\xC3\xA9", c.Color.Color = 0xFF, c.Color.JPGName = "\\p.jpg";
  c.Color.UseToGetColor = true;
  c.Picture = HexBytes("FFD8FF");
  p.Colors.push_back(c);
  TOneStone st;
  st.ID = 9, st.ShowInCatalog = true, st.SeriesID = 2, st.ColorsID = 7, st.SizesID = 5, st.Price = 0.35;
  p.Stones.push_back(st);
  return p;
}

// Writing and reading are each checked against the fixed bytes. A round trip alone would also pass
// if both sides had the same error in the layout.
TEST(SeriesPackage, TheByteLayoutBothWays) {
  // Both sides go through ToHex, so the spacing in the constant does not matter and a failure
  // prints readable bytes.
  EXPECT_EQ(ToHex(SeriesPackageBytes(SmallPackage())), ToHex(HexBytes(kSmallPackage)));

  const TPackageRead read = ReadSeriesPackage(HexBytes(kSmallPackage));
  // The package is optional and is dereferenced next, so the test must stop here without one.
  ASSERT_TRUE(read.Package) << read.Error;
  const TSeriesPackage& p = *read.Package;
  EXPECT_EQ(p.Series.Name, "Ab");
  EXPECT_EQ(p.Series.Type_, kSeriesStar);
  ASSERT_EQ(p.Sizes.size(), 1u);
  EXPECT_EQ(p.Sizes[0].D, 2.5);
  ASSERT_EQ(p.Colors.size(), 1u);
  EXPECT_EQ(p.Colors[0].Color.Name, "R\xC3\xA9");
  EXPECT_EQ(p.Colors[0].Color.JPGName, "\\p.jpg");
  EXPECT_EQ(p.Colors[0].Picture, HexBytes("FFD8FF"));
  EXPECT_TRUE(p.Colors[0].Color.UseToGetColor);
  ASSERT_EQ(p.Stones.size(), 1u);
  EXPECT_EQ(p.Stones[0].Price, 0.35);  // doubles travel unchanged
  EXPECT_TRUE(p.Stones[0].ShowInCatalog);
  EXPECT_EQ(read.Skipped, 0);
}

// Each character becomes one byte whatever its length in UTF-8, and the length field counts those
// bytes. The name here has four characters in eight bytes of UTF-8 and travels as four bytes.
TEST(SeriesPackage, TextsTravelAsTheLowByteOfEachCharacter) {
  TSeriesPackage p;
  // The euro sign (U+20AC) loses its high byte; ISO 8859-1 letters travel unchanged.
  p.Series = {2, "\xE2\x82\xAC \xC3\x84\xC3\xBF", kSeriesCircle};
  const std::string bytes = SeriesPackageBytes(p);
  // The name's length field starts at offset 8, after three bytes of magic, one of version and
  // four of series ID; the text follows at 12.
  EXPECT_EQ(ToHex(bytes.substr(8, 8)), ToHex(HexBytes("04000000 AC20C4FF")));
  const TPackageRead read = ReadSeriesPackage(bytes);
  ASSERT_TRUE(read.Package);
  // The byte AC comes back as U+00AC, which is C2 AC in UTF-8, so a character above U+00FF does
  // not survive the trip.
  EXPECT_EQ(read.Package->Series.Name, "\xC2\xAC \xC3\x84\xC3\xBF");
  // 0x80 reads as the control character U+0080, which a short text cannot hold.
  std::string controls = bytes;
  controls[12] = '\x80';
  EXPECT_EQ(ReadSeriesPackage(controls).Package->Series.Name, "? \xC3\x84\xC3\xBF");
}

TEST(SeriesPackage, DamagedPackagesGiveNoPackage) {
  const std::string good = HexBytes(kSmallPackage);
  // Every cut of a good package ends inside a record or before a count.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(ReadSeriesPackage(good.substr(0, n)).Package) << "cut at " << n;
  EXPECT_TRUE(ReadSeriesPackage(good + "trailing").Package) << "bytes after the last stone are ignored";

  // Overwrites as many bytes as the hex text gives and leaves the length alone, so all other
  // fields stay at their offsets.
  auto patched = [&good](size_t at, const char* hex) {
    std::string bytes = good;
    const std::string with = HexBytes(hex);
    bytes.replace(at, with.size(), with);
    return bytes;
  };
  // The offsets are counted by hand in kSmallPackage and move when it changes. The size count, for
  // example, is at 3 + 1 + 4 + 4 + 2 + 4 = 18. Numbers are little-endian: FFFFFF7F is 2^31 - 1,
  // far more than the bytes left, and FFFFFFFF is -1.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"magic", patched(0, "676D78")},
      {"version", patched(3, "02")},
      {"series name length", patched(8, "FFFFFF7F")},
      {"size count", patched(18, "FFFFFF7F")},
      {"negative size count", patched(18, "FFFFFFFF")},
      {"colour count", patched(43, "FFFFFF7F")},
      {"colour name length", patched(55, "FFFFFF7F")},
      {"picture length", patched(76, "FFFFFF7F")},
      {"negative picture length", patched(76, "FFFFFFFF")},
      {"stone count", patched(84, "FFFFFF7F")},
      {"memo length", patched(105, "FFFFFF7F")},
  };
  for (const auto& c : cases) {
    const TPackageRead read = ReadSeriesPackage(c.bytes);
    EXPECT_FALSE(read.Package) << c.what;
    // A refusal has to come with a text, because callers see the reason only there.
    EXPECT_FALSE(read.Error.empty()) << c.what;
  }
}

TEST(SeriesPackage, SizesAndPricesTheCatalogueCannotStoreAreLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  TSeriesPackage p = SmallPackage();
  p.Sizes.clear();
  // Only 2.5 can be stored. Zero is refused for a diameter, while the list of prices below accepts
  // it.
  for (double d : {2.5, nan, inf, 1e300, 0.0, -1.0, 3e6}) {
    TOneSize s;
    // The ID comes from the count before the push, so the good size gets 5, the one the stones
    // below refer to.
    s.ID = static_cast<int32_t>(p.Sizes.size()) + 5, s.D = d;
    p.Sizes.push_back(s);
  }
  p.Stones.clear();
  for (double price : {0.0, 12.5, nan, -inf, -0.01, 1e300, 3e7}) {
    TOneStone s;
    // Colour 7 and size 5 both exist in the package, so a stone can only be dropped for its price.
    s.ID = static_cast<int32_t>(p.Stones.size()) + 1, s.ColorsID = 7, s.SizesID = 5, s.Price = price;
    p.Stones.push_back(s);
  }
  // The writer lets the unusable values through; it is the reader that leaves them out and counts
  // them.
  const TPackageRead read = ReadSeriesPackage(SeriesPackageBytes(p));
  ASSERT_TRUE(read.Package);
  ASSERT_EQ(read.Package->Sizes.size(), 1u);
  EXPECT_EQ(read.Package->Sizes[0].D, 2.5);
  ASSERT_EQ(read.Package->Stones.size(), 2u);
  EXPECT_EQ(read.Package->Stones[1].Price, 12.5);
  // Six of the seven sizes and five of the seven prices are refused, and both kinds go into the
  // same counter.
  EXPECT_EQ(read.Skipped, 6 + 5);
}

// ---- import and export on the module's catalogue

using SeriesExchange = ExchangeTest;

TEST_F(SeriesExchange, AUserSeriesComesBackAsANewSeriesWithFreshIDs) {
  AddUserSeries();
  const std::string package = root.Path("glitter.gmc");
  // ExportSeries takes the position in the series list, not the ID: position 1 is the user series,
  // whose ID is 2.
  ASSERT_TRUE(ExportSeries(1, package));
  EXPECT_TRUE(dialogs.Messages().empty());
  // The pictures are carried inside; an edit of the picture afterwards is not overwritten by them.
  const std::string bytes = root.ReadFile("glitter.gmc");
  EXPECT_NE(bytes.find("blue picture"), std::string::npos);
  EXPECT_NE(bytes.find("rose picture"), std::string::npos);
  // The changed file has the name of a picture in the package, so it shows whether the import
  // replaces a picture that is already there.
  root.WriteFile("ini/Glimra/img/Blue.jpg", "edited");

  // The maxima must be taken before the first import, since the expected new IDs are counted from
  // them.
  const int32_t maxSize = StonesLib->SizesListMaxID(), maxColor = StonesLib->ColorsListMaxID(),
                maxStone = StonesLib->StonesListMaxID();
  for (int round = 0; round < 2; ++round) {
    // The answer is queued before the call because ImportSeries asks while it runs; 6 is the one
    // that lets it go on.
    dialogs.Answer(6);
    ASSERT_TRUE(ImportSeries(package));
    // The sample series and the user series make two, so the first import brings the count to 3
    // and the second to 4.
    ASSERT_EQ(StonesLib->SeriesCount(), 3 + round);
    // Only series of exactly the package's name count: the second import is "_1" again.
    EXPECT_EQ(StonesLib->GetSeries(2 + round).Name, "Glitter_1");
    EXPECT_EQ(StonesLib->GetSeries(2 + round).Type_, kSeriesStar);
  }
  ASSERT_EQ(dialogs.Dialogs().size(), 2u);
  EXPECT_EQ(dialogs.Dialogs()[0].Caption, "Glimra");
  EXPECT_EQ(dialogs.Dialogs()[0].Text, "Import series: \"Glitter\" ?");
  EXPECT_EQ(dialogs.Dialogs()[0].Buttons, "Yes|No");
  // Two imports carried "blue picture" for this name, and the file on disk still has the edited
  // text.
  EXPECT_EQ(root.ReadFile("ini/Glimra/img/Blue.jpg"), "edited");

  // The first import: new IDs above the old maxima, in package order, stones mapped onto them.
  const TOneSeries imported = StonesLib->GetSeries(2);
  EXPECT_EQ(imported.ID, 3);
  // New entries go to the end of the lists: sample first, then the user series, then the imports.
  // The first import therefore starts at size 10, colour 14 and stone 90.
  const int32_t firstSize = kSampleSizes + 3, firstColor = kSampleColors + 2, firstStone = kSampleStones + 6;
  for (int i = 0; i < 3; ++i) {
    const TOneSize s = StonesLib->GetSize(firstSize + i);
    EXPECT_EQ(s.ID, maxSize + 1 + i);
    EXPECT_EQ(s.SeriesID, imported.ID);
    EXPECT_EQ(s.D, StonesLib->GetSize(kSampleSizes + i).D);
  }
  for (int i = 0; i < 2; ++i) {
    const TOneColor c = StonesLib->GetColor(firstColor + i), old = StonesLib->GetColor(kSampleColors + i);
    EXPECT_EQ(c.ID, maxColor + 1 + i);
    EXPECT_EQ(c.SeriesID, imported.ID);
    EXPECT_EQ(c.Name, old.Name);
    EXPECT_EQ(c.JPGName, old.JPGName);
    EXPECT_EQ(c.Color, old.Color);
    EXPECT_EQ(c.UseToGetColor, old.UseToGetColor);
  }
  for (int i = 0; i < 6; ++i) {
    const TOneStone s = StonesLib->GetStone(firstStone + i), old = StonesLib->GetStone(kSampleStones + i);
    EXPECT_EQ(s.ID, maxStone + 1 + i);
    EXPECT_EQ(s.SeriesID, imported.ID);
    // AddUserSeries hands out consecutive IDs, so a colour's distance from the first one, 0 or 1,
    // must be the same after the mapping. The sizes below follow the same rule with distances 0 to
    // 2.
    EXPECT_EQ(s.ColorsID, old.ColorsID - colorIDs[0] + maxColor + 1);
    EXPECT_EQ(s.SizesID, old.SizesID - sizeIDs[0] + maxSize + 1);
    EXPECT_EQ(s.ShowInCatalog, old.ShowInCatalog);
    EXPECT_EQ(s.Price, old.Price);
    EXPECT_EQ(s.Memo, old.Memo);
    // A stone's name is put together from its parts, so the new series name shows in it: "Blue,
    // G0, Glitter" becomes "Blue, G0, Glitter_1".
    EXPECT_EQ(s.Name, old.Name + "_1");  // colour, size, series
  }
  // Saved: a fresh load has both imports.
  EXPECT_EQ(Reloaded()->SeriesCount(), 4);
  // The 18 stones are three times six: the user series itself and its two imports.
  EXPECT_EQ(Reloaded()->StonesCount(), kSampleStones + 18);
}

TEST_F(SeriesExchange, APackageTravelsToAnotherInstallationWithItsPictures) {
  AddUserSeries();
  ASSERT_TRUE(ExportSeries(1, root.Path("glitter.gmc")));
  // The bytes are taken into memory while the first root is still the current one, then written
  // into the second.
  const std::string package = root.ReadFile("glitter.gmc");
  ReleaseStonesLib();

  testing_support::TempInstallRoot other;
  other.WriteFile("lib/GM.dll", catalogue_test::SampleLibraryBytes());
  other.WriteFile("in/glitter.gmc", package);
  InitStonesLib();
  dialogs.Answer(6);
  ASSERT_TRUE(ImportSeries(other.Path("in/glitter.gmc")));
  // This installation has no series called "Glitter", so the name needs no suffix.
  EXPECT_EQ(StonesLib->GetSeries(1).Name, "Glitter");
  EXPECT_EQ(other.ReadFile("ini/Glimra/img/Blue.jpg"), "blue picture");
  // Nothing was put into the picture folder beforehand, so the import also has to make the
  // sub-folder Red.
  EXPECT_EQ(other.ReadFile("ini/Glimra/img/Red/Rose.jpg"), "rose picture");
  const std::unique_ptr<TGlimraLib> saved = Reloaded();
  ASSERT_EQ(saved->SeriesCount(), 2);
  EXPECT_EQ(saved->SizesCount(), kSampleSizes + 3);
  EXPECT_EQ(saved->ColorsCount(), kSampleColors + 2);
  ASSERT_EQ(saved->StonesCount(), kSampleStones + 6);
  // The last stone has colour 1 and size 2, which AddUserSeries prices at 0.25 * (1 + 3 + 2) =
  // 1.5.
  EXPECT_EQ(saved->GetStone(kSampleStones + 5).Price, 1.5);
  EXPECT_EQ(saved->GetStone(kSampleStones + 5).Name, "Ros\xC3\xA9, G2, Glitter");
  EXPECT_TRUE(dialogs.Messages().empty());
}

// A package whose series has the main series' ID is not added as a new series. Its stones are
// looked up by ID in the catalogue, and series, size and stone carry other values here to show
// which of them are taken over.
TEST_F(SeriesExchange, AMainSeriesPackageChangesOnlyPricesAndMemos) {
  TSeriesPackage p;
  p.Series = {kMainSeriesID, "Renamed", kSeriesStar};
  TOneSize size;
  size.ID = 1, size.SeriesID = 1, size.Name = "renamed", size.D = 9;
  p.Sizes.push_back(size);
  TOneStone known;
  known.ID = 3, known.ShowInCatalog = false, known.SeriesID = 1, known.ColorsID = 5, known.SizesID = 6;
  known.Price = 1.25, known.Memo = "new memo";
  // Differs from the known stone only in its ID, so the unchanged stone count shows that the ID
  // alone decides.
  TOneStone unknown = known;
  unknown.ID = 5000;
  p.Stones = {known, unknown};
  root.WriteFile("main.gmc", SeriesPackageBytes(p));
  const TOneStone before = StonesLib->GetStonebyID(3);

  dialogs.Answer(6);
  ASSERT_TRUE(ImportSeries(root.Path("main.gmc")));
  // The package's own name appears in the question, although the series is not renamed afterwards.
  EXPECT_EQ(dialogs.Dialogs()[0].Text, "Import series: \"Renamed\" ?");
  const std::unique_ptr<TGlimraLib> saved = Reloaded();
  // The same checks run on the catalogue in memory and on a fresh load, so a change made in only
  // one of them is found.
  for (TGlimraLib* lib : {StonesLib.get(), saved.get()}) {
    EXPECT_EQ(lib->SeriesCount(), 1);
    EXPECT_EQ(lib->GetSeries(0).Name, "Hotfix Round");
    EXPECT_EQ(lib->GetSize(0).Name, "SS6");
    ASSERT_EQ(lib->StonesCount(), kSampleStones);
    const TOneStone after = lib->GetStonebyID(3);
    EXPECT_EQ(after.Price, 1.25);
    EXPECT_EQ(after.Memo, "new memo");
    EXPECT_EQ(after.ShowInCatalog, before.ShowInCatalog);
    EXPECT_EQ(after.ColorsID, before.ColorsID);
    EXPECT_EQ(after.SizesID, before.SizesID);
    // Stone 4 is not in the package and keeps its price.
    EXPECT_EQ(lib->GetStonebyID(4).Price, 0);
  }
}

TEST_F(SeriesExchange, WithoutYesNothingIsMergedAndNoPictureIsWritten) {
  root.WriteFile("small.gmc", HexBytes(kSmallPackage));
  for (int answer : {2, 0}) {  // No, then a question left without an answer
    // For 0 nothing is queued, so the second question meets an empty queue, which must count as a
    // refusal.
    if (answer) dialogs.Answer(answer);
    EXPECT_FALSE(ImportSeries(root.Path("small.gmc")));
  }
  EXPECT_EQ(dialogs.Dialogs().size(), 2u);
  EXPECT_EQ(StonesLib->SeriesCount(), 1);
  // Neither the picture, the temporary picture file nor the series file may exist, so nothing
  // reaches the disk before the user agrees.
  EXPECT_FALSE(plat::PathExists("c:\\Mivo\\ini\\Glimra\\img\\p.jpg"));
  EXPECT_FALSE(plat::PathExists("c:\\Mivo\\temp\\temp.jpg"));
  EXPECT_FALSE(plat::PathExists("c:\\Mivo\\ini\\Glimra\\Series.cat"));

  dialogs.Answer(6);
  // The same package with a yes does write its picture, which shows that the files were absent
  // above because of the answer.
  ASSERT_TRUE(ImportSeries(root.Path("small.gmc")));
  EXPECT_EQ(root.ReadFile("ini/Glimra/img/p.jpg"), HexBytes("FFD8FF"));
}

TEST_F(SeriesExchange, APackageThatCannotBeReadMergesNothingAndSaysSo) {
  const std::string good = HexBytes(kSmallPackage);
  std::string huge = good;
  // Offset 18 holds the size count.
  huge.replace(18, 4, HexBytes("FFFFFF7F"));
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"empty", ""}, {"three bytes", "gmc"}, {"bad magic", "GMC" + good.substr(3)},
               {"truncated", good.substr(0, good.size() - 1)}, {"count of 2^31 - 1", huge}};
  for (const auto& c : cases) {
    root.WriteFile("bad.gmc", c.bytes);
    EXPECT_FALSE(ImportSeries(root.Path("bad.gmc"))) << c.what;
  }
  EXPECT_FALSE(ImportSeries(root.Path("missing.gmc")));
  // Message boxes are recorded among the dialogs too, so equal counts mean that no question came
  // in addition to the error messages.
  EXPECT_TRUE(dialogs.Dialogs().size() == dialogs.Messages().size()) << "no question was asked";
  // Five damaged files and the missing one give the same message, six in all.
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>(
                                    6, "The file is not a series package or it is damaged. Nothing was imported."));
  EXPECT_EQ(StonesLib->SeriesCount(), 1);
  EXPECT_FALSE(plat::PathExists("c:\\Mivo\\ini\\Glimra\\Series.cat"));
  // is_empty throws for a path that does not exist, so this also relies on the picture folder
  // being there after setup.
  EXPECT_TRUE(std::filesystem::is_empty(root.Path("ini/Glimra/img")));
}

TEST_F(SeriesExchange, PictureNamesThatLeaveThePictureFolderWriteNothing) {
  TSeriesPackage p = SmallPackage();
  // The first five are refused: steps to the parent folder with either kind of slash, a path with
  // a drive, and a name that ends in a backslash and so names no file. The last one begins with a
  // backslash but still counts as inside the picture folder.
  const char* names[] = {"..\\..\\Conf.ini", "Red\\..\\..\\..\\x.jpg", "C:\\evil.jpg", "a/../../../b.jpg", "Red\\",
                         "\\Good.jpg"};
  p.Colors.clear();
  p.Stones.clear();
  for (const char* name : names) {
    TPackageColor c = SmallPackage().Colors[0];
    c.Color.ID = static_cast<int32_t>(p.Colors.size()) + 20;
    c.Color.JPGName = name;
    // The content repeats the name, so a file found later tells which colour it came from.
    c.Picture = std::string("bytes of ") + name;
    p.Colors.push_back(c);
  }
  root.WriteFile("hostile.gmc", SeriesPackageBytes(p));
  dialogs.Answer(6);
  // Refused pictures do not stop the import; the series is merged without them.
  ASSERT_TRUE(ImportSeries(root.Path("hostile.gmc")));

  // Every colour is there; only the one whose name stays inside keeps its name and picture.
  ASSERT_EQ(StonesLib->ColorsCount(), kSampleColors + 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(StonesLib->GetColor(kSampleColors + i).JPGName, "") << names[i];
  EXPECT_EQ(StonesLib->GetColor(kSampleColors + 5).JPGName, "\\Good.jpg");
  EXPECT_EQ(root.ReadFile("ini/Glimra/img/Good.jpg"), "bytes of \\Good.jpg");
  namespace fs = std::filesystem;
  int files = 0;
  // Walks the whole root, not just the picture folder, so a picture written to some other place in
  // it is found as well.
  for (const auto& e : fs::recursive_directory_iterator(root.Root()))
    if (e.is_regular_file()) {
      const std::string rel = fs::relative(e.path(), root.Root()).string();
      EXPECT_TRUE(rel == "hostile.gmc" || rel == "lib/GM.dll" || rel.rfind("ini/Glimra/", 0) == 0 ||
                  rel == "temp/temp.jpg")
          << rel;
      if (rel.rfind("ini/Glimra/img/", 0) == 0) ++files;
    }
  EXPECT_EQ(files, 1);
  // The five refused pictures lead to one message, not five.
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<std::string>{"Some pictures of the package were not imported: their names lead outside the "
                                      "picture folder or they could not be written."}));
}

TEST_F(SeriesExchange, StonesWithoutTheirSizeAreLeftOutAndTheUserIsTold) {
  TSeriesPackage p = SmallPackage();
  // Without a picture there is no picture message, and the message about left-out values must be
  // the only one.
  p.Colors[0].Picture.reset();
  // Size 5 is dropped when the package is read, which leaves stone 9 without its size although the
  // stone's own values are fine.
  p.Sizes[0].D = std::numeric_limits<double>::infinity();
  TOneStone orphan = p.Stones[0];
  // Colour 99 is not in the package, so this stone lacks its colour as well as its size.
  orphan.ID = 10, orphan.ColorsID = 99;
  p.Stones.push_back(orphan);
  TOneSize kept;
  kept.ID = 6, kept.Name = "kept", kept.D = 1;
  p.Sizes.push_back(kept);
  TOneStone good = p.Stones[0];
  // Size 6 and colour 7 both arrive, which makes this the one stone of three that can be merged.
  good.ID = 11, good.SizesID = 6;
  p.Stones.push_back(good);
  root.WriteFile("p.gmc", SeriesPackageBytes(p));
  dialogs.Answer(6);
  ASSERT_TRUE(ImportSeries(root.Path("p.gmc")));
  EXPECT_EQ(StonesLib->SizesCount(), kSampleSizes + 1);
  ASSERT_EQ(StonesLib->StonesCount(), kSampleStones + 1);
  // The stone must refer to the ID the size was given on import, not to the 6 it had in the
  // package.
  EXPECT_EQ(StonesLib->GetStone(kSampleStones).SizesID, StonesLib->GetSize(kSampleSizes).ID);
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{"Some sizes or stones of the package hold values the "
                                                          "catalogue cannot store. They were left out."}));
}

TEST_F(SeriesExchange, IDsThatWouldPassTheCataloguesLimitMergeNothing) {
  // With a series at the highest permitted ID, the next one would be kMaxCatalogID + 1. Sizes,
  // colours and stones would still fit, yet the unchanged size count below shows that they are not
  // merged on their own.
  TOneSeries high{kMaxCatalogID, "high", kSeriesCircle};
  StonesLib->AddSeries(high);
  root.WriteFile("small.gmc", HexBytes(kSmallPackage));
  dialogs.Answer(6);
  EXPECT_FALSE(ImportSeries(root.Path("small.gmc")));
  // The two are the sample series and the one added above.
  EXPECT_EQ(StonesLib->SeriesCount(), 2);
  EXPECT_EQ(StonesLib->SizesCount(), kSampleSizes);
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{"Error series import/export!"}));
}

TEST_F(SeriesExchange, AnExportThatFailsSaysSoAndLeavesNoFile) {
  AddUserSeries();
  // A folder with the target's name blocks the second export; the first one fails because its
  // parent folders do not exist.
  std::filesystem::create_directories(root.Path("taken.gmc"));
  EXPECT_FALSE(ExportSeries(1, root.Path("no/folder/x.gmc")));
  EXPECT_FALSE(ExportSeries(1, root.Path("taken.gmc")));
  // Positions 0 and 1 are taken by the sample and the user series, so 2 is just past the end.
  EXPECT_FALSE(ExportSeries(2, root.Path("x.gmc")));  // no such series
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>(3, "Error series import/export!"));
  EXPECT_FALSE(std::filesystem::exists(root.Path("x.gmc")));
  EXPECT_TRUE(std::filesystem::is_empty(root.Path("taken.gmc")));
  for (const auto& e : std::filesystem::directory_iterator(root.Root()))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(SeriesExchange, FileRoutines) {
  root.WriteFile("four", "1234");
  EXPECT_EQ(GetFileSizeByName(root.Path("four")), 4);
  EXPECT_EQ(GetFileSizeByName(root.Path("none")), -1);
  // A folder has no file size and gives -1, the same as a missing file.
  EXPECT_EQ(GetFileSizeByName(root.Root()), -1);

  namespace fs = std::filesystem;
  // 400 days back is far from the present, so a copy that got its date from being written would
  // not match.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(root.Path("four"), old);
  // The target exists already, so the copy also has to replace its content.
  root.WriteFile("copy", "replaced");
  ASSERT_TRUE(CopyFileKeepDate(root.Path("four"), root.Path("copy")));
  EXPECT_EQ(root.ReadFile("copy"), "1234");
  EXPECT_EQ(fs::last_write_time(root.Path("copy")), old);
  // A source that is missing must be noticed before the target is touched; the next line checks
  // that the content is still there.
  EXPECT_FALSE(CopyFileKeepDate(root.Path("none"), root.Path("copy")));
  EXPECT_EQ(root.ReadFile("copy"), "1234");

  // The working directory belongs to the whole process, so it must be the same after the folders
  // were made.
  const fs::path before = fs::current_path();
  ASSERT_TRUE(CreateFolderChain("c:\\Mivo\\ini\\Glimra\\img\\A\\B"));
  // The folders were created as A and B and are looked up in lower case, so the lookup has to
  // ignore case as Windows paths do.
  EXPECT_TRUE(plat::DirectoryExists("c:\\Mivo\\ini\\Glimra\\img\\a\\b"));
  EXPECT_EQ(fs::current_path(), before);
}

}  // namespace

/*
 * Moves a series with its sizes, colours, pictures and stones between catalogues as a binary
 * package, and stone prices as semicolon-separated text. Turning bytes into records and back is
 * kept apart from changing the catalogue, and the import and export routines near the end join the
 * two with files and dialogs. A package is parsed completely before the catalogue changes, and its
 * pictures are written only after the merge has succeeded. Those routines work on the shared
 * StonesLib, while the functions they call take the catalogue as a parameter. Both imports finish
 * by saving it.
 */
#include "GM2Exchange.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "CodePage.h"
#include "ColorPictures.h"
#include "FileUtil.h"
#include "FormatSettings.h"
#include "GM2ByteStream.h"
#include "GM2LibClass.h"
#include "GM2LibVars.h"
#include "MivoDialogs.h"
#include "Paths.h"
#include "TextUtil.h"
#include "TranslateForm.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxShortText = 255;

// The smallest record of each kind: a count is checked against the bytes left divided by it, so no
// count can make the reader reserve or loop beyond what the file holds.
constexpr size_t kMinSizeRecord = 4 + 4 + 4 + 8;
// The two single bytes are the picture flag and UseToGetColor. Texts count as their bare 4-byte
// length, and the optional picture does not count at all, which gives 22 bytes.
constexpr size_t kMinColorRecord = 4 + 4 + 4 + 4 + 4 + 1 + 1;
// 29 bytes, so with 58 bytes left a count of 2 stones is accepted and a count of 3 refused.
constexpr size_t kMinStoneRecord = 4 + 1 + 4 + 4 + 4 + 4 + 8;

// Packages and price lists are read whole. Nothing the export writes comes near this; a larger file
// is none of them and would only exhaust memory.
constexpr uintmax_t kMaxExchangeFileBytes = uintmax_t(1) << 30;

constexpr char kTempFolder[] = "C:\\Mivo\\temp\\";
constexpr char kTempPicture[] = "C:\\Mivo\\temp\\temp.jpg";
constexpr char kQuestionCaption[] = "Glimra";
constexpr int kAnswerYes = 6;

// Items of this module's message table.
constexpr int kImportSeriesItem = 20;
constexpr int kSeriesErrorItem = 21;
constexpr int kNotAPackageItem = 73;
constexpr int kPicturesNotImportedItem = 74;
constexpr int kRecordsSkippedItem = 75;

// A package text: each byte is the character of that code (0 to 255), kept as a short text.
class PackageReader : public TByteReader {
 public:
  using TByteReader::TByteReader;
  // The reader moves past the full count even when the text is cut. Bytes from 128 up take two
  // bytes in UTF-8, so the result can be longer than the stored text.
  bool Text(std::string& v) {
    std::string_view bytes;
    if (!Counted(bytes)) return false;
    std::string utf8;
    for (char c : bytes.substr(0, kMaxShortText)) plat::AppendUtf8(utf8, static_cast<unsigned char>(c));
    v = ShortText(utf8);
    return true;
  }
  // Dividing the bytes left, instead of multiplying the count, cannot overflow. With 100 bytes
  // left and a minimum of 20, a count of 5 passes and 6 fails; 0 passes as an empty list.
  bool Count(size_t minRecord, int32_t& n) {
    return Int(n) && n >= 0 && static_cast<size_t>(n) <= Left() / minRecord;
  }
};

class PackageWriter : public TByteWriter {
 public:
  // The low byte of every UTF-16 code unit.
  void Text(const std::string& utf8) {
    // Characters up to U+00FF come back unchanged through PackageReader::Text. Those above keep
    // only their low byte: U+0141 is written as 0x41 and read as "A".
    std::string bytes;
    for (char16_t unit : plat::Utf8ToUtf16(utf8)) bytes += static_cast<char>(unit & 0xFF);
    Int(static_cast<int32_t>(bytes.size()));
    Raw(bytes);
  }
};

// A package double can hold any bit pattern; NaN fails the comparison and is turned away together
// with zero and negative diameters.
bool StorableSize(const TOneSize& s) { return s.D > 0 && IsStorableDiameter(s.D); }
// Unlike a diameter, a price may be zero.
bool StorableStone(const TOneStone& s) { return s.Price >= 0 && IsStorablePrice(s.Price); }

// Fields are read in the order SeriesPackageBytes writes them, and the chain stops at the first
// one that does not fit.
bool ReadSize(PackageReader& r, TOneSize& s) {
  return r.Int(s.ID) && r.Int(s.SeriesID) && r.Text(s.Name) && r.Double(s.D);
}

bool ReadColor(PackageReader& r, TPackageColor& pc) {
  TOneColor& c = pc.Color;
  uint8_t hasPicture;
  if (!r.Int(c.ID) || !r.Int(c.SeriesID) || !r.Text(c.Name) || !r.Int(c.Color) || !r.Text(c.JPGName) ||
      !r.Byte(hasPicture))
    return false;
  // Only the byte 1 announces a picture. After any other value no length follows, and the next
  // byte is already UseToGetColor.
  if (hasPicture == 1) {
    std::string_view picture;
    if (!r.Counted(picture)) return false;
    pc.Picture = std::string(picture);
  }
  return r.Flag(c.UseToGetColor);
}

// Here the memo comes before the price and the price is a double, whereas the stones catalogue
// file has the price first, as an Int32 in hundredths. The two layouts cannot share a reader.
bool ReadStone(PackageReader& r, TOneStone& s) {
  return r.Int(s.ID) && r.Flag(s.ShowInCatalog) && r.Int(s.SeriesID) && r.Int(s.ColorsID) && r.Int(s.SizesID) &&
         r.Text(s.Memo) && r.Double(s.Price);
}

// A count and its records; a record whose values the catalogue cannot store is counted in skipped.
template <class T, class Read, class Storable>
bool ReadRecords(PackageReader& r, size_t minRecord, Read read, Storable storable, std::vector<T>& records,
                 int32_t& skipped) {
  int32_t count;
  if (!r.Count(minRecord, count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    T record;
    // A record that cannot be read ends the whole package, because the start of the next one is
    // then unknown. One that reads well but cannot be stored is only skipped, and the reader
    // already stands at its successor.
    if (!read(r, record)) return false;
    if (storable(record)) records.push_back(std::move(record));
    else ++skipped;
  }
  return true;
}

// A decimal integer: blanks around it, an optional sign and digits only.
std::optional<int32_t> DecimalInt(std::string_view text) {
  // " +12 " passes the check as "+12", while "12a", "1 2", a lone "-" and an empty text give
  // nothing.
  const std::string s = plat::TrimBlanks(text);
  const size_t digits = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (s.size() == digits || s.find_first_not_of("0123456789", digits) != std::string::npos) return std::nullopt;
  return plat::ParseInt32(s);
}

// Takes the ID before the first semicolon and the price after the fourth; the three names between
// are passed over unread. "17;A;B;C;12;" gives stone 17 the price 12. The two heading lines of an
// exported list need no special case: ";;;;;" has an empty ID and "ID" is not a number.
std::optional<TPriceEntry> PriceLine(std::string_view line) {
  const size_t first = line.find(';');
  if (first == std::string_view::npos || first == 0) return std::nullopt;
  const std::optional<int32_t> id = DecimalInt(line.substr(0, first));
  if (!id || *id < 1) return std::nullopt;
  size_t at = first + 1;
  for (int field = 0; field < 3; ++field) {  // series, colour, size
    const size_t end = line.find(';', at);
    if (end == std::string_view::npos) return std::nullopt;
    at = end + 1;
  }
  std::string_view text = line.substr(at);
  // The closing semicolon is optional: when find returns npos, substr keeps the rest of the line.
  text = text.substr(0, text.find(';'));
  const std::optional<double> price = plat::TextToFloat(text);
  if (!price || *price < 0 || !IsStorablePrice(*price)) return std::nullopt;
  return TPriceEntry{*id, *price};
}

bool ReadExchangeFile(const std::string& native, std::string& bytes) {
  std::error_code ec;
  // The size is checked before anything is read into memory. A missing file reports through ec and
  // gives false instead of an exception.
  const uintmax_t size = fs::file_size(native, ec);
  return !ec && size <= kMaxExchangeFileBytes && plat::ReadWholeFile(native, bytes);
}

// An existing picture is never replaced. The new one goes through temp.jpg, as pictures always have,
// and keeps its folder's case-insensitive spelling through MapPath.
bool WritePackagePicture(const TPackagePicture& picture) {
  // A picture that is already there counts as success, so the import reports no loss for it.
  if (plat::FileExists(picture.Path)) return true;
  const std::string target = plat::MapPath(picture.Path);
  // The folder must exist before the copy, and the chain stops at the first step that fails, so a
  // failed write to the temporary file never leads to copying an older one left there.
  return plat::CreateFolderChain(fs::path(target).parent_path().string()) &&
         plat::WriteFileAtomic(plat::MapPath(kTempPicture), *picture.Bytes) && CopyFileKeepDate(kTempPicture, target);
}

}  // namespace

// ---- series packages

TPackageRead ReadSeriesPackage(std::string_view Bytes) {
  TPackageRead result;
  // Each failure returns with Package still empty, so a caller need only test Package; Error gives
  // the reason.
  auto fail = [&result](std::string why) {
    result.Error = std::move(why);
    return std::move(result);
  };
  PackageReader r(Bytes);
  std::string_view magic;
  uint8_t version;
  if (!r.Raw(kPackageMagic.size(), magic) || magic != kPackageMagic) return fail("the file does not begin with \"gmc\"");
  if (!r.Byte(version) || version != kPackageVersion) return fail("the package version is not 1");

  TSeriesPackage p;
  if (!r.Int(p.Series.ID) || !r.Text(p.Series.Name) || !r.Int(p.Series.Type_))
    return fail("the package ends inside its series");
  if (!ReadRecords(r, kMinSizeRecord, ReadSize, StorableSize, p.Sizes, result.Skipped))
    return fail("the sizes do not fit the package");
  // A colour holds no floating-point value that storing could reject, so none is skipped here.
  if (!ReadRecords(r, kMinColorRecord, ReadColor, [](const TPackageColor&) { return true; }, p.Colors, result.Skipped))
    return fail("the colours do not fit the package");
  if (!ReadRecords(r, kMinStoneRecord, ReadStone, StorableStone, p.Stones, result.Skipped))
    return fail("the stones do not fit the package");
  // Set only once all three lists have been read. Bytes after the last stone are not looked at.
  result.Package = std::move(p);
  return result;
}

// The IDs written are those of the exporting catalogue. They only need to link the stones to the
// sizes and colours within the package, as MergeSeriesPackage gives out new ones.
std::string SeriesPackageBytes(const TSeriesPackage& Package) {
  PackageWriter w;
  w.Raw(kPackageMagic);
  w.Byte(kPackageVersion);
  w.Int(Package.Series.ID);
  w.Text(Package.Series.Name);
  w.Int(Package.Series.Type_);
  w.Int(static_cast<int32_t>(Package.Sizes.size()));
  for (const TOneSize& s : Package.Sizes) {
    w.Int(s.ID);
    w.Int(s.SeriesID);
    w.Text(s.Name);
    w.Double(s.D);
  }
  w.Int(static_cast<int32_t>(Package.Colors.size()));
  for (const TPackageColor& pc : Package.Colors) {
    const TOneColor& c = pc.Color;
    w.Int(c.ID);
    w.Int(c.SeriesID);
    w.Text(c.Name);
    w.Int(c.Color);
    w.Text(c.JPGName);
    // The flag keeps "no picture" apart from an empty one: without a picture no length is written,
    // while an empty picture has the flag 1 and the length 0.
    w.Flag(pc.Picture.has_value());
    if (pc.Picture) {
      w.Int(static_cast<int32_t>(pc.Picture->size()));
      w.Raw(*pc.Picture);
    }
    w.Flag(c.UseToGetColor);
  }
  w.Int(static_cast<int32_t>(Package.Stones.size()));
  for (const TOneStone& s : Package.Stones) {
    w.Int(s.ID);
    w.Flag(s.ShowInCatalog);
    w.Int(s.SeriesID);
    w.Int(s.ColorsID);
    w.Int(s.SizesID);
    w.Text(s.Memo);
    w.Double(s.Price);
  }
  return w.Take();
}

std::optional<TSeriesPackage> PackageOfSeries(const TGlimraLib& Lib, int32_t SeriesPos, std::string& Error) {
  if (SeriesPos < 0 || SeriesPos >= Lib.SeriesCount()) {
    Error = "no series is chosen";
    return std::nullopt;
  }
  TSeriesPackage p;
  p.Series = Lib.GetSeries(SeriesPos);
  const int32_t id = p.Series.ID;
  for (int32_t i = 0; i < Lib.SizesCount(); ++i)
    if (TOneSize s = Lib.GetSize(i); s.SeriesID == id) p.Sizes.push_back(std::move(s));
  for (int32_t i = 0; i < Lib.ColorsCount(); ++i) {
    TPackageColor pc{Lib.GetColor(i), std::nullopt};
    if (pc.Color.SeriesID != id) continue;
    // Library pictures are resources, not files: they travel by name only.
    const std::optional<std::string> path =
        IsLibraryPictureName(pc.Color.JPGName) ? std::nullopt : UserPicturePath(pc.Color.JPGName);
    // A colour whose file does not exist still travels, without a picture. A file that exists but
    // cannot be read stops the export, so a package is not written with a picture silently left
    // out. The size limit comes from the Int32 length in the format.
    if (path && plat::FileExists(*path)) {
      std::string bytes;
      if (!plat::ReadWholeFile(plat::MapPath(*path), bytes) || bytes.size() > INT32_MAX) {
        Error = "the picture " + *path + " cannot be read";
        return std::nullopt;
      }
      pc.Picture = std::move(bytes);
    }
    p.Colors.push_back(std::move(pc));
  }
  for (int32_t i = 0; i < Lib.StonesCount(); ++i)
    if (TOneStone s = Lib.GetStone(i); s.SeriesID == id) p.Stones.push_back(std::move(s));
  return p;
}

std::optional<TPackageMerge> MergeSeriesPackage(TGlimraLib& Lib, const TSeriesPackage& Package) {
  // Added in 64 bits, so a maximum near the Int32 limit cannot wrap. All four lists are tested
  // before the first record is added, which means a refused merge leaves the catalogue as it was.
  auto fits = [](int32_t max, size_t added) { return int64_t(max) + int64_t(added) <= kMaxCatalogID; };
  if (!fits(Lib.SeriesListMaxID(), 1) || !fits(Lib.SizesListMaxID(), Package.Sizes.size()) ||
      !fits(Lib.ColorsListMaxID(), Package.Colors.size()) || !fits(Lib.StonesListMaxID(), Package.Stones.size()))
    return std::nullopt;

  TPackageMerge m;
  TOneSeries series = Package.Series;
  series.ID = Lib.SeriesListMaxID() + 1;
  int32_t sameName = 0;
  for (int32_t i = 0; i < Lib.SeriesCount(); ++i)
    if (Lib.GetSeries(i).Name == Package.Series.Name) ++sameName;
  // With one series called "Lux" present, the new one becomes "Lux_1"; with two, "Lux_2". The
  // suffix lengthens the name, hence the second pass through ShortText.
  if (sameName > 0) series.Name = ShortText(series.Name + "_" + std::to_string(sameName));
  Lib.AddSeries(series);
  m.SeriesID = series.ID;
  m.SeriesName = series.Name;

  // The new ID of each package ID; of two records with one ID the later wins, as in SortCatalog.
  std::unordered_map<int32_t, int32_t> sizeIDs, colorIDs;
  // Each new ID is one above the current maximum, read again for every record, so this relies on
  // AddSize raising that maximum. With a maximum of 40, package size 7 becomes 41 and sizeIDs[7]
  // leads a stone of size 7 to it.
  for (TOneSize s : Package.Sizes) {
    const int32_t old = s.ID;
    s.ID = Lib.SizesListMaxID() + 1;
    s.SeriesID = series.ID;
    s.Index = 0;
    s.NewIndex = 0;
    Lib.AddSize(s);
    sizeIDs[old] = s.ID;
  }
  for (const TPackageColor& pc : Package.Colors) {
    TOneColor c = pc.Color;
    const int32_t old = c.ID;
    c.ID = Lib.ColorsListMaxID() + 1;
    c.SeriesID = series.ID;
    c.Index = 0;
    c.NewIndex = 0;
    if (!c.JPGName.empty() && !IsLibraryPictureName(c.JPGName)) {
      if (std::optional<std::string> path = UserPicturePath(c.JPGName)) {
        // Only a pointer to the picture's bytes is kept, so Package must outlive the returned
        // merge. Nothing is written to disk here; the caller does that.
        if (pc.Picture) m.Pictures.push_back({*path, &*pc.Picture});
      } else {
        // A name that leads out of the picture folder names no picture of this installation.
        c.JPGName.clear();
        // Counted only when the package carried the picture itself; a bare name that is cleared
        // loses no picture data.
        if (pc.Picture) ++m.PicturesRefused;
      }
    }
    Lib.AddColor(c);
    colorIDs[old] = c.ID;
  }
  for (const TOneStone& ps : Package.Stones) {
    const auto size = sizeIDs.find(ps.SizesID);
    const auto color = colorIDs.find(ps.ColorsID);
    // This also drops the stones of a size that ReadRecords skipped, since its ID never entered
    // the map. Such a stone adds to the skipped count as well as the size did.
    if (size == sizeIDs.end() || color == colorIDs.end()) {
      ++m.StonesSkipped;
      continue;
    }
    // Built field by field instead of copied, so anything else in TOneStone keeps its initial
    // value and nothing from the package slips in.
    TOneStone s;
    s.ID = Lib.StonesListMaxID() + 1;
    s.ShowInCatalog = ps.ShowInCatalog;
    s.SeriesID = series.ID;
    s.ColorsID = color->second;
    s.SizesID = size->second;
    s.Memo = ps.Memo;
    s.Price = ps.Price;
    Lib.AddStone(s);
  }
  return m;
}

// Takes over only memo and price, for stones whose ID the catalogue already has. Unknown IDs are
// passed over, so this adds no stone, and the package's sizes, colours and pictures are not used.
int32_t UpdateMainSeries(TGlimraLib& Lib, const TSeriesPackage& Package) {
  int32_t updated = 0;
  for (const TOneStone& ps : Package.Stones) {
    if (!Lib.IsStoneExistsByStoneID(ps.ID)) continue;
    TOneStone s = Lib.GetStonebyID(ps.ID);
    s.Memo = ps.Memo;
    s.Price = ps.Price;
    Lib.SetStonebyID(ps.ID, s);
    ++updated;
  }
  return updated;
}

// ---- price lists

std::string PriceListBytes(const TGlimraLib& Lib) {
  // The names are gathered by ID once, so that the loop over the stones need not search the lists
  // for each line. A stone whose ID has no match gets an empty field and keeps its line.
  std::unordered_map<int32_t, std::string> series, sizes, colors;
  for (int32_t i = 0; i < Lib.SeriesCount(); ++i) series[Lib.GetSeries(i).ID] = Lib.GetSeries(i).Name;
  for (int32_t i = 0; i < Lib.SizesCount(); ++i) sizes[Lib.GetSize(i).ID] = Lib.GetSize(i).Name;
  for (int32_t i = 0; i < Lib.ColorsCount(); ++i) colors[Lib.GetColor(i).ID] = Lib.GetColor(i).Name;
  auto name = [](const std::unordered_map<int32_t, std::string>& names, int32_t id) {
    const auto it = names.find(id);
    return it == names.end() ? std::string() : it->second;
  };
  std::string text = ";;;;;\r\nID;Series;Color;Size;Price;\r\n";
  for (int32_t i = 0; i < Lib.StonesCount(); ++i) {
    const TOneStone s = Lib.GetStone(i);
    text += std::to_string(s.ID) + ";" + name(series, s.SeriesID) + ";" + name(colors, s.ColorsID) + ";" +
            name(sizes, s.SizesID) + ";" + plat::FloatToStr(s.Price) + ";\r\n";
  }
  // The text is built in UTF-8, like the catalogue's names, and converted once as a whole.
  return plat::Utf8ToAnsi(text);
}

std::vector<TPriceEntry> ParsePriceList(std::string_view Bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // Left in place, a byte order mark would become part of the first ID and that line would be
  // lost.
  if (Bytes.substr(0, kBom.size()) == kBom) Bytes.remove_prefix(kBom.size());
  std::vector<TPriceEntry> prices;
  size_t at = 0;
  while (at < Bytes.size()) {
    const size_t end = Bytes.find_first_of("\r\n", at);
    const std::string_view line = Bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (end == std::string_view::npos) at = Bytes.size();
    else at = end + (Bytes[end] == '\r' && end + 1 < Bytes.size() && Bytes[end + 1] == '\n' ? 2 : 1);
    if (std::optional<TPriceEntry> entry = PriceLine(line)) prices.push_back(*entry);
  }
  return prices;
}

int32_t ApplyPrices(TGlimraLib& Lib, const std::vector<TPriceEntry>& Prices) {
  int32_t applied = 0;
  for (const TPriceEntry& e : Prices) {
    // Entries are applied in file order, so the last of several lines for one stone decides its
    // price, and each of them counts as applied.
    if (!Lib.IsStoneExistsByStoneID(e.StoneID)) continue;
    TOneStone s = Lib.GetStonebyID(e.StoneID);
    s.Price = e.Price;
    Lib.SetStonebyID(e.StoneID, s);
    ++applied;
  }
  return applied;
}

// ---- the Catalog menu's routines

bool ExportSeries(int32_t SeriesPos, const std::string& FileName) {
  std::string error;
  // Without a catalogue the package stays empty and the user sees the same message as for a series
  // that cannot be packed.
  const std::optional<TSeriesPackage> package = StonesLib ? PackageOfSeries(*StonesLib, SeriesPos, error) : std::nullopt;
  if (!package || !plat::WriteFileAtomic(plat::MapPath(FileName), SeriesPackageBytes(*package))) {
    DlgShowCaption(kSeriesErrorItem);
    return false;
  }
  return true;
}

bool ImportSeries(const std::string& FileName) {
  if (!StonesLib) return false;
  CreateFolderChain(PictureFolder);
  CreateFolderChain(kTempFolder);
  const std::string path = plat::MapPath(FileName);
  std::string bytes;
  TPackageRead read;
  // Four bytes are the least a package can begin with: three for the magic and one for the
  // version. A missing file gives -1 and is turned away by the same test.
  if (GetFileSizeByName(path) >= 4 && ReadExchangeFile(path, bytes)) read = ReadSeriesPackage(bytes);
  if (!read.Package) {
    DlgShowCaption(kNotAPackageItem);
    return false;
  }
  const TSeriesPackage& package = *read.Package;
  const std::string question =
      ProgressCaption(GlimraCaptionsRow, kImportSeriesItem) + " \"" + package.Series.Name + "\" ?";
  // Up to this answer only folders have been created; the catalogue is still untouched.
  if (DlgMessage(question, kQuestionCaption, 2, -1) != kAnswerYes) return false;

  int32_t skipped = read.Skipped;
  bool picturesLost = false;
  // A package of the main series updates the stones already here. Merging it would add a second
  // copy of the series under a new ID.
  if (package.Series.ID == kMainSeriesID) {
    StonesLib->SortCatalog();
    UpdateMainSeries(*StonesLib, package);
  } else {
    const std::optional<TPackageMerge> merge = MergeSeriesPackage(*StonesLib, package);
    if (!merge) {
      DlgShowCaption(kSeriesErrorItem);
      return false;
    }
    skipped += merge->StonesSkipped;
    picturesLost = merge->PicturesRefused > 0;
    // A picture that cannot be written neither stops the others nor undoes the merge; the user is
    // told once, after the loop.
    for (const TPackagePicture& picture : merge->Pictures)
      if (!WritePackagePicture(picture)) picturesLost = true;
  }
  if (picturesLost) DlgShowCaption(kPicturesNotImportedItem);
  if (skipped > 0) DlgShowCaption(kRecordsSkippedItem);
  StonesLib->SortCatalog();
  StonesLib->SaveToFile();
  return true;
}

bool ExportPriceCsv(const std::string& FileName) {
  if (!StonesLib || !plat::WriteFileAtomic(plat::MapPath(FileName), PriceListBytes(*StonesLib))) {
    DlgShowMessage(std::string(kSaveErrorText));
    return false;
  }
  return true;
}

bool ImportPriceCsv(const std::string& FileName) {
  if (!StonesLib) return false;
  std::string bytes;
  if (!ReadExchangeFile(plat::MapPath(FileName), bytes)) {
    DlgShowMessage(std::string(kLoadErrorText));
    return false;
  }
  StonesLib->SortCatalog();
  // The count of applied prices is not used: lines for unknown stones are passed over without a
  // message.
  ApplyPrices(*StonesLib, ParsePriceList(bytes));
  StonesLib->SaveToFile();
  return true;
}

std::string WithExtension(const std::string& FileName, std::string_view Extension) {
  const size_t dot = FileName.rfind('.');
  const size_t folder = FileName.find_last_of("/\\");
  // A dot counts only after the last separator. With ".csv", "list.CSV" stays as it is, "list.txt"
  // becomes "list.txt.csv", and "a.b\list" gets the extension because its dot belongs to the
  // folder.
  const bool has = dot != std::string::npos && (folder == std::string::npos || dot > folder) &&
                   plat::EqualNoCase(std::string_view(FileName).substr(dot), Extension);
  return has ? FileName : FileName + std::string(Extension);
}

// ---- file routines

int32_t GetFileSizeByName(const std::string& FileName) {
  const std::string path = plat::MapPath(FileName);
  if (!plat::FileExists(path)) return -1;
  // Opened at its end, so the position tellg reports is the size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return -1;
  const std::streamoff size = in.tellg();
  if (size < 0) return -1;
  // Only the low 32 bits are kept: a file of 4 GiB and 10 bytes gives 10. ReadExchangeFile
  // therefore measures the file again in full width for its limit.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(size)));
}

bool CopyFileKeepDate(const std::string& Source, const std::string& Target) {
  const std::string from = plat::MapPath(Source), to = plat::MapPath(Target);
  std::error_code ec;
  const fs::file_time_type written = fs::last_write_time(from, ec);
  if (ec || !plat::CopyFileAtomic(from, to)) return false;
  // The copy gets its own time when written, so the source's date, read beforehand, is set last.
  // If only this step fails the result is false although the copy is already in place.
  fs::last_write_time(to, written, ec);
  return !ec;
}

bool CreateFolderChain(std::string_view Path) { return plat::CreateFolderChain(Path); }

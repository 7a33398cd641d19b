// The four catalogue files: little-endian Int32s, bytes, and texts as an Int32 count followed by that
// many Windows-1252 bytes, with no padding.
#include <algorithm>
#include <climits>

#include "CodePage.h"
#include "GM2ByteStream.h"
#include "GM2LibClass.h"

namespace {

constexpr uint8_t kFileVersion = 1;
constexpr size_t kMaxShortText = 255;

// Catalogue texts are Windows-1252 bytes; a longer text keeps its first 255 characters and a
// negative count is damage.
class Reader : public TByteReader {
 public:
  using TByteReader::TByteReader;
  // Counted moves past the whole text even when only its start is kept, so the next field is read
  // from the right place: a count of 300 advances the reader by 304 bytes and keeps 255.
  bool Text(std::string& v) {
    std::string_view bytes;
    if (!Counted(bytes)) return false;
    v = plat::AnsiToUtf8(bytes.substr(0, kMaxShortText));
    return true;
  }
};

class Writer : public TByteWriter {
 public:
  using TByteWriter::Int;
  // Saturates instead of wrapping; values that reach here were checked when they entered.
  void Int(int64_t v) { Int(static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX))); }
  // The cut is made on the Windows-1252 bytes, where one byte is one character, so it cannot split
  // a character as a cut in UTF-8 could. The count is written after the cut and so matches the
  // bytes that follow.
  void Text(const std::string& utf8) {
    std::string ansi = plat::Utf8ToAnsi(utf8);
    if (ansi.size() > kMaxShortText) ansi.resize(kMaxShortText);
    Int(static_cast<int32_t>(ansi.size()));
    Raw(ansi);
  }
};

}  // namespace

std::string CatalogFilePath(TCatalogFile file) {
  // The enum value is the index, so the names must stay in the order of TCatalogFile.
  static constexpr const char* kNames[] = {"Series.cat", "Sizes.cat", "Colors.cat", "Stones.cat"};
  return std::string(CatalogFolder) + kNames[static_cast<size_t>(file)];
}

bool TGlimraLib::ReadCatalogBytes(TCatalogFile file, std::string_view bytes) {
  Reader r(bytes);
  uint8_t version;  // any version is read the same way
  if (!r.Byte(version)) return false;
  if (file != TCatalogFile::Stones) {
    int32_t stored;
    if (!r.Int(stored)) return false;
    // Each of these three files carries its own highest ID ahead of the count; the stones file has
    // none. The maximum is only ever raised, and a stored value above kMaxCatalogID is ignored, so
    // reading a file cannot make IDs already handed out free again.
    int32_t& max = file == TCatalogFile::Series  ? FSeriesListMaxID
                   : file == TCatalogFile::Sizes ? FSizesListMaxID
                                                 : FColorsListMaxID;
    if (stored <= kMaxCatalogID) max = std::max(max, stored);
  }
  int32_t count;
  if (!r.Int(count)) return false;
  // Records are handed to the catalogue as they are read. A file that breaks off inside its third
  // record returns false after the first two were added.
  for (int32_t i = 0; i < count; ++i) {
    switch (file) {
      case TCatalogFile::Series: {
        TOneSeries s;
        if (!r.Int(s.ID) || !r.Text(s.Name) || !r.Int(s.Type_)) return false;
        AddSeries(s);
        break;
      }
      case TCatalogFile::Sizes: {
        TOneSize s;
        int32_t d;
        if (!r.Int(s.ID) || !r.Int(s.SeriesID) || !r.Text(s.Name) || !r.Int(d)) return false;
        // Diameters are stored in thousandths: 6500 becomes 6.5.
        s.D = d / 1000.0;
        AddSize(s);
        break;
      }
      case TCatalogFile::Colors: {
        TOneColor c;
        if (!r.Int(c.ID) || !r.Int(c.SeriesID) || !r.Text(c.Name) || !r.Int(c.Color) ||
            !r.Text(c.JPGName) || !r.Flag(c.UseToGetColor))
          return false;
        AddColor(c);
        break;
      }
      case TCatalogFile::Stones: {
        TOneStone s;
        int32_t price;
        if (!r.Int(s.ID) || !r.Flag(s.ShowInCatalog) || !r.Int(s.SeriesID) || !r.Int(s.ColorsID) ||
            !r.Int(s.SizesID) || !r.Int(price) || !r.Text(s.Memo))
          return false;
        // Prices are stored in hundredths: 1250 becomes 12.5.
        s.Price = price / 100.0;
        AddStone(s);
        break;
      }
    }
  }
  return true;
}

// The order and width of the fields must match ReadCatalogBytes, since the format has no tags or
// record lengths to recover by.
std::string TGlimraLib::CatalogBytes(TCatalogFile file) const {
  Writer w;
  w.Byte(kFileVersion);
  // The main series and its sizes and colours come from the resource library.
  const bool anySeries = !FSeriesList.empty();
  // The main series is the first in the list. With no series at all there is no main ID to compare
  // with, and user then accepts every size and colour.
  const int32_t mainID = anySeries ? FSeriesList.front().ID : 0;
  auto user = [&](const auto& record) { return !anySeries || record.SeriesID != mainID; };
  switch (file) {
    case TCatalogFile::Series:
      w.Int(FSeriesListMaxID);
      // The main series at position 0 is left out of the count and of the loop, which starts at 1.
      w.Int(GetSeriesCount() - 1);
      for (size_t i = 1; i < FSeriesList.size(); ++i) {
        w.Int(FSeriesList[i].ID);
        w.Text(FSeriesList[i].Name);
        w.Int(FSeriesList[i].Type_);
      }
      break;
    case TCatalogFile::Sizes:
      w.Int(FSizesListMaxID);
      // Counted with the same test as the loop below; a difference between the two would make the
      // reader take the wrong number of records.
      w.Int(static_cast<int32_t>(std::count_if(FSizesList.begin(), FSizesList.end(), user)));
      for (const TOneSize& s : FSizesList)
        if (user(s)) {
          w.Int(s.ID);
          w.Int(s.SeriesID);
          w.Text(s.Name);
          w.Int(DiameterToThousandths(s.D));
        }
      break;
    case TCatalogFile::Colors:
      w.Int(FColorsListMaxID);
      w.Int(static_cast<int32_t>(std::count_if(FColorsList.begin(), FColorsList.end(), user)));
      for (const TOneColor& c : FColorsList)
        if (user(c)) {
          w.Int(c.ID);
          w.Int(c.SeriesID);
          w.Text(c.Name);
          w.Int(c.Color);
          w.Text(c.JPGName);
          w.Flag(c.UseToGetColor);
        }
      break;
    case TCatalogFile::Stones:
      // Stones are written for all series, the main one included, unlike sizes and colours.
      w.Int(GetStonesCount());
      for (const TOneStone& s : FStonesList) {
        w.Int(s.ID);
        w.Flag(s.ShowInCatalog);
        w.Int(s.SeriesID);
        w.Int(s.ColorsID);
        w.Int(s.SizesID);
        w.Int(PriceToHundredths(s.Price));
        w.Text(s.Memo);
      }
      break;
  }
  return w.Take();
}

#pragma once
// The records of the stone catalogue. Texts are UTF-8; a short text holds at most 255 characters of
// Windows-1252, the code page the catalogue files store it in (ShortText makes one from any text).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The built-in main series, which the editor and the exchange routines treat apart.
constexpr int32_t kMainSeriesID = 1;

// Series type values.
enum : int32_t { kSeriesCircle = 0, kSeriesStar = 1, kSeriesRectangle = 2, kSeriesUser = 3 };

// The highest ID the catalogue indexes. The ID maps are arrays as long as the highest ID, so an
// absurd ID from a damaged file must not decide their size; real catalogues stay far below.
constexpr int32_t kMaxCatalogID = 1000000;

struct TOneSeries {
  int32_t ID = 0;
  std::string Name;
  int32_t Type_ = kSeriesCircle;
};

struct TOneSize {
  int32_t ID = 0;
  int32_t SeriesID = 0;
  std::string Name;
  double D = 0;  // diameter in millimetres
  int32_t Index = 0;     // position in the size list, set by SortCatalog
  int32_t NewIndex = 0;  // scratch: the ID the size got in the global catalogue during an import
};

struct TOneColor {
  int32_t ID = 0;
  int32_t SeriesID = 0;
  std::string Name;
  int32_t Color = 0;  // 0x00BBGGRR
  std::string JPGName;  // a library picture (JpgImage...) or a file under the picture folder
  bool UseToGetColor = false;
  int32_t Index = 0;
  int32_t NewIndex = 0;
};

struct TOneStone {
  int32_t ID = 0;
  bool ShowInCatalog = false;
  bool ShowInFavorite = false;  // kept by the main window's favourites, never in the catalogue files
  std::string Name;             // "colour, size, series", built by SortCatalog
  int32_t SeriesID = 0;
  int32_t ColorsID = 0;
  int32_t SizesID = 0;
  std::string Memo;
  double Price = 0;
};

struct TOneTexture {
  int32_t ID = 0;
  std::string Name;
  std::string PNGName;
};

struct TOneModel {
  int32_t ID = 0;
  std::string Name;
  std::string PNGName;
  std::string AIName;
};

// A value the catalogue files cannot hold (NaN, infinity, or beyond the 32-bit stored unit).
class ECatalogValueError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The text as a short text: in Windows-1252 (characters outside it become '?'), cut to 255.
std::string ShortText(std::string_view utf8);

// D as stored: thousandths of a millimetre, to the nearest, ties to even.
int64_t DiameterToThousandths(double D);
// A price as stored: whole hundredths. Prices are given with up to three decimals, so the price is
// first taken to the nearest thousandth and then to hundredths, ties to even: 0.125 gives 12 and
// 0.135 gives 14, as the decimal digits say, not as their nearest doubles would.
int64_t PriceToHundredths(double Price);

// True when the value survives a save unchanged in range: finite and within Int32 in its unit.
bool IsStorableDiameter(double D);
bool IsStorablePrice(double Price);

// One row of a virtual stone list (the main window's stone lists, the catalogue editor's). The main
// window shows the swatch at ImageIndex (the colour's Index), the name and the diameter text
// (SubItem1); the editor the swatch at ImageID. SubItem2 is the stone ID in decimal, read back from
// the selected rows.
struct TLI {
  int32_t ImageIndex = -1;
  std::string Caption;
  std::string SubItem1;
  std::string SubItem2;
  int32_t ImageID = -1;
};
using TLIRows = std::vector<TLI>;

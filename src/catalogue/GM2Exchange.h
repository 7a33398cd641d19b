#pragma once
// Exchange of the catalogue with other installations and with spreadsheets: series packages (.gmc),
// which carry one series with its sizes, colours, pictures and stones, and price lists (.csv), which
// carry every stone's price.
//
// The readers and writers of the bytes are plain functions; a reader says what went wrong. The four
// routines the main window's Catalog menu calls read and write the files, ask and tell the user, and
// change and save StonesLib. Files are written through a temporary and a rename, so a failed export
// leaves nothing behind and a failed read changes nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GM2Types.h"

class TGlimraLib;

// ---- series packages

inline constexpr std::string_view kPackageMagic = "gmc";
inline constexpr uint8_t kPackageVersion = 1;
inline constexpr std::string_view kPackageExtension = ".gmc";
inline constexpr std::string_view kPackageFilter = "Glimra catalog|*.gmc";

// A colour and, when the package carries one, the bytes of its picture file.
struct TPackageColor {
  TOneColor Color;
  std::optional<std::string> Picture;
};

// One series with its records in package order. Texts are short texts (GM2Types.h).
struct TSeriesPackage {
  TOneSeries Series;
  std::vector<TOneSize> Sizes;
  std::vector<TPackageColor> Colors;
  std::vector<TOneStone> Stones;
};

struct TPackageRead {
  std::optional<TSeriesPackage> Package;
  // Records left out because a diameter or price is not one the catalogue can store (a diameter
  // must be above 0, a price 0 or more).
  int32_t Skipped = 0;
  std::string Error;  // why there is no package
};

// Reads a package: the magic "gmc", version 1, then the series, sizes, colours and stones. Every
// count and length is checked against the bytes left before anything is made of it; bytes after the
// last stone are ignored.
TPackageRead ReadSeriesPackage(std::string_view Bytes);
// The package's bytes. A text travels as the low bytes of its UTF-16 code units, so characters up
// to U+00FF arrive unchanged and others lose their high byte (the euro sign comes back as U+00AC).
std::string SeriesPackageBytes(const TSeriesPackage& Package);

// The series at list position SeriesPos of Lib with its sizes, colours and stones in list order, and
// the picture file of every colour whose user picture exists. Nothing when the position has no
// series or a picture cannot be read; Error then says why.
std::optional<TSeriesPackage> PackageOfSeries(const TGlimraLib& Lib, int32_t SeriesPos, std::string& Error);

// A picture of the package to be written, once the user agreed, when no file of its name exists.
struct TPackagePicture {
  std::string Path;  // module path under the picture folder
  const std::string* Bytes = nullptr;  // into the package
};

struct TPackageMerge {
  int32_t SeriesID = 0;  // the new series
  std::string SeriesName;
  int32_t StonesSkipped = 0;  // stones whose colour or size the package does not hold
  // Colours whose picture name would leave the picture folder: imported without a picture.
  int32_t PicturesRefused = 0;
  std::vector<TPackagePicture> Pictures;
};

// Adds the package to Lib as a new series under fresh IDs above the maxima: the name gets "_n" when
// n series of that exact name exist; sizes and colours keep their package order; each stone takes
// the new IDs of its package colour and size. Nothing is added when the new IDs would pass
// kMaxCatalogID. Writes no file: the pictures to write are in the result.
std::optional<TPackageMerge> MergeSeriesPackage(TGlimraLib& Lib, const TSeriesPackage& Package);
// A package of the main series: the memo and price of every package stone that Lib holds (Lib must
// be sorted). Returns how many stones were updated.
int32_t UpdateMainSeries(TGlimraLib& Lib, const TSeriesPackage& Package);

// ---- price lists

inline constexpr std::string_view kPriceListExtension = ".csv";
inline constexpr std::string_view kPriceListFilter = "CSV|*.csv";

struct TPriceEntry {
  int32_t StoneID = 0;
  double Price = 0;
};

// The price list in Windows-1252 with CR LF line ends: ";;;;;", "ID;Series;Color;Size;Price;", then
// "ID;series;colour;size;price;" for every stone in list order, the price written as FloatToStr does
// (the decimal separator in force). A record the stone names but Lib lacks gives an empty name.
std::string PriceListBytes(const TGlimraLib& Lib);
// The prices of a list, line by line: fields are found by counting semicolons (quotes mean nothing);
// a line gives a price when its first field is a decimal ID of 1 or more, three more fields end in
// ";" and the text up to the next ";" or the end of the line is a number, in the decimal separator
// in force, of 0 or more that the catalogue can store. Other lines give nothing. Lines end in CR LF,
// LF or CR; the last needs no line end; a UTF-8 byte-order mark before the first line is ignored.
std::vector<TPriceEntry> ParsePriceList(std::string_view Bytes);
// Sets the price of each entry's stone where Lib (sorted) holds it; returns how many were set.
int32_t ApplyPrices(TGlimraLib& Lib, const std::vector<TPriceEntry>& Prices);

// ---- the Catalog menu's routines on StonesLib; file names are native or module paths

// Writes the series at list position SeriesPos to a package. A failure says so and leaves no file.
bool ExportSeries(int32_t SeriesPos, const std::string& FileName);
// Reads a package, asks whether to import it and then merges it as a new series (or, for the main
// series, takes its prices and memos), writes its pictures and saves the catalogue. A file that is
// no package says so and changes nothing. True when StonesLib changed.
bool ImportSeries(const std::string& FileName);
// Writes the price list. A failure says so ("ERROR saving catalog") and leaves no file.
bool ExportPriceCsv(const std::string& FileName);
// Reads the whole price list, sets its prices and saves the catalogue once. A file that cannot be
// read says so ("ERROR loading catalog") and changes nothing. True when StonesLib changed.
bool ImportPriceCsv(const std::string& FileName);

// The name the export dialogs give: FileName when its extension is Extension in any letter case,
// else FileName with Extension appended ("a.txt" gives "a.txt.csv").
std::string WithExtension(const std::string& FileName, std::string_view Extension);

// ---- file routines

// The size of the file in bytes (its low 32 bits), or -1 when it cannot be opened for reading.
int32_t GetFileSizeByName(const std::string& FileName);
// Copies Source to Target (created or replaced through a temporary) and gives it Source's
// last-write time. False when either step fails; a failed copy leaves Target as it was.
bool CopyFileKeepDate(const std::string& Source, const std::string& Target);
// Creates every missing folder of an absolute path; the current folder never changes.
bool CreateFolderChain(std::string_view Path);

#pragma once
// The catalogue object: six lists of records, the four ID maps and the highest IDs of series, sizes,
// colours and stones.
//
// The lists own their records and hand out copies; a write replaces the whole record. The ID maps
// give list positions; SortCatalog alone rebuilds them, so after any change of a list or an ID they
// are stale until the next SortCatalog. A maximum only ever grows and is at least every ID added or
// written, so IDs are never reused. IDs outside 0 .. kMaxCatalogID are kept in the lists but neither
// raise a maximum nor get into a map.

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "GM2Types.h"

namespace plat {
class PeFile;
}

// The built-in catalogue's string blocks in the resource library: a block's count at its base id,
// then field f of record i at base + f * 1000 + 1 + i. Each field has room for 1000 records.
inline constexpr uint32_t kLibraryColorsBlock = 11000;
inline constexpr int32_t kLibraryBlockCapacity = 1000;
inline constexpr uint32_t LibraryStringID(uint32_t Block, int Field, int32_t Record) {
  return Block + static_cast<uint32_t>(Field) * 1000 + 1 + static_cast<uint32_t>(Record);
}

// The resource library that holds the built-in catalogue and its pictures.
inline constexpr std::string_view LibraryDllPath = "c:\\Mivo\\lib\\GM.dll";
// The folder of the user's catalogue files.
inline constexpr std::string_view CatalogFolder = "c:\\Mivo\\ini\\Glimra\\";

// Shown instead of the main window when the resource library is missing.
inline constexpr std::string_view kCatalogErrorText = "Catalog Error!";
// The messages of a failed load or save.
inline constexpr std::string_view kLoadErrorText = "ERROR loading catalog";
inline constexpr std::string_view kSaveErrorText = "ERROR saving catalog";

// A list position or ID that has no record.
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// The most stones the built-in catalogue may make of its series, sizes and colours: far above a real
// main series (a few thousand) and low enough that a damaged library cannot exhaust the memory at
// start-up (three counts of 1000 in a file of 3 KB would ask for a billion).
inline constexpr int64_t kMaxBuiltInStones = 100000;

enum class TCatalogFile { Series, Sizes, Colors, Stones };
inline constexpr std::array<TCatalogFile, 4> kCatalogFiles = {
    TCatalogFile::Series, TCatalogFile::Sizes, TCatalogFile::Colors, TCatalogFile::Stones};

// c:\Mivo\ini\Glimra\Series.cat and its three siblings.
std::string CatalogFilePath(TCatalogFile file);

class TGlimraLib {
 public:
  TGlimraLib();
  ~TGlimraLib();
  TGlimraLib(const TGlimraLib&) = delete;
  TGlimraLib& operator=(const TGlimraLib&) = delete;

  int32_t GetSeriesCount() const { return static_cast<int32_t>(FSeriesList.size()); }
  int32_t GetSizesCount() const { return static_cast<int32_t>(FSizesList.size()); }
  int32_t GetColorsCount() const { return static_cast<int32_t>(FColorsList.size()); }
  int32_t GetStonesCount() const { return static_cast<int32_t>(FStonesList.size()); }
  int32_t GetTexturesCount() const { return static_cast<int32_t>(FTextureList.size()); }
  int32_t GetModelsCount() const { return static_cast<int32_t>(FModelList.size()); }
  int32_t SeriesCount() const { return GetSeriesCount(); }
  int32_t SizesCount() const { return GetSizesCount(); }
  int32_t ColorsCount() const { return GetColorsCount(); }
  int32_t StonesCount() const { return GetStonesCount(); }
  int32_t TexturesCount() const { return GetTexturesCount(); }
  int32_t ModelsCount() const { return GetModelsCount(); }

  int32_t SeriesListMaxID() const { return FSeriesListMaxID; }
  int32_t SizesListMaxID() const { return FSizesListMaxID; }
  int32_t ColorsListMaxID() const { return FColorsListMaxID; }
  int32_t StonesListMaxID() const { return FStonesListMaxID; }

  // By list position; a position outside 0 .. count - 1 raises EListError and changes nothing.
  TOneSeries GetSeries(int32_t Item) const;
  TOneSize GetSize(int32_t Item) const;
  TOneColor GetColor(int32_t Item) const;
  TOneStone GetStone(int32_t Item) const;
  TOneTexture GetTexture(int32_t Item) const;
  TOneModel GetModel(int32_t Item) const;
  void SetSeries(int32_t Item, const TOneSeries& Value);
  // A diameter or price the files cannot store raises ECatalogValueError and changes nothing.
  void SetSize(int32_t Item, const TOneSize& Value);
  void SetColor(int32_t Item, const TOneColor& Value);
  void SetStone(int32_t Item, const TOneStone& Value);

  // By ID through the maps; an ID without an entry raises EListError.
  TOneColor GetColorByID(int32_t ColorID) const;
  TOneStone GetStonebyID(int32_t StoneID) const;
  void SetStonebyID(int32_t StoneID, const TOneStone& Value);
  TOneSeries GetSeriesByStoneID(int32_t StoneID) const;
  TOneSize GetSizeByStoneID(int32_t StoneID) const;
  TOneColor GetColorByStoneID(int32_t StoneID) const;
  // The test callers make before looking up an ID that came from outside the catalogue.
  bool IsStoneExistsByStoneID(int32_t StoneID) const;
  // The ID of the first stone in list order with this series, size and colour, or -1 when there is
  // none. Unlike the ID maps it follows every change of the stone list at once.
  int32_t FindStoneID(int32_t SeriesID, int32_t SizeID, int32_t ColorID) const;

  // Append a copy; the first four raise their kind's maximum to the record's ID when it is larger.
  void AddSeries(const TOneSeries& Item);
  void AddSize(const TOneSize& Item);
  void AddColor(const TOneColor& Item);
  void AddStone(const TOneStone& Item);
  void AddTexture(const TOneTexture& Item);
  void AddModel(const TOneModel& Item);

  // Remove the record at a list position; maps and maxima stay as they are.
  void RemoveSeries(int32_t ItemIndex);
  void RemoveSize(int32_t ItemIndex);
  void RemoveColor(int32_t ItemIndex);
  void RemoveStone(int32_t ItemIndex);
  // Removes the first series with this ID; a negative or absent ID does nothing.
  void RemoveSeriesBySeriesID(int32_t SeriesID);

  // Appends the built-in catalogue of the resource library and the user's catalogue files (or, without
  // Stones.cat, a stone for every built-in combination). Without the library nothing is loaded. A
  // library or file that cannot be read to its end is reported ("ERROR loading catalog"); what was
  // read stays, and the next save keeps the damaged file aside before replacing it. False then. A
  // library that cannot be opened, or whose counts promise more than kMaxBuiltInStones stones, loads
  // nothing at all (BuiltInLoaded stays false).
  bool LoadFromFile();
  // The built-in part alone, from an open library: its blocks and a stone for every combination, as a
  // load without Stones.cat gives. False when anything was refused or skipped (a count beyond its
  // block, a diameter the files cannot hold, too many combinations: then nothing is added).
  bool LoadBuiltInCatalog(const plat::PeFile& Lib);
  // The last load read the built-in catalogue from the resource library: the catalogue can be used.
  bool BuiltInLoaded() const { return FBuiltInLoaded; }
  // Writes the four files as a set: every file's temporary is written before any file is replaced,
  // so a failure before the renames leaves the previous set whole. A failure is reported ("ERROR
  // saving catalog"). Creates the folder when it is missing. False on failure.
  bool SaveToFile();

  // Rebuilds the ID maps, the Index fields and the stone names; reorders nothing. Does nothing
  // without the resource library. A stone whose series, size or colour is missing is named with
  // "?" in that place.
  void SortCatalog();

  // One catalogue file's bytes: Read appends its records (false when the bytes end early or are
  // unreadable; the records before stay), Bytes gives the file as SaveToFile writes it.
  bool ReadCatalogBytes(TCatalogFile file, std::string_view bytes);
  std::string CatalogBytes(TCatalogFile file) const;

 private:
  // What the last load made of each user file; a save keeps aside what was not read in full.
  enum class FileState { Missing, Loaded, Damaged, NotRead };

  struct BuiltInCounts {
    int32_t series = 0, sizes = 0, colors = 0;
  };
  enum class LibraryRead { Complete, Incomplete, Refused };
  LibraryRead LoadLibrary(const plat::PeFile& lib, BuiltInCounts& counts);
  void GenerateStones(const BuiltInCounts& counts);
  bool KeepAside(TCatalogFile file) const;
  int32_t MappedPosition(const std::vector<int32_t>& map, int32_t id) const;

  std::vector<TOneSeries> FSeriesList;
  std::vector<TOneSize> FSizesList;
  std::vector<TOneColor> FColorsList;
  std::vector<TOneStone> FStonesList;
  std::vector<TOneTexture> FTextureList;
  std::vector<TOneModel> FModelList;
  std::vector<int32_t> FSeriesOrder;
  std::vector<int32_t> FSizesOrder;
  std::vector<int32_t> FColorsOrder;
  std::vector<int32_t> FStonesOrder;
  // (series, size, colour) -> the first stone's ID; rebuilt on the first look-up after the stone list
  // changed.
  mutable std::map<std::array<int32_t, 3>, int32_t> FStonesByParts;
  mutable bool FStonesByPartsValid = false;
  int32_t FSeriesListMaxID = 0;
  int32_t FSizesListMaxID = 0;
  int32_t FColorsListMaxID = 0;
  int32_t FStonesListMaxID = 0;
  bool FBuiltInLoaded = false;
  // A catalogue that never loaded has read nothing of files that may exist.
  std::array<FileState, 4> FFileState = {FileState::NotRead, FileState::NotRead, FileState::NotRead,
                                         FileState::NotRead};
};

/*
 * Holds the catalogue in memory as lists of series, sizes, colours, stones, textures and models,
 * fills them from the resource library and the user's files, and saves them again. Records are
 * reached by list position or by ID; lookups by ID go through position maps that SortCatalog
 * builds, so it must run after records are added, removed or given new IDs. Loading reads the
 * library first, then each user file, and notes a state per file. Saving uses those states to
 * decide which files on disk must be copied aside before they are replaced.
 */
#include "GM2LibClass.h"

#include <string>

#include "FileUtil.h"
#include "MivoDialogs.h"
#include "Paths.h"
#include "PeFile.h"
#include "TextUtil.h"

namespace {

// The blocks of the built-in catalogue (LibraryStringID gives their ids).
constexpr uint32_t kSeriesBlock = 31000, kSizesBlock = 21000, kColorsBlock = kLibraryColorsBlock,
                   kTexturesBlock = 41000, kModelsBlock = 51000;
// More records than a field has ids for cannot be told apart.
constexpr int32_t kBlockCapacity = kLibraryBlockCapacity;
// Colours whose text cannot be read are white.
constexpr int32_t kUnreadableColor = 0xFFFFFF;
// Takes the place of a stone's missing series, size or colour in its name.
constexpr const char* kMissingPart = "?";

// The one range check behind the getters, setters and removals. A failed lookup by ID arrives here
// as position -1 and so raises EListError, for example "stone index out of bounds (-1)".
template <typename T>
const T& At(const std::vector<T>& list, int32_t item, const char* what) {
  if (item < 0 || item >= static_cast<int32_t>(list.size()))
    throw EListError(std::string(what) + " index out of bounds (" + std::to_string(item) + ")");
  return list[static_cast<size_t>(item)];
}

// The cast to a const list picks the overload above; without it this function would call itself.
// Casting the const away again is sound because the list passed in is not const.
template <typename T>
T& At(std::vector<T>& list, int32_t item, const char* what) {
  return const_cast<T&>(At(static_cast<const std::vector<T>&>(list), item, what));
}

// The call to At is there only for its exception: erasing at a position outside the list would be
// undefined behaviour.
template <typename T>
void RemoveAt(std::vector<T>& list, int32_t item, const char* what) {
  At(list, item, what);
  list.erase(list.begin() + item);
}

// The maximum sets the length of the ID maps, so an ID above kMaxCatalogID must not raise it; such
// a record stays in its list but cannot be found by ID. Removing a record does not lower the
// maximum.
void RaiseMax(int32_t& max, int32_t id) {
  if (id <= kMaxCatalogID && id > max) max = id;
}

// Append and Store call CheckStorable for their record type. The overloads must stand above those
// templates, because argument-dependent lookup does not search this unnamed namespace for the
// global record types.
void CheckStorable(const TOneSeries&) {}
void CheckStorable(const TOneColor&) {}
void CheckStorable(const TOneSize& s) {
  if (!IsStorableDiameter(s.D)) throw ECatalogValueError("size diameter cannot be stored");
}
void CheckStorable(const TOneStone& s) {
  if (!IsStorablePrice(s.Price)) throw ECatalogValueError("stone price cannot be stored");
}

// The check comes first, so a refused record changes neither the list nor the maximum.
template <typename T>
void Append(std::vector<T>& list, const T& item, int32_t& max) {
  CheckStorable(item);
  list.push_back(item);
  RaiseMax(max, item.ID);
}

// Both the position and the value are checked before the assignment, so an exception leaves the
// old record whole.
template <typename T>
void Store(std::vector<T>& list, int32_t pos, const T& value, int32_t& max, const char* what) {
  T& slot = At(list, pos, what);
  CheckStorable(value);
  slot = value;
  RaiseMax(max, value.ID);
}

// Builds the table from ID to list position, with -1 for an ID nobody has. IDs 3 and 1 with
// maximum 3 give {-1, 1, -1, 0}. When two records share an ID, the later one wins; IDs outside 0
// to maxID are not mapped.
template <typename T>
void BuildMap(std::vector<int32_t>& map, int32_t maxID, const std::vector<T>& list) {
  map.assign(static_cast<size_t>(maxID) + 1, -1);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].ID >= 0 && list[i].ID <= maxID) map[static_cast<size_t>(list[i].ID)] = static_cast<int32_t>(i);
}

void ShowCatalogMessage(std::string_view text) { DlgShowMessage(std::string(text)); }

}  // namespace

TGlimraLib::TGlimraLib() = default;
TGlimraLib::~TGlimraLib() = default;

TOneSeries TGlimraLib::GetSeries(int32_t Item) const { return At(FSeriesList, Item, "series"); }
TOneSize TGlimraLib::GetSize(int32_t Item) const { return At(FSizesList, Item, "size"); }
TOneColor TGlimraLib::GetColor(int32_t Item) const { return At(FColorsList, Item, "colour"); }
TOneStone TGlimraLib::GetStone(int32_t Item) const { return At(FStonesList, Item, "stone"); }
TOneTexture TGlimraLib::GetTexture(int32_t Item) const { return At(FTextureList, Item, "texture"); }
TOneModel TGlimraLib::GetModel(int32_t Item) const { return At(FModelList, Item, "model"); }

// A write may give a record a new ID; the maximum follows, so the next SortCatalog can map it and
// no later record is given the same ID.
void TGlimraLib::SetSeries(int32_t Item, const TOneSeries& Value) {
  Store(FSeriesList, Item, Value, FSeriesListMaxID, "series");
}
void TGlimraLib::SetSize(int32_t Item, const TOneSize& Value) {
  Store(FSizesList, Item, Value, FSizesListMaxID, "size");
}
void TGlimraLib::SetColor(int32_t Item, const TOneColor& Value) {
  Store(FColorsList, Item, Value, FColorsListMaxID, "colour");
}
// The index FindStoneID uses is dropped first, since the new value may name another series, size
// or colour. If Store then throws, the only cost is a rebuild.
void TGlimraLib::SetStone(int32_t Item, const TOneStone& Value) {
  FStonesByPartsValid = false;
  Store(FStonesList, Item, Value, FStonesListMaxID, "stone");
}

// Gives -1 for an ID that is negative, beyond the map or unused. The answer is as old as the map:
// records added or moved since the last SortCatalog are not reflected.
int32_t TGlimraLib::MappedPosition(const std::vector<int32_t>& map, int32_t id) const {
  if (id < 0 || static_cast<size_t>(id) >= map.size()) return -1;
  return map[static_cast<size_t>(id)];
}

TOneColor TGlimraLib::GetColorByID(int32_t ColorID) const {
  return At(FColorsList, MappedPosition(FColorsOrder, ColorID), "colour");
}

TOneStone TGlimraLib::GetStonebyID(int32_t StoneID) const {
  return At(FStonesList, MappedPosition(FStonesOrder, StoneID), "stone");
}

// When Value carries another ID, StoneID keeps leading to this record, and the new ID is not
// mapped, until SortCatalog runs.
void TGlimraLib::SetStonebyID(int32_t StoneID, const TOneStone& Value) {
  SetStone(MappedPosition(FStonesOrder, StoneID), Value);
}

// Two lookups in a row: the stone by its ID, then the series that stone names. Either one missing
// raises EListError; the size and colour versions below work the same way.
TOneSeries TGlimraLib::GetSeriesByStoneID(int32_t StoneID) const {
  return At(FSeriesList, MappedPosition(FSeriesOrder, GetStonebyID(StoneID).SeriesID), "series");
}

TOneSize TGlimraLib::GetSizeByStoneID(int32_t StoneID) const {
  return At(FSizesList, MappedPosition(FSizesOrder, GetStonebyID(StoneID).SizesID), "size");
}

TOneColor TGlimraLib::GetColorByStoneID(int32_t StoneID) const {
  return At(FColorsList, MappedPosition(FColorsOrder, GetStonebyID(StoneID).ColorsID), "colour");
}

bool TGlimraLib::IsStoneExistsByStoneID(int32_t StoneID) const {
  return MappedPosition(FStonesOrder, StoneID) >= 0;
}

// Searches an index keyed by series, size and colour that is rebuilt on the first call after a
// change to the stones. Every method here that changes those keys or the set of stones must
// therefore clear FStonesByPartsValid. The index is built from the list itself, so SortCatalog is
// not needed first. When several stones share the three IDs, try_emplace keeps the first in list
// order; no match gives -1.
int32_t TGlimraLib::FindStoneID(int32_t SeriesID, int32_t SizeID, int32_t ColorID) const {
  if (!FStonesByPartsValid) {
    FStonesByParts.clear();
    for (const TOneStone& s : FStonesList) FStonesByParts.try_emplace({s.SeriesID, s.SizesID, s.ColorsID}, s.ID);
    FStonesByPartsValid = true;
  }
  const auto it = FStonesByParts.find({SeriesID, SizeID, ColorID});
  return it == FStonesByParts.end() ? -1 : it->second;
}

void TGlimraLib::AddSeries(const TOneSeries& Item) { Append(FSeriesList, Item, FSeriesListMaxID); }
void TGlimraLib::AddSize(const TOneSize& Item) { Append(FSizesList, Item, FSizesListMaxID); }
void TGlimraLib::AddColor(const TOneColor& Item) { Append(FColorsList, Item, FColorsListMaxID); }
void TGlimraLib::AddStone(const TOneStone& Item) {
  FStonesByPartsValid = false;
  Append(FStonesList, Item, FStonesListMaxID);
}
// Textures and models have no storable check, maximum ID or map here, so they are simply appended.
void TGlimraLib::AddTexture(const TOneTexture& Item) { FTextureList.push_back(Item); }
void TGlimraLib::AddModel(const TOneModel& Item) { FModelList.push_back(Item); }

void TGlimraLib::RemoveSeries(int32_t ItemIndex) { RemoveAt(FSeriesList, ItemIndex, "series"); }
void TGlimraLib::RemoveSize(int32_t ItemIndex) { RemoveAt(FSizesList, ItemIndex, "size"); }
void TGlimraLib::RemoveColor(int32_t ItemIndex) { RemoveAt(FColorsList, ItemIndex, "colour"); }
void TGlimraLib::RemoveStone(int32_t ItemIndex) {
  FStonesByPartsValid = false;
  RemoveAt(FStonesList, ItemIndex, "stone");
}

// Walks the list instead of using the map, so it works on an unsorted catalogue. Only the first
// match goes, and an unknown ID does nothing. The sizes, colours and stones of the series stay.
void TGlimraLib::RemoveSeriesBySeriesID(int32_t SeriesID) {
  if (SeriesID < 0) return;
  for (size_t i = 0; i < FSeriesList.size(); ++i)
    if (FSeriesList[i].ID == SeriesID) {
      FSeriesList.erase(FSeriesList.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

// Rebuilds the four maps, then the positions kept in colours and sizes, then the stone names. The
// maps must come first because the names are looked up through them. Without the library file
// nothing is rebuilt and the old maps stay in force.
void TGlimraLib::SortCatalog() {
  if (!plat::FileExists(LibraryDllPath)) return;
  BuildMap(FSeriesOrder, FSeriesListMaxID, FSeriesList);
  BuildMap(FSizesOrder, FSizesListMaxID, FSizesList);
  BuildMap(FColorsOrder, FColorsListMaxID, FColorsList);
  BuildMap(FStonesOrder, FStonesListMaxID, FStonesList);
  for (size_t i = 0; i < FColorsList.size(); ++i) FColorsList[i].Index = static_cast<int32_t>(i);
  for (size_t i = 0; i < FSizesList.size(); ++i) FSizesList[i].Index = static_cast<int32_t>(i);
  // Finds one part of a stone's name. A stone with colour "Red", a size that is not in the list
  // and series "Basic" is named "Red, ?, Basic".
  auto part = [this](const auto& list, const std::vector<int32_t>& map, int32_t id) -> std::string {
    const int32_t pos = MappedPosition(map, id);
    if (pos < 0 || pos >= static_cast<int32_t>(list.size())) return kMissingPart;
    return list[static_cast<size_t>(pos)].Name;
  };
  for (TOneStone& stone : FStonesList)
    stone.Name = part(FColorsList, FColorsOrder, stone.ColorsID) + ", " +
                 part(FSizesList, FSizesOrder, stone.SizesID) + ", " +
                 part(FSeriesList, FSeriesOrder, stone.SeriesID);
}

// Appends the built-in records to the lists and reports in counts how many series, sizes and
// colours went in. GenerateStones later reads that many from the front of each list, so the lists
// must be empty beforehand. Refused means nothing was added; Incomplete means a count was cut or a
// size left out, with the rest loaded.
TGlimraLib::LibraryRead TGlimraLib::LoadLibrary(const plat::PeFile& lib, BuiltInCounts& counts) {
  bool complete = true;
  // A block's count is stored under its base id. A count above the capacity is cut and marks the
  // read incomplete, while a negative one counts as 0 without doing so.
  auto count = [&](uint32_t base) {
    int32_t n = lib.LoadLibInt(base);
    if (n > kBlockCapacity) {
      complete = false;
      n = kBlockCapacity;
    }
    return n < 0 ? 0 : n;
  };
  auto text = [&](uint32_t base, int field, int32_t i) { return lib.LoadLibString(LibraryStringID(base, field, i)); };
  auto number = [&](uint32_t base, int field, int32_t i) { return lib.LoadLibInt(LibraryStringID(base, field, i)); };

  // Every count is checked before anything is added: the stones of all combinations must fit.
  const int32_t seriesCount = count(kSeriesBlock), sizesCount = count(kSizesBlock), colorsCount = count(kColorsBlock);
  // Widening the first factor makes the whole product 64-bit, so large counts cannot overflow
  // int32_t and slip under the limit.
  if (int64_t{seriesCount} * sizesCount * colorsCount > kMaxBuiltInStones) return LibraryRead::Refused;

  FSeriesListMaxID = 0;
  for (int32_t i = 0; i < seriesCount; ++i)
    AddSeries({number(kSeriesBlock, 1, i), text(kSeriesBlock, 0, i), kSeriesCircle});
  counts.series = seriesCount;
  // The highest series ID read, not the first: with series IDs 3 and 5, every built-in size and
  // colour is given series 5.
  const int32_t seriesID = FSeriesListMaxID;

  FSizesListMaxID = 0;
  counts.sizes = 0;
  for (int32_t i = 0; i < sizesCount; ++i) {
    TOneSize size;
    size.Name = text(kSizesBlock, 0, i);
    // The library holds diameters as whole hundredths, so 1250 becomes 12.5.
    size.D = number(kSizesBlock, 1, i) / 100.0;
    size.ID = number(kSizesBlock, 2, i);
    size.SeriesID = seriesID;
    // A diameter the files cannot hold would fail every later save: that size is left out.
    if (!IsStorableDiameter(size.D)) {
      complete = false;
      continue;
    }
    AddSize(size);
    // Counts only the sizes really added. Had it been set from sizesCount, a skipped size would
    // make GenerateStones read past the built-in sizes.
    ++counts.sizes;
  }

  FColorsListMaxID = 0;
  counts.colors = colorsCount;
  for (int32_t i = 0; i < colorsCount; ++i) {
    TOneColor color;
    color.Name = text(kColorsBlock, 0, i);
    color.JPGName = text(kColorsBlock, 1, i);
    color.ID = number(kColorsBlock, 2, i);
    color.Color = plat::ParseInt32("$" + text(kColorsBlock, 3, i)).value_or(kUnreadableColor);
    color.UseToGetColor = number(kColorsBlock, 4, i) == 1;
    color.SeriesID = seriesID;
    AddColor(color);
  }

  const int32_t textures = count(kTexturesBlock);
  for (int32_t i = 0; i < textures; ++i)
    AddTexture({number(kTexturesBlock, 2, i), text(kTexturesBlock, 0, i), text(kTexturesBlock, 1, i)});
  const int32_t models = count(kModelsBlock);
  for (int32_t i = 0; i < models; ++i)
    AddModel({number(kModelsBlock, 2, i), text(kModelsBlock, 0, i), text(kModelsBlock, 1, i),
              text(kModelsBlock, 3, i)});
  return complete ? LibraryRead::Complete : LibraryRead::Incomplete;
}

// Builds the catalogue from an already opened library alone, with no user files and no message.
// False after an incomplete read still leaves the loaded records and their stones in place.
bool TGlimraLib::LoadBuiltInCatalog(const plat::PeFile& Lib) {
  BuiltInCounts counts;
  const LibraryRead read = LoadLibrary(Lib, counts);
  if (read == LibraryRead::Refused) return false;
  GenerateStones(counts);
  return read == LibraryRead::Complete;
}

// Makes one stone for every combination, with size changing fastest, then colour, then series.
// With 4 sizes, the first series, second colour and third size give k = 1 * 4 + 2 = 6 and so ID 7.
// Records are taken by position, so user records that follow the built-in ones get no stones.
void TGlimraLib::GenerateStones(const BuiltInCounts& counts) {
  FStonesListMaxID = 0;
  int32_t k = 0;
  for (int32_t s = 0; s < counts.series; ++s)
    for (int32_t c = 0; c < counts.colors; ++c)
      for (int32_t z = 0; z < counts.sizes; ++z) {
        TOneStone stone;
        stone.ID = k + 1;
        stone.ShowInCatalog = true;
        stone.SeriesID = FSeriesList[static_cast<size_t>(s)].ID;
        stone.ColorsID = FColorsList[static_cast<size_t>(c)].ID;
        stone.SizesID = FSizesList[static_cast<size_t>(z)].ID;
        AddStone(stone);
        ++k;
      }
}

// Every state starts as NotRead and stays so on the early returns, when the library is absent or
// refused. A later save then copies existing user files aside before replacing them.
bool TGlimraLib::LoadFromFile() {
  FFileState.fill(FileState::NotRead);
  FBuiltInLoaded = false;
  if (!plat::FileExists(LibraryDllPath)) return true;
  // Without the built-in series first in the list, a save would drop the user's first series: the
  // user files are read only after the library.
  plat::PeFile lib;
  BuiltInCounts counts;
  const LibraryRead read = lib.Open(LibraryDllPath) ? LoadLibrary(lib, counts) : LibraryRead::Refused;
  if (read == LibraryRead::Refused) {
    ShowCatalogMessage(kLoadErrorText);
    return false;
  }
  FBuiltInLoaded = true;
  bool complete = read == LibraryRead::Complete;
  for (TCatalogFile file : kCatalogFiles) {
    FileState& state = FFileState[static_cast<size_t>(file)];
    const std::string path = plat::MapPath(CatalogFilePath(file));
    std::string bytes;
    if (!plat::FileExists(path)) state = FileState::Missing;
    else if (plat::ReadWholeFile(path, bytes) && ReadCatalogBytes(file, bytes)) state = FileState::Loaded;
    else state = FileState::Damaged;
    if (state == FileState::Damaged) complete = false;
  }
  // Stones are generated only when their file is missing. A damaged file keeps its state, so
  // SaveToFile preserves it, and no generated stones take its place.
  if (FFileState[static_cast<size_t>(TCatalogFile::Stones)] == FileState::Missing) GenerateStones(counts);
  if (!complete) ShowCatalogMessage(kLoadErrorText);
  return complete;
}

// Copies the file on disk to a free name, trying ".damaged", ".damaged2" and so on up to
// ".damaged100", or the same with ".unread". Earlier copies are not overwritten; when all 100
// names are taken it returns false, which stops the save.
bool TGlimraLib::KeepAside(TCatalogFile file) const {
  const std::string path = plat::MapPath(CatalogFilePath(file));
  const std::string base =
      path + (FFileState[static_cast<size_t>(file)] == FileState::Damaged ? ".damaged" : ".unread");
  for (int n = 1; n <= 100; ++n) {
    const std::string aside = n == 1 ? base : base + std::to_string(n);
    if (!plat::PathExists(aside)) return plat::CopyFileAtomic(path, aside);
  }
  return false;
}

// Stages every file and commits only when all of them succeeded, so the first failure ends the
// save before any commit. File states are left alone on failure, so the next attempt again keeps
// damaged or unread files aside.
bool TGlimraLib::SaveToFile() {
  plat::CreateFolderChain(CatalogFolder);
  plat::StagedWrite set;
  bool ok = true;
  for (TCatalogFile file : kCatalogFiles) {
    const FileState state = FFileState[static_cast<size_t>(file)];
    const std::string path = plat::MapPath(CatalogFilePath(file));
    const bool keep = (state == FileState::Damaged || state == FileState::NotRead) && plat::FileExists(path);
    if ((keep && !KeepAside(file)) || !set.Stage(path, CatalogBytes(file))) {
      ok = false;
      break;
    }
  }
  if (!ok || !set.Commit()) {
    ShowCatalogMessage(kSaveErrorText);
    return false;
  }
  // The files on disk now match what is in memory, so later saves may replace them without keeping
  // a copy.
  FFileState.fill(FileState::Loaded);
  return true;
}

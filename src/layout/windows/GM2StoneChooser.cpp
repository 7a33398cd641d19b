/*
 * Turns the catalogue held by StonesLib into filter entries and list rows, and turns a choice of
 * rows back into the shared FilterStones. Filter positions travel from the item builders to
 * BuildStoneRows, which resolves them through the same per-series helpers. StoneRow writes each
 * stone's ID as text, and CollectStones parses such texts and looks the stones up afresh.
 * Favourites live as a flag on the catalogue's stones; the file functions only convert between
 * those flags and bytes, so the catalogue has to be loaded before LoadFavorites can have an
 * effect. TStoneRowsModel presents finished rows to a Qt view.
 */
#include "GM2StoneChooser.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ByteOrder.h"
#include "ColorPictures.h"
#include "FileUtil.h"
#include "FormatSettings.h"
#include "GM2LibVars.h"
#include "Paths.h"
#include "Random.h"
#include "TextUtil.h"

namespace {

bool HasCatalog() { return StonesLib != nullptr; }

// Writes out only when it returns true. The range test also covers -1, the filter's value for no
// series.
bool SeriesAt(int32_t pos, TOneSeries& out) {
  if (!HasCatalog() || pos < 0 || pos >= StonesLib->SeriesCount()) return false;
  out = StonesLib->GetSeries(pos);
  return true;
}

// Keeps catalogue order. The filter items and BuildStoneRows both count positions in this order,
// so a change here must reach both or a position would pick a different size. StonesLib is used
// unchecked; callers get here only after SeriesAt succeeded.
std::vector<TOneSize> SizesOfSeries(int32_t seriesID) {
  std::vector<TOneSize> out;
  for (int32_t i = 0; i < StonesLib->SizesCount(); ++i) {
    TOneSize s = StonesLib->GetSize(i);
    if (s.SeriesID == seriesID) out.push_back(std::move(s));
  }
  return out;
}

std::vector<TOneColor> ColorsOfSeries(int32_t seriesID) {
  std::vector<TOneColor> out;
  for (int32_t i = 0; i < StonesLib->ColorsCount(); ++i) {
    TOneColor c = StonesLib->GetColor(i);
    if (c.SeriesID == seriesID) out.push_back(std::move(c));
  }
  return out;
}

// Position k > 0 names the k-th entry; 0 ("All") and positions past the end set no condition.
template <class T>
const T* Chosen(const std::vector<T>& entries, int32_t pos) {
  // With three entries, position 1 gives entries[0], 3 gives entries[2], and 0 or 4 gives null.
  if (pos <= 0 || pos > static_cast<int32_t>(entries.size())) return nullptr;
  return &entries[static_cast<size_t>(pos - 1)];
}

}  // namespace

TFilterItems SeriesFilterItems() {
  TFilterItems items;
  if (!HasCatalog()) return items;
  for (int32_t i = 0; i < StonesLib->SeriesCount(); ++i) items.push_back({StonesLib->GetSeries(i).Name, 0});
  return items;
}

TFilterItems SizeFilterItems(int32_t SeriesPos) {
  TFilterItems items{{kFilterAll, 0}};
  TOneSeries series;
  if (!SeriesAt(SeriesPos, series)) return items;
  for (const TOneSize& s : SizesOfSeries(series.ID)) items.push_back({s.Name + " , " + plat::FloatToStr(s.D), 0});
  return items;
}

TFilterItems ColorFilterItems(int32_t SeriesPos) {
  TFilterItems items{{kFilterAll, 0}};
  TOneSeries series;
  if (!SeriesAt(SeriesPos, series)) return items;
  for (const TOneColor& c : ColorsOfSeries(series.ID)) items.push_back({c.Name, c.Color});
  return items;
}

// The comparison is exact, and the first of several equal texts wins.
int FilterItemPosition(const TFilterItems& Items, const std::string& Text, int Fallback) {
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Text == Text) return static_cast<int>(i);
  return Fallback;
}

TLI StoneRow(const TOneStone& Stone) {
  TLI row;
  row.Caption = Stone.Name;
  row.SubItem2 = std::to_string(Stone.ID);
  // A stone whose colour or size went missing still gets its row, without swatch or diameter.
  try {
    row.ImageIndex = StonesLib->GetColorByID(Stone.ColorsID).Index;
  } catch (const EListError&) {
  }
  // A separate try from the colour's, so a missing colour does not cost the row its diameter.
  try {
    row.SubItem1 = plat::FloatToStr(StonesLib->GetSizeByStoneID(Stone.ID).D);
  } catch (const EListError&) {
  }
  return row;
}

TLIRows BuildStoneRows(const TStoneFilter& Filter) {
  TLIRows rows;
  TOneSeries series;
  if (!SeriesAt(Filter.Series, series)) return rows;
  // Chosen returns pointers into these two vectors, so they must stay alive and unchanged until
  // the loop below ends.
  const std::vector<TOneSize> sizes = SizesOfSeries(series.ID);
  const std::vector<TOneColor> colors = ColorsOfSeries(series.ID);
  const TOneSize* size = Chosen(sizes, Filter.Size);
  const TOneColor* color = Chosen(colors, Filter.Color);
  for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
    const TOneStone s = StonesLib->GetStone(i);
    if (!s.ShowInCatalog || s.SeriesID != series.ID) continue;
    if (size && s.SizesID != size->ID) continue;
    if (color && s.ColorsID != color->ID) continue;
    rows.push_back(StoneRow(s));
  }
  return rows;
}

TLIRows BuildFavoriteRowList() {
  TLIRows rows;
  if (!HasCatalog()) return rows;
  for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
    const TOneStone s = StonesLib->GetStone(i);
    if (s.ShowInFavorite) rows.push_back(StoneRow(s));
  }
  return rows;
}

void CollectStones(const TChooserOptions& Options, const std::vector<std::string>& SelectedIDs, bool SortBySize) {
  PreviewOn = false;
  TFilterStones& f = FilterStones;
  // Out-of-range orders are pulled to the nearest end: -1 becomes 0 and 9 becomes 4, which is then
  // treated as Random.
  f.Order = static_cast<uint8_t>(std::clamp(Options.Order, 0, kOrderRandom));
  f.DrawStones = Options.DrawStones;
  f.Rotate90 = Options.Rotate90;
  f.FixIntersections = Options.FixIntersections;
  f.Tangent = Options.Tangent;
  f.RandomAngle = Options.RandomAngle;

  f.Stone.clear();
  for (const std::string& text : SelectedIDs) {
    TFilterOneStone stone;
    // Text that is no number becomes 0 and goes through the same lookup as a real ID.
    stone.ID = plat::ParseInt32(text).value_or(0);
    // The rows come from the catalogue; a stone that left it since counts as a chosen row with the
    // ID 0, which the tools skip.
    try {
      if (!HasCatalog() || !StonesLib->IsStoneExistsByStoneID(stone.ID)) throw EListError("gone");
      stone.D = StonesLib->GetSizeByStoneID(stone.ID).D;
      stone.Color = StonesLib->GetColorByStoneID(stone.ID).Color;
    } catch (const EListError&) {
      // Resets the whole entry, because the ID, and the diameter if only the colour lookup threw,
      // are already filled in by then.
      stone = TFilterOneStone{};
    }
    // Placed after the try so that the radius matches the final diameter, including that of a
    // reset entry.
    stone.R = stone.D / 2.0;
    f.Stone.push_back(stone);
  }
  f.Count = static_cast<int32_t>(f.Stone.size());

  // Must run before the shuffle, which relies on the sort to have put a largest stone last.
  // Diameters 3, 1, 2 become 1, 2, 3, and the 3 then keeps its place.
  if (SortBySize && f.Count >= 2)
    std::stable_sort(f.Stone.begin(), f.Stone.end(),
                     [](const TFilterOneStone& a, const TFilterOneStone& b) { return a.D < b.D; });

  if (f.Order == kOrderRandom) {
    // Random is not stored as an order: the tools get the small-big-small order, and the
    // randomness lies in the sequence of f.Stone alone.
    f.Order = kOrderSmallBigSmall;
    if (f.Count > 2)
      for (int32_t k = 0; k <= f.Count - 2; ++k) {
        const int32_t r = plat::Random(f.Count - 2);
        if (r != k) std::swap(f.Stone[static_cast<size_t>(k)], f.Stone[static_cast<size_t>(r)]);
      }
  }
}

void SetFavorites(const TFilterStones& Chosen, bool On) {
  for (const TFilterOneStone& c : Chosen.Stone) {
    // Entries that CollectStones reset carry the ID 0 and are passed over here.
    if (c.ID == 0 || !StonesLib->IsStoneExistsByStoneID(c.ID)) continue;
    TOneStone s = StonesLib->GetStonebyID(c.ID);
    s.ShowInFavorite = On;
    // s is a local copy, so the flag reaches the catalogue only through this write.
    StonesLib->SetStonebyID(c.ID, s);
  }
}

std::vector<int32_t> ParseFavoriteBytes(std::string_view Bytes) {
  std::vector<int32_t> ids;
  // Ten bytes give the IDs at offsets 0 and 4; at 8 the test 12 <= 10 fails and the last two bytes
  // are ignored. Adding to the offset, rather than subtracting 4 from the unsigned size, keeps
  // inputs shorter than four bytes from wrapping around.
  for (size_t at = 0; at + 4 <= Bytes.size(); at += 4) ids.push_back(plat::ReadInt32LE(Bytes, at));
  return ids;
}

std::string FavoriteBytes() {
  std::string bytes;
  if (!HasCatalog()) return bytes;
  for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
    const TOneStone s = StonesLib->GetStone(i);
    if (s.ShowInFavorite) plat::AppendInt32LE(bytes, s.ID);
  }
  return bytes;
}

// Only sets flags and never clears one, so favourites already marked stay marked.
void ApplyFavoriteBytes(std::string_view Bytes) {
  if (!HasCatalog()) return;
  // An ID the catalogue no longer knows is passed over: stopping there would drop every later
  // favourite at the next save.
  for (int32_t id : ParseFavoriteBytes(Bytes)) {
    if (!StonesLib->IsStoneExistsByStoneID(id)) continue;
    TOneStone s = StonesLib->GetStonebyID(id);
    s.ShowInFavorite = true;
    StonesLib->SetStonebyID(id, s);
  }
}

void LoadFavorites() {
  try {
    std::string bytes;
    if (plat::ReadWholeFile(plat::MapPath(FavoriteCatPath), bytes)) ApplyFavoriteBytes(bytes);
  } catch (...) {
  }
}

plat::WriteError SaveFavorites() {
  try {
    // Leaves before touching the file, as FavoriteBytes would be empty without a catalogue and
    // would replace the saved favourites.
    if (!HasCatalog()) return plat::WriteError::None;
    plat::CreateFolderChain(CatalogFolder);
    plat::WriteError why = plat::WriteError::None;
    plat::WriteFileAtomic(plat::MapPath(FavoriteCatPath), FavoriteBytes(), &why);
    return why;
  } catch (...) {
    return plat::WriteError::Failed;
  }
}

TStoneRowsModel::TStoneRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void TStoneRowsModel::SetRows(TLIRows Rows) {
  // Rows and count change together between the reset calls, so a view never sees one without the
  // other.
  beginResetModel();
  rows_ = std::move(Rows);
  count_ = static_cast<int>(rows_.size());
  endResetModel();
}

void TStoneRowsModel::SetSwatches(std::vector<QPixmap> Swatches) {
  swatches_ = std::move(Swatches);
  // The guard is needed because an empty list has no last row to name. Only the first column
  // carries swatches, so only its decoration is announced.
  if (count_ > 0) emit dataChanged(index(0, 0), index(count_ - 1, 0), {Qt::DecorationRole});
}

// A table's cells have no children, so Qt expects 0 for a valid parent.
int TStoneRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

int TStoneRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TStoneRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count_ || index.row() >= static_cast<int>(rows_.size())) return {};
  const TLI& row = rows_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole)
    return QString::fromStdString(index.column() == 0 ? row.Caption : row.SubItem1);
  // An index outside the loaded swatches falls through to an empty value, and the row shows its
  // text alone.
  if (role == Qt::DecorationRole && index.column() == 0 && row.ImageIndex >= 0 &&
      row.ImageIndex < static_cast<int>(swatches_.size()))
    return swatches_[static_cast<size_t>(row.ImageIndex)];
  return {};
}

QVariant TStoneRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 2)
    return headers_[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool TStoneRowsModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= 2 || (role != Qt::EditRole && role != Qt::DisplayRole))
    return false;
  headers_[section] = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}

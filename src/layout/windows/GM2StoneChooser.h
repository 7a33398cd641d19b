#pragma once
// The stone chooser of the main window without its widgets: the filter items, the rows of the stone
// and favourite lists, the copy of the choice into FilterStones and the favourites file. The window's handlers call these and only move the results into their controls.
//
// Positions are list positions of the catalogue (StonesLib); a filter position counts among the
// entries of the chosen series, after the leading "All".

#include <QAbstractTableModel>
#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ColorPictures.h"
#include "FileUtil.h"
#include "GM2Types.h"
#include "GM2Vars.h"


struct TFilterItem {
  std::string Text;
  int32_t Color = 0;  // the colour filter paints it; 0 elsewhere
};
using TFilterItems = std::vector<TFilterItem>;

inline constexpr char kFilterAll[] = "All";

// The series filter: every series name in catalogue order (no "All").
TFilterItems SeriesFilterItems();
// "All", then "name , diameter" of every size of the series at SeriesPos.
TFilterItems SizeFilterItems(int32_t SeriesPos);
// "All" (colour 0), then every colour of the series at SeriesPos with its colour value.
TFilterItems ColorFilterItems(int32_t SeriesPos);
// The position of Text among Items, else Fallback.
int FilterItemPosition(const TFilterItems& Items, const std::string& Text, int Fallback);

// The filter positions: series list position (-1 none), size and colour positions (0 is "All").
struct TStoneFilter {
  int32_t Series = -1;
  int32_t Size = 0;
  int32_t Color = 0;
};

// The row of one stone.
TLI StoneRow(const TOneStone& Stone);
// The stones shown in the catalogue that match the filter, in catalogue order.
TLIRows BuildStoneRows(const TStoneFilter& Filter);
// Every favourite stone, shown in the catalogue or not, in catalogue order.
TLIRows BuildFavoriteRowList();

// The options panel as CollectSelectedStones copies it.
struct TChooserOptions {
  int32_t Order = 0;  // 0 small-BIG .. 3 BIG-small-BIG, 4 Random
  bool DrawStones = false;
  bool Rotate90 = false;
  bool FixIntersections = false;
  bool Tangent = false;
  bool RandomAngle = false;
};
inline constexpr int32_t kOrderRandom = 4;

// Fills FilterStones from the ID texts of the selected rows, in row order: clears PreviewOn, copies
// the options, sorts by diameter (stable) when SortBySize, shuffles for Random (all but the last
// stone, which is a largest) and looks up diameter and colour. Count is the number of rows: a row
// whose stone left the catalogue (or whose ID text is no number) gives a stone with the ID 0 and no
// diameter, which the tools skip (SkipGoneStones).
void CollectStones(const TChooserOptions& Options, const std::vector<std::string>& SelectedIDs, bool SortBySize);

// Sets or clears ShowInFavorite of every chosen stone.
void SetFavorites(const TFilterStones& Chosen, bool On);

// Favorite.cat: little-endian 32-bit stone IDs, nothing else. Loading sets ShowInFavorite of every
// known ID (an unknown one is skipped) and ignores a trailing part of an ID; saving writes the
// favourites in catalogue order. Loading reports nothing; saving returns why the file could not be
// written (None when it was, or when there is no catalogue), for the caller to tell the user.
void LoadFavorites();
plat::WriteError SaveFavorites();
// The reading and writing of the file's bytes: the IDs of the whole 4-byte groups; setting the flags
// of the known ones; the file of the current favourites.
std::vector<int32_t> ParseFavoriteBytes(std::string_view Bytes);
void ApplyFavoriteBytes(std::string_view Bytes);
std::string FavoriteBytes();

// The size of the swatches of ImageList4 (ColorPictures.h builds them).
inline constexpr int kSwatchSize = 12;

// A virtual stone list: its rows, each with the swatch at its ImageIndex.
class TStoneRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TStoneRowsModel(QObject* parent = nullptr);

  // New rows, all of them shown.
  void SetRows(TLIRows Rows);
  const TLIRows& Rows() const { return rows_; }
  void SetSwatches(std::vector<QPixmap> Swatches);
  int ItemCount() const { return count_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

 private:
  TLIRows rows_;
  std::vector<QPixmap> swatches_;
  int count_ = 0;
  QString headers_[2] = {QStringLiteral("Name"), QStringLiteral("D")};
};

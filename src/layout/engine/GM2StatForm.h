#pragma once
// Statistics and prices: counts the stone objects among the selected objects, groups them by
// catalogue stone, prices them from the catalogue and shows them in TGM2StatFm with the totals of a
// simple calculation: stone cost raised by a percentage, labour per stone and a fixed design price.
// It runs as mode -1 of the selection scan (GM2FSelForm.h), inside the scan's progress form.
//
// Only stone objects whose flag byte is 3 (catalogue colour and size) count as their catalogue stone;
// every other stone object counts under ID 0. A row without a catalogue stone (ID 0, or an ID the
// catalogue does not know) shows "---" and is priced 0. A price changed in the window changes the
// row only, never the catalogue, and lasts until the next run.

#include <QAbstractTableModel>
#include <QPixmap>

#include <cstdint>
#include <string>
#include <vector>

#include "MivoForm.h"
#include "ShapeGeometry.h"

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeView;
class TMivoNumericEdit;

// One statistics row: the catalogue stone ID (0 for stones counted without one), how many, the price
// of one.
struct TListData {
  int32_t ID = 0;
  int32_t Count = 0;
  double Price = 0;
};

// The rows in ascending ID, the number of stone objects counted, and the sorted ID of every counted
// stone; each run replaces them, the module's clean-up releases them.
extern std::vector<TListData> StatList;
extern int32_t StatTotal;
extern std::vector<int32_t> StatIDs;

class TGM2StatFm;
// The open statistics window, else null.
extern TGM2StatFm* StatFm;

// The job of mode -1: collects the selection, counts (CountStoneStatistics) and opens the window
// (ShowStatisticsWindow).
void StoneStatisticsWorker();
// Counts the stone objects among Shapes into StatIDs, StatTotal and StatList, with one sort and one
// catalogue look-up per row. Moves the scan's progress bar.
void CountStoneStatistics(const TShapeData& Shapes);
// Creates the window, translates it, restores its Options page from Conf.ini section "Statistics",
// loads the swatches, shows it modally for StatList, then saves the Options page and frees it.
void ShowStatisticsWindow();
// Fills StatFm's ImageList1: one swatch per catalogue colour, in colour-list order; a picture that
// cannot be read leaves its swatch white.
void LoadColorSwatches();

// The unit's start-up and clean-up: no rows, no count.
void InitGM2StatForm();
void DoneGM2StatForm();

inline constexpr const char* StatisticsSection = "Statistics";
inline constexpr const char* kNoCatalogStone = "---";

// The texts of one row of the list, as it shows them; ImageIndex -1 for no swatch.
struct TStatRowTexts {
  std::string Caption, Series, Size, Color, Price, Count;
  int32_t ImageIndex = -1;
};
// Row r (from 0) of Rows. Never throws: a stone the catalogue cannot describe shows "---".
TStatRowTexts StatRowTexts(const TListData& Row, int32_t r);

// The calculation: stones = the sum of Count x Price x (100 + MarkUp) / 100; total = stones +
// StoneCount x Labor + Design.
struct TStatTotals {
  double Stones = 0;
  double Total = 0;
};
TStatTotals StatTotals(const std::vector<TListData>& Rows, int32_t StoneCount, double MarkUp, double Labor,
                       double Design);

// The virtual list behind ListView1: shows the first ItemCount rows of StatList.
class TStatListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TStatListModel(QObject* parent = nullptr);

  void SetItemCount(int Count);
  int ItemCount() const { return count_; }
  void SetSwatches(std::vector<QPixmap> Swatches);
  // Repaints one row after its data changed.
  void RowChanged(int Row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

 private:
  int count_ = 0;
  std::vector<QPixmap> swatches_;
  QString headers_[6] = {QStringLiteral("N"),     QStringLiteral("Series"), QStringLiteral("Size"),
                         QStringLiteral("Color"), QStringLiteral("Price"),  QStringLiteral("Count")};
};

class TGM2StatFm : public TMivoForm {
  Q_OBJECT

 public:
  TGM2StatFm();
  ~TGM2StatFm() override;

  QPushButton* Button1;
  QFrame* Bevel1;
  QLabel* Label1;
  QLabel* Label2;
  std::vector<QPixmap> ImageList1;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QTreeView* ListView1;
  TStatListModel* ListModel;
  QPushButton* Button2;
  QLabel* Label3;
  TMivoNumericEdit* MarkUp;
  QFrame* Panel1;
  TMivoNumericEdit* LPrice;
  QPushButton* Button3;
  QLabel* Label4;
  QLabel* Label5;
  TMivoNumericEdit* LaborPrice;
  TMivoNumericEdit* DesignPrice;
  QLabel* Label6;

  // The totals into Label2, from StatList and the Options page.
  void FormActivate();
  // A double click or Enter on the list: opens the price editor for the one selected row; does
  // nothing unless exactly one row is selected.
  void ListView1DblClick();
  // The price editor's OK (or Enter in LPrice): the row takes LPrice's value, the totals follow.
  void Button3Click();
  void Button2Click() { FormActivate(); }
  // The row the price editor is open for, else -1.
  int EditedRow() const { return editedRow_; }

  static constexpr int kSwatchSize = 16;

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void CreateControls();
  std::vector<int> SelectedRows() const;

  int editedRow_ = -1;
};

/*
 * Counts the stones among the collected shapes by catalogue ID and shows the counts with prices
 * and totals in a modal window. The worker collects the shapes, CountStoneStatistics fills
 * StatList and StatTotal, and the window's list model reads its rows straight from StatList
 * without a copy. Editing a price writes to StatList too, after which the row and the totals are
 * refreshed. The three cost settings sit on the second tab, are loaded before the window is shown
 * and saved after it closes. Counting must therefore come before showing, and StatList must not be
 * resized while the window is open.
 */
#include "GM2StatForm.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

#include <algorithm>
#include <memory>

#include "CollectorForm.h"
#include "ColorPictures.h"
#include "DesignedControls.h"
#include "FormatSettings.h"
#include "GM2FSelForm.h"
#include "GM2LibVars.h"
#include "GM2StoneObject.h"
#include "GM2Vars.h"
#include "MivoNumericEdit.h"
#include "ParametersLoader.h"
#include "TranslateForm.h"

std::vector<TListData> StatList;
int32_t StatTotal = 0;
std::vector<int32_t> StatIDs;
TGM2StatFm* StatFm = nullptr;

namespace {

// Items of the module's row of ProgressCaptions.
constexpr int kCaptionCount = 9;
constexpr int kCaptionPrice = 10;
constexpr int kCaptionStonesCost = 11;

constexpr int kClientWidth = 440;
constexpr int kClientHeight = 380;
constexpr int kFieldLeft = 240;
constexpr int kFieldWidth = 88;
constexpr double kMaxPrice = 10000;

// The order is shared by the widths below, the header texts and the switch in data(); a new column
// has to be added to all of them before kColumnCount.
enum TStatColumn { kColN, kColSeries, kColSize, kColColor, kColPrice, kColCount, kColumnCount };
// Within the list's width with its vertical scroll bar shown.
constexpr int kColumnWidths[kColumnCount] = {40, 84, 64, 100, 54, 48};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// ID 0 marks a stone outside the catalogue. The order of the tests matters: the library pointer is
// checked before it is used.
bool HasCatalogStone(int32_t ID) { return ID >= 1 && StonesLib && StonesLib->IsStoneExistsByStoneID(ID); }

QLabel* Label(QWidget* parent, const char* name, QRect r, const QString& text) {
  return Designed<QLabel>(parent, "TLabel", name, r, text);
}

QPushButton* Button(QWidget* parent, const char* name, QRect r, const QString& text) {
  auto* b = Designed<QPushButton>(parent, "TButton", name, r, text);
  b->setAutoDefault(false);  // Enter belongs to the list and the price editor
  return b;
}

TMivoNumericEdit* Number(QWidget* parent, const char* name, QRect r, TMivoValueType type, uint8_t decimals,
                         double min, double max) {
  auto* edit = Designed<TMivoNumericEdit>(parent, "TMivoNumericEdit", name, r);
  TMivoNumericEditDesign d;
  d.Decimal = decimals;
  d.ValueType = type;
  d.MinValue = min;
  d.MaxValue = max;
  d.Value = 0;
  edit->ApplyDesign(d);
  return edit;
}

// Both the main Enter key and the one on the number pad count. The type test comes first because
// the cast is valid for key events alone.
bool IsEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// --- counting ---------------------------------------------------------------------------------------

void InitGM2StatForm() { DoneGM2StatForm(); }

// Clearing a vector keeps its memory; shrink_to_fit asks for that to be released as well.
void DoneGM2StatForm() {
  StatList.clear();
  StatList.shrink_to_fit();
  StatIDs.clear();
  StatIDs.shrink_to_fit();
  StatTotal = 0;
}

// Sorting brings equal IDs together, so one pass can count them by comparing with the last row.
// The IDs 7, 0, 3, 7 become 0, 3, 7, 7 and give the rows 0 x 1, 3 x 1 and 7 x 2. The rows end up
// in ascending ID order, with the stones outside the catalogue first.
void CountStoneStatistics(const TShapeData& Shapes) {
  const int32_t n = std::min<int32_t>(Shapes.count, static_cast<int32_t>(Shapes.Shape.size()));
  StatIDs.clear();
  // A negative count would turn into a huge size here, so it is raised to 0; the loop then does
  // not run.
  StatIDs.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) {
    // A pass of events costs twenty times a stone: one per step of the bar is enough.
    ScanStepProgress(static_cast<int32_t>(int64_t{i} * 100 / n));
    // Shapes whose name is not a stone name are left out altogether. A stone with other flags
    // still counts, but under ID 0, so all such stones share one row.
    TStoneName fields;
    if (IsStoneObjectName(Shapes.Shape[static_cast<std::size_t>(i)].Name, fields))
      StatIDs.push_back(fields.Flags == kCatalogStoneFlags ? fields.ID : 0);
  }
  StatTotal = static_cast<int32_t>(StatIDs.size());
  std::sort(StatIDs.begin(), StatIDs.end());

  StatList.clear();
  for (int32_t id : StatIDs) {
    if (!StatList.empty() && StatList.back().ID == id) {
      ++StatList.back().Count;
      continue;
    }
    // Price starts at 0 and stays there when the catalogue lacks the stone; the user can still
    // enter one in the list.
    TListData row{id, 1, 0};
    if (HasCatalogStone(id)) row.Price = StonesLib->GetStonebyID(id).Price;
    StatList.push_back(row);
  }
}

void StoneStatisticsWorker() {
  SetCollectorOptions(true, false, false, false, false);
  RunCollector(1);
  CountStoneStatistics(CollectedShapes);
  ShowStatisticsWindow();
}

// The constructor sets StatFm, which LoadColorSwatches needs, so the form has to exist first. The
// settings are loaded before ShowModal because the totals are computed from the editors as the
// window appears. They are saved however the window is closed.
void ShowStatisticsWindow() {
  auto fm = std::make_unique<TGM2StatFm>();
  TranslateFormTexts(fm.get());
  LoadSaveParameters(fm->TabSheet2, ConfIniPath, StatisticsSection, true, ParamsLoad);
  LoadColorSwatches();
  fm->ListModel->SetItemCount(static_cast<int>(StatList.size()));
  fm->ShowModal();
  LoadSaveParameters(fm->TabSheet2, ConfIniPath, StatisticsSection, true, ParamsSave);
}

void LoadColorSwatches() {
  // Without an open statistics window there is no list to receive the pictures.
  if (!StatFm) return;
  const int size = TGM2StatFm::kSwatchSize;
  StatFm->ImageList1 = BuildColorSwatchImages(QSize(size, size), true);
  StatFm->ListModel->SetSwatches(StatFm->ImageList1);
}

// Makes the texts of one list row afresh on each call, from the row and the catalogue, so an
// edited price shows without further bookkeeping. r is zero-based and the caption starts at 1.
TStatRowTexts StatRowTexts(const TListData& Row, int32_t r) {
  TStatRowTexts t;
  t.Caption = std::to_string(r + 1);
  t.Series = t.Size = t.Color = kNoCatalogStone;
  t.Price = plat::FloatToStr(Row.Price);
  t.Count = std::to_string(Row.Count);
  if (!HasCatalogStone(Row.ID)) return t;
  try {
    // The three look-ups finish before the texts are assigned, so a failure in one of them leaves
    // all three columns at "---" and not a mixture.
    const TOneColor color = StonesLib->GetColorByStoneID(Row.ID);
    const std::string series = StonesLib->GetSeriesByStoneID(Row.ID).Name;
    const std::string size = StonesLib->GetSizeByStoneID(Row.ID).Name;
    t.Series = series;
    t.Size = size;
    t.Color = color.Name;
    t.ImageIndex = color.Index;
  } catch (const EListError&) {
    // A stone whose series, size or colour is gone cannot be described: it stays "---".
  }
  return t;
}

// The mark-up applies to the stones' price alone, not to labour or design. Ten stones at 0.5 with
// a mark-up of 20 give 10 * 0.5 * 120 / 100 = 6; labour of 0.1 per stone and a design price of 5
// make the total 1 + 6 + 5 = 12. Stones outside the catalogue add labour even while their price is
// 0.
TStatTotals StatTotals(const std::vector<TListData>& Rows, int32_t StoneCount, double MarkUp, double Labor,
                       double Design) {
  TStatTotals t;
  for (const TListData& row : Rows) t.Stones += row.Count * row.Price * (100 + MarkUp) / 100;
  t.Total = StoneCount * Labor + t.Stones + Design;
  return t;
}

// --- the list ---------------------------------------------------------------------------------------

TStatListModel::TStatListModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset makes attached views drop their old indexes and selection. The count is limited to the
// rows that exist, since data() reads StatList directly.
void TStatListModel::SetItemCount(int Count) {
  beginResetModel();
  count_ = std::clamp(Count, 0, static_cast<int>(StatList.size()));
  endResetModel();
}

void TStatListModel::SetSwatches(std::vector<QPixmap> Swatches) {
  swatches_ = std::move(Swatches);
  // The pictures appear in the first column alone, so just its decoration is announced; an empty
  // list has no valid last index to name.
  if (count_ > 0) emit dataChanged(index(0, kColN), index(count_ - 1, kColN), {Qt::DecorationRole});
}

void TStatListModel::RowChanged(int Row) {
  if (Row >= 0 && Row < count_) emit dataChanged(index(Row, 0), index(Row, kColumnCount - 1));
}

int TStatListModel::rowCount(const QModelIndex& parent) const {
  // Table rows have no children, so a valid parent yields 0. The second limit guards against
  // StatList having become shorter since SetItemCount.
  return parent.isValid() ? 0 : std::min(count_, static_cast<int>(StatList.size()));
}

int TStatListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant TStatListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const bool swatch = role == Qt::DecorationRole && index.column() == kColN;
  // The view asks for many roles of every cell it paints; only two are answered.
  if (!swatch && role != Qt::DisplayRole) return {};
  const TStatRowTexts t = StatRowTexts(StatList[static_cast<std::size_t>(index.row())], index.row());
  if (swatch) {
    // A row without a known colour, or with a colour index beyond the loaded pictures, gets no
    // swatch.
    if (t.ImageIndex >= 0 && t.ImageIndex < static_cast<int>(swatches_.size()))
      return swatches_[static_cast<std::size_t>(t.ImageIndex)];
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kColN: return Q(t.Caption);
    case kColSeries: return Q(t.Series);
    case kColSize: return Q(t.Size);
    case kColColor: return Q(t.Color);
    case kColPrice: return Q(t.Price);
    case kColCount: return Q(t.Count);
    default: return {};
  }
}

QVariant TStatListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount)
    return headers_[section];
  return {};
}

// Keeps a header text set from outside, which headerData then returns. Other roles and
// orientations are refused with false, as the model interface expects.
bool TStatListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= kColumnCount) return false;
  headers_[section] = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}

// --- the window -------------------------------------------------------------------------------------

TGM2StatFm::TGM2StatFm() : TMivoForm(nullptr) {
  DeclareForm(this, "TGM2StatFm");
  setWindowTitle(QStringLiteral("Glimra"));
  SetDesignedFont();
  SetFixedClientSize(kClientWidth, kClientHeight);
  CreateControls();
  FormCreate();
  StatFm = this;
}

TGM2StatFm::~TGM2StatFm() {
  // Another window may have taken the global over; it is cleared only when it still names this
  // one.
  if (StatFm == this) StatFm = nullptr;
}

void TGM2StatFm::CreateControls() {
  Button1 = Button(this, "Button1", {352, 346, 80, 25}, QStringLiteral("OK"));
  Bevel1 = Designed<QFrame>(this, "TBevel", "Bevel1", {8, 314, 330, 58});
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Label1 = Label(this, "Label1", {16, 320, 120, 46}, QString());
  Label2 = Label(this, "Label2", {140, 320, 190, 46}, QString());

  PageControl1 = Designed<QTabWidget>(this, "TPageControl", "PageControl1", {8, 8, 424, 298});
  TabSheet1 = AddTabSheet(PageControl1, "TabSheet1", QStringLiteral("Main"));
  TabSheet2 = AddTabSheet(PageControl1, "TabSheet2", QStringLiteral("Options"));

  ListView1 = Designed<QTreeView>(TabSheet1, "TListView", "ListView1", {4, 4, 410, 262});
  ListView1->setRootIsDecorated(false);
  ListView1->setUniformRowHeights(true);
  ListView1->setItemsExpandable(false);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setIconSize(QSize(kSwatchSize, kSwatchSize));
  ListView1->header()->setStretchLastSection(false);
  ListModel = new TStatListModel(this);
  // The columns exist once the model is attached; widths set before this line would have no
  // effect.
  ListView1->setModel(ListModel);
  for (int c = 0; c < kColumnCount; ++c) ListView1->setColumnWidth(c, kColumnWidths[c]);

  // Top of an options row, 30 pixels apart: row(0) is 10 and row(3) is 100. The labels sit 3 lower
  // to line up with the text in the editors.
  auto row = [](int i) { return 10 + i * 30; };
  Button2 = Button(TabSheet2, "Button2", {kFieldLeft, row(3), kFieldWidth, 25}, QStringLiteral("Update"));
  Label3 = Label(TabSheet2, "Label3", {8, row(0) + 3, 226, 17}, QStringLiteral("Stones price mark-up percent"));
  MarkUp = Number(TabSheet2, "MarkUp", {kFieldLeft, row(0), kFieldWidth, 21}, vtInteger, 0, -100, 1000);

  // The price panel is a child of the form, not of a tab, so it stays usable while
  // ListView1DblClick disables the tabs beneath it.
  Panel1 = Designed<QFrame>(this, "TPanel", "Panel1", {112, 128, 216, 44});
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setAutoFillBackground(true);
  LPrice = Number(Panel1, "LPrice", {52, 11, 90, 21}, vtFloat, 3, 0, kMaxPrice);
  Button3 = Button(Panel1, "Button3", {150, 9, 56, 25}, QStringLiteral("OK"));
  Label4 = Label(Panel1, "Label4", {8, 14, 40, 17}, QStringLiteral("Cost"));
  Panel1->hide();
  Panel1->raise();

  Label5 = Label(TabSheet2, "Label5", {8, row(1) + 3, 226, 17}, QStringLiteral("Labor per Stone"));
  LaborPrice = Number(TabSheet2, "LaborPrice", {kFieldLeft, row(1), kFieldWidth, 21}, vtFloat, 2, 0, kMaxPrice);
  DesignPrice = Number(TabSheet2, "DesignPrice", {kFieldLeft, row(2), kFieldWidth, 21}, vtFloat, 2, 0, kMaxPrice);
  Label6 = Label(TabSheet2, "Label6", {8, row(2) + 3, 226, 17}, QStringLiteral("Fixed Design price"));

  connect(Button1, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(Button2, &QPushButton::clicked, this, &TGM2StatFm::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TGM2StatFm::Button3Click);
  connect(ListView1, &QTreeView::doubleClicked, this, [this] { ListView1DblClick(); });
  // Key presses go to the focused widget first, so the filters catch Enter in the list and in the
  // price editor before those widgets handle it.
  ListView1->installEventFilter(this);
  LPrice->installEventFilter(this);
}

void TGM2StatFm::FormCreate() {
  SetToolWindow();
  SetClientHeight(height() + 1);
  SetEscCloses(true);
  const auto caption = [](int item) { return ProgressCaption(GlimraCaptionsRow, item); };
  // The three lines must keep the order in which FormActivate writes the values beside them:
  // count, stones' cost, total price.
  Label1->setText(Q(caption(kCaptionCount) + "\n" + caption(kCaptionStonesCost) + "\n" + caption(kCaptionPrice)));
}

void TGM2StatFm::showEvent(QShowEvent* event) {
  TMivoForm::showEvent(event);
  CentreOnScreen();
  FormActivate();
}

bool TGM2StatFm::event(QEvent* event) {
  // Recomputes the totals when the window becomes active again, in addition to the call from
  // showEvent.
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return TMivoForm::event(event);
}

// Enter opens the price panel from the list and accepts the price from the editor. Returning true
// ends the handling there, so the key does not act a second time in the widget.
bool TGM2StatFm::eventFilter(QObject* watched, QEvent* event) {
  if (IsEnter(event)) {
    if (watched == ListView1) {
      ListView1DblClick();
      return true;
    }
    if (watched == LPrice) {
      Button3Click();
      return true;
    }
  }
  return TMivoForm::eventFilter(watched, event);
}

// Reads the three settings from their editors at the moment of the call, so it must be called
// again after a price or a setting changes.
void TGM2StatFm::FormActivate() {
  const TStatTotals t = StatTotals(StatList, StatTotal, MarkUp->Value(), LaborPrice->Value(), DesignPrice->Value());
  Label2->setText(Q(std::to_string(StatTotal) + "\n" + plat::FloatToStr(t.Stones) + "\n" + plat::FloatToStr(t.Total)));
}

std::vector<int> TGM2StatFm::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& i : ListView1->selectionModel()->selectedRows()) rows.push_back(i.row());
  return rows;
}

// Opens the price panel for exactly one selected row; with none or several it does nothing. The
// row is remembered in editedRow_, because Button3Click needs it after the focus has left the
// list.
void TGM2StatFm::ListView1DblClick() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1 || rows[0] >= ListModel->rowCount()) return;
  editedRow_ = rows[0];
  // Disabling the tabs keeps the selection and the settings from changing while a price is being
  // edited; Button3Click enables them again.
  PageControl1->setEnabled(false);
  Panel1->show();
  Panel1->raise();
  // The price passes through the text the list shows, so the editor starts from the same figure;
  // text that does not parse gives 0.
  const std::string price = StatRowTexts(StatList[static_cast<std::size_t>(editedRow_)], editedRow_).Price;
  LPrice->SetValue(plat::TextToFloat(price).value_or(0));
  LPrice->setFocus();
}

void TGM2StatFm::Button3Click() {
  // The tabs are enabled before the list is given the focus below, since a disabled widget cannot
  // take it.
  PageControl1->setEnabled(true);
  Panel1->hide();
  // editedRow_ is -1 when no edit is open, so a stray call changes no price. The new price applies
  // to all stones of the row and lives in StatList alone, so the next count starts from the
  // catalogue price again.
  if (editedRow_ >= 0 && editedRow_ < static_cast<int>(StatList.size())) {
    StatList[static_cast<std::size_t>(editedRow_)].Price = LPrice->Value();
    ListModel->RowChanged(editedRow_);
  }
  editedRow_ = -1;
  ListView1->setFocus();
  FormActivate();
}

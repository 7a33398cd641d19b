/*
 * Runs the modal editor of the stone catalogue held in StonesLib: a selected series brings up its
 * sizes and colours, and the stones listed are those whose series, size and colour are all
 * selected. List items carry record IDs, which CollectCatalogSelection copies into the shared
 * Selected...IDs vectors; positions are looked up from the IDs when needed, because removing and
 * sorting can move records. The stone view reads StoneRows directly through its model, so new rows
 * are followed by a Reset. Lists are mostly refilled with their signals blocked and the dependent
 * list is then refreshed by one explicit call. Edits go into StonesLib at once, and Button1Click
 * saves them to the file.
 */
#include "GM2UserCatForm.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <set>

#include "ColorPictures.h"
#include "DesignedControls.h"
#include "FormatSettings.h"
#include "GM2LibVars.h"
#include "GM2UserCatAddForm.h"
#include "MivoDialogs.h"
#include "MivoNumericEdit.h"
#include "PeFile.h"
#include "TextUtil.h"
#include "TranslateForm.h"

// The four selections as record IDs in list order, as they were at the last
// CollectCatalogSelection. They do not follow later clicks or refills by themselves, so a handler
// collects them before it relies on them.
std::vector<int32_t> SelectedSeriesIDs;
std::vector<int32_t> SelectedSizeIDs;
std::vector<int32_t> SelectedColorIDs;
std::vector<int32_t> SelectedStoneIDs;
// One row per listed stone: Caption is its name, SubItem2 its ID as text, and ImageID the position
// of its colour in FColors, which is also the index of its swatch in ImageList1.
TLIRows StoneRows;
// The stone that last filled the property inputs. It keeps its value when the selection is lost,
// so it must not be used without the checks of EditableStonePosition.
int32_t CurrentStoneID = -1;
// A QPointer turns null by itself when the window is destroyed, so nothing has to clear it after
// the editor closes.
QPointer<TGM2UserCatFm> UserCatFm;

// The stone list's rows, supplied on demand from StoneRows.
class TUserCatStoneModel : public QAbstractTableModel {
 public:
  explicit TUserCatStoneModel(QObject* parent) : QAbstractTableModel(parent) {}

  // Makes the view read all rows again. A model reset also drops the view's selection without a
  // selectionChanged signal, so a row that should be selected has to be selected afterwards.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // Keeps the pointer only: the vector must live as long as the model is drawn. Its contents may
  // be refilled freely as long as Reset follows.
  void SetSwatches(const std::vector<QPixmap>* swatches) { swatches_ = swatches; }

  // A valid parent is a row of the table, and rows have no children; without the 0 the tree view
  // would find the whole list again below each row.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(StoneRows.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(StoneRows.size())) return {};
    const TLI& row = StoneRows[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) return QString::fromStdString(row.Caption);
    // The swatches can be cleared before the rows are, as FSeriesChange does, so an index may
    // point past their end for a moment. Such a row is shown without an icon.
    if (role == Qt::DecorationRole && swatches_ && row.ImageID >= 0 &&
        row.ImageID < static_cast<int>(swatches_->size()))
      return (*swatches_)[static_cast<size_t>(row.ImageID)];
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole) return header_;
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  // The base class refuses to change a header, so the caption is kept here. Display and edit role
  // are both accepted and set the same text; the signal makes the header repaint.
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override {
    if (orientation != Qt::Horizontal || section != 0 || (role != Qt::EditRole && role != Qt::DisplayRole))
      return false;
    header_ = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
  }

 private:
  const std::vector<QPixmap>* swatches_ = nullptr;
  QString header_ = QStringLiteral("Name");
};

namespace {

constexpr QSize kDesignedClient{625, 600};
constexpr QSize kSwatch{12, 12};
constexpr double kMaxPrice = 1000.0;
constexpr int kMemoLength = 255;
// Row 32 items shown here.
constexpr int kSelectOneSeries = 15, kMainSeriesLocked = 16, kSelectOneSize = 17, kSelectOneColor = 18,
              kSelectSeriesSizeColor = 19;
// Indexed by the series type, 0 to 3. The longest word, "rectangle", takes 9 letters and the
// terminator, exactly the 10 places of a row; a longer word needs a wider array.
constexpr char kTypeWords[][10] = {"circle", "star", "rectangle", "user"};
// The type word an edited item shows until the list is filled again.
constexpr char kEditedRectangleWord[] = "square";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The hidden sub-items of a list item, held with its first column.
void SetSubItems(QTreeWidgetItem* item, const QStringList& subItems) { item->setData(0, Qt::UserRole, subItems); }
// A missing sub-item reads as an empty text, which ReadID then turns into -1.
QString SubItem(const QTreeWidgetItem* item, int k) {
  const QStringList subItems = item->data(0, Qt::UserRole).toStringList();
  return k < subItems.size() ? subItems[k] : QString();
}
// Text that is no number gives -1, the value the lookups also use for "not found".
int32_t ReadID(const QString& text) { return plat::ParseInt32(text.toStdString()).value_or(-1); }
std::string IDText(int32_t id) { return std::to_string(id); }

QTreeWidget* ReportList(QWidget* parent, const char* name, QRect r, const QStringList& columns,
                        QAbstractItemView::SelectionMode mode) {
  auto* list = Designed<QTreeWidget>(parent, "TListView", name, r);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setItemsExpandable(false);
  list->setSelectionMode(mode);
  list->setHeaderLabels(columns);
  list->header()->setStretchLastSection(true);
  list->setIconSize(kSwatch);
  return list;
}

// In a QDialog a push button is auto-default unless told otherwise, and Enter in the price or memo
// field would then press one.
QPushButton* Button(QWidget* parent, const char* name, QRect r, const QString& caption) {
  auto* b = Designed<QPushButton>(parent, "TButton", name, r, caption);
  b->setAutoDefault(false);
  return b;
}

// The group box of a list with its buttons below it.
QGroupBox* ListBox(QWidget* parent, const char* name, QRect r, const QString& caption) {
  return Designed<QGroupBox>(parent, "TGroupBox", name, r, caption);
}

// The IDs come in list order, top to bottom. subItem tells which hidden sub-item holds the ID: 1
// for series and sizes, whose sub-item 0 is a text, and 0 for colours.
std::vector<int32_t> SelectedIDs(const QTreeWidget* list, int subItem) {
  std::vector<int32_t> ids;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->isSelected()) ids.push_back(ReadID(SubItem(list->topLevelItem(i), subItem)));
  return ids;
}

// The topmost selected item. The remove handlers note it before they change the list, so that the
// selection can return to the same place.
int FirstSelectedPosition(const QTreeWidget* list) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->isSelected()) return i;
  return -1;
}

QTreeWidgetItem* SelectedItem(const QTreeWidget* list) {
  const int pos = FirstSelectedPosition(list);
  return pos < 0 ? nullptr : list->topLevelItem(pos);
}

bool Contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// List positions by ID, first match; -1 when there is none.
template <class Get>
int32_t FindPosition(int32_t count, Get get, int32_t id) {
  for (int32_t i = 0; i < count; ++i)
    if (get(i).ID == id) return i;
  return -1;
}
int32_t SizePosition(int32_t id) {
  return FindPosition(StonesLib->SizesCount(), [](int32_t i) { return StonesLib->GetSize(i); }, id);
}
int32_t ColorPosition(int32_t id) {
  return FindPosition(StonesLib->ColorsCount(), [](int32_t i) { return StonesLib->GetColor(i); }, id);
}
int32_t StonePosition(int32_t id) {
  return FindPosition(StonesLib->StonesCount(), [](int32_t i) { return StonesLib->GetStone(i); }, id);
}

// Removes every stone for which Match holds.
template <class Match>
void RemoveStonesWhere(Match match) {
  // Runs from the end so that a removal moves only stones already checked: when stone 3 of 0..4
  // goes, stone 4 becomes 3, and the loop goes on with 2.
  for (int32_t i = StonesLib->StonesCount() - 1; i >= 0; --i)
    if (match(StonesLib->GetStone(i))) StonesLib->RemoveStone(i);
}

// Says once per click that the main series stays as it is, however many of its records a click meets.
class MainSeriesGuard {
 public:
  bool Refuses(int32_t seriesID) {
    if (seriesID != kMainSeriesID) return false;
    if (!told_) DlgShowCaption(kMainSeriesLocked);
    told_ = true;
    return true;
  }

 private:
  bool told_ = false;
};

// Removes the sizes or colours of the IDs, each with every stone that names it (no stone may name a
// record that is gone); those of the main series stay.
template <class Find, class Get, class Remove>
void RemoveWithStones(const std::vector<int32_t>& ids, Find find, Get get, Remove remove, int32_t TOneStone::*field) {
  MainSeriesGuard guard;
  for (int32_t id : ids) {
    // Looked up afresh for each ID because the removal before it shifts the list: of two records
    // at 2 and 5, the second is at 4 once the first is gone.
    const int32_t pos = find(id);
    if (pos < 0 || guard.Refuses(get(pos).SeriesID)) continue;
    // The stones go before the record they name. pos is used again after this, which relies on the
    // removal of stones leaving the size and colour lists as they are.
    RemoveStonesWhere([id, field](const TOneStone& s) { return s.*field == id; });
    remove(pos);
  }
  // Sorted once, after the last removal; positions taken before this may no longer hold.
  StonesLib->SortCatalog();
}

// The new item has no owner until the caller adds it to a list. The ID must stay at sub-item 1,
// where CollectCatalogSelection reads it.
QTreeWidgetItem* SizeItem(const TOneSize& s) {
  auto* item = new QTreeWidgetItem({Q(s.Name), Q(plat::FloatToStr(s.D))});
  SetSubItems(item, {Q(plat::FloatToStr(s.D)), Q(IDText(s.ID))});
  return item;
}

// Here the ID is sub-item 0. The swatch is missing on purpose: FillColorList makes it afterwards,
// since swatches are numbered by the item's place in the list.
QTreeWidgetItem* ColorItem(const TOneColor& c) {
  auto* item = new QTreeWidgetItem({Q(c.Name)});
  SetSubItems(item, {Q(IDText(c.ID))});
  return item;
}

}  // namespace

// Type 2 gives "rectangle"; a type below 0 or above 3 gives an empty text instead of reading
// outside the table.
std::string SeriesTypeWord(int32_t Type) {
  return Type >= 0 && Type < static_cast<int32_t>(std::size(kTypeWords)) ? kTypeWords[Type] : "";
}

// ---- the window ----

TGM2UserCatFm::TGM2UserCatFm() : TMivoForm(nullptr) {
  DeclareForm(this, "TGM2UserCatFm");
  setWindowTitle(QStringLiteral("Glimra"));
  SetDesignedFont();
  SetStayOnTop();
  SetFixedClientSize(kDesignedClient.width(), kDesignedClient.height());
  // The order counts: ConnectHandlers needs every control and the selection model that FList gets
  // in BuildLists, and FormCreate fills the lists and so comes last.
  BuildLists();
  BuildProperties();
  Button1 = Button(this, "Button1", {541, 568, 75, 25}, QStringLiteral("Close"));
  ConnectHandlers();
  FormCreate();
}

TGM2UserCatFm::~TGM2UserCatFm() = default;

void TGM2UserCatFm::BuildLists() {
  const auto multi = QAbstractItemView::ExtendedSelection;
  GroupBox1 = ListBox(this, "GroupBox1", {8, 8, 300, 176}, QStringLiteral("Series"));
  FSeries = ReportList(GroupBox1, "FSeries", {8, 18, 284, 118}, {QStringLiteral("Name"), QStringLiteral("Type")},
                       QAbstractItemView::SingleSelection);
  AddSerBtn = Button(GroupBox1, "AddSerBtn", {8, 142, 88, 25}, QStringLiteral("Add"));
  RemSerBtn = Button(GroupBox1, "RemSerBtn", {106, 142, 88, 25}, QStringLiteral("Remove"));
  EdtSerBtn = Button(GroupBox1, "EdtSerBtn", {204, 142, 88, 25}, QStringLiteral("Edit"));

  GroupBox2 = ListBox(this, "GroupBox2", {316, 8, 300, 176}, QStringLiteral("Size"));
  FSizes = ReportList(GroupBox2, "FSizes", {8, 18, 284, 118}, {QStringLiteral("Name"), QStringLiteral("Size")}, multi);
  AddSizBtn = Button(GroupBox2, "AddSizBtn", {8, 142, 88, 25}, QStringLiteral("Add"));
  RemSizBtn = Button(GroupBox2, "RemSizBtn", {106, 142, 88, 25}, QStringLiteral("Remove"));
  EdtSizBtn = Button(GroupBox2, "EdtSizBtn", {204, 142, 88, 25}, QStringLiteral("Edit"));

  GroupBox3 = ListBox(this, "GroupBox3", {8, 192, 300, 210}, QStringLiteral("Color"));
  FColors = ReportList(GroupBox3, "FColors", {8, 18, 284, 152}, {QStringLiteral("Color")}, multi);
  AddColBtn = Button(GroupBox3, "AddColBtn", {8, 176, 88, 25}, QStringLiteral("Add"));
  RemColBtn = Button(GroupBox3, "RemColBtn", {106, 176, 88, 25}, QStringLiteral("Remove"));
  EdtColBtn = Button(GroupBox3, "EdtColBtn", {204, 176, 88, 25}, QStringLiteral("Edit"));

  GroupBox4 = ListBox(this, "GroupBox4", {316, 192, 300, 368}, QStringLiteral("Stones"));
  FList = Designed<QTreeView>(GroupBox4, "TListView", "FList", {8, 18, 284, 310});
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setItemsExpandable(false);
  FList->setSelectionMode(multi);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setIconSize(kSwatch);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With this policy the view only emits customContextMenuRequested; ConnectHandlers answers it
  // with PopupMenu1.
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  FListModel = new TUserCatStoneModel(this);
  // The model holds the address of ImageList1, so FillColorList can refill the vector without
  // setting it again.
  FListModel->SetSwatches(&ImageList1);
  FList->setModel(FListModel);
  FList->setColumnWidth(0, 220);
  AddStnBtn = Button(GroupBox4, "AddStnBtn", {8, 334, 88, 25}, QStringLiteral("Add"));
  RemStnBtn = Button(GroupBox4, "RemStnBtn", {106, 334, 88, 25}, QStringLiteral("Remove"));

  FSeries->setColumnWidth(0, 100);
  FSizes->setColumnWidth(0, 100);
  FColors->setColumnWidth(0, 160);

  PopupMenu1 = new QMenu(this);
  SetDesigned(PopupMenu1, "PopupMenu1", "TPopupMenu");
  N1 = AddMenuItem(PopupMenu1, "N1", QStringLiteral("Select all"));
  N2 = AddMenuItem(PopupMenu1, "N2", QStringLiteral("Hide in catalog"));
  N3 = AddMenuItem(PopupMenu1, "N3", QStringLiteral("Show in catalog"));
}

void TGM2UserCatFm::BuildProperties() {
  GroupBox5 = ListBox(this, "GroupBox5", {8, 410, 300, 150}, QStringLiteral("Stone property"));
  Label3 = Designed<QLabel>(GroupBox5, "TLabel", "Label3", {10, 26, 56, 15}, QStringLiteral("Cost"));
  IPrice = Designed<TMivoNumericEdit>(GroupBox5, "TMivoNumericEdit", "IPrice", {70, 22, 100, 21});
  TMivoNumericEditDesign d;
  // Two decimals, as the catalogue file keeps prices: what the field shows is what is saved.
  d.Decimal = 2;
  d.ValueType = vtFloat;
  d.MaxValue = kMaxPrice;
  d.Value = 0;
  IPrice->ApplyDesign(d);
  IPrice->SetValue(0);
  Label1 = Designed<QLabel>(GroupBox5, "TLabel", "Label1", {10, 56, 56, 15}, QStringLiteral("Memo"));
  IMemo = Designed<QLineEdit>(GroupBox5, "TEdit", "IMemo", {70, 52, 110, 21});
  IMemo->setMaxLength(kMemoLength);
  IShowInCatalog =
      Designed<QCheckBox>(GroupBox5, "TCheckBox", "IShowInCatalog", {10, 84, 160, 17}, QStringLiteral("Show in catalog"));
  Panel1 = Designed<QFrame>(GroupBox5, "TPanel", "Panel1", {188, 20, 104, 104});
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Image2 = Designed<QLabel>(Panel1, "TImage", "Image2", {2, 2, 100, 100});
}

void TGM2UserCatFm::ConnectHandlers() {
  connect(FSeries, &QTreeWidget::itemSelectionChanged, this, &TGM2UserCatFm::FSeriesChange);
  // Sizes and colours share one handler because the stones listed depend on both selections
  // together.
  for (QTreeWidget* list : {FSizes, FColors}) connect(list, &QTreeWidget::itemSelectionChanged, this, &TGM2UserCatFm::FSizesClick);
  // A double click takes the path of the Edit button, with the same checks for a single selection
  // and for the main series.
  connect(FSizes, &QTreeWidget::itemDoubleClicked, this, &TGM2UserCatFm::EdtSizBtnClick);
  connect(FColors, &QTreeWidget::itemDoubleClicked, this, &TGM2UserCatFm::EdtColBtnClick);
  // setModel gives a view a new selection model. Setting another model later would leave this
  // connection on the old one, and FListChange would no longer run.
  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TGM2UserCatFm::FListChange);
  // For a scroll area the point is relative to the viewport, not to the whole widget with its
  // header, so the viewport has to convert it to screen coordinates.
  connect(FList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(FList->viewport()->mapToGlobal(at)); });
  connect(AddSerBtn, &QPushButton::clicked, this, &TGM2UserCatFm::AddSerBtnClick);
  connect(EdtSerBtn, &QPushButton::clicked, this, &TGM2UserCatFm::EdtSerBtnClick);
  connect(RemSerBtn, &QPushButton::clicked, this, &TGM2UserCatFm::RemSerBtnClick);
  connect(AddSizBtn, &QPushButton::clicked, this, &TGM2UserCatFm::AddSizBtnClick);
  connect(EdtSizBtn, &QPushButton::clicked, this, &TGM2UserCatFm::EdtSizBtnClick);
  connect(RemSizBtn, &QPushButton::clicked, this, &TGM2UserCatFm::RemSizBtnClick);
  connect(AddColBtn, &QPushButton::clicked, this, &TGM2UserCatFm::AddColBtnClick);
  connect(EdtColBtn, &QPushButton::clicked, this, &TGM2UserCatFm::EdtColBtnClick);
  connect(RemColBtn, &QPushButton::clicked, this, &TGM2UserCatFm::RemColBtnClick);
  connect(AddStnBtn, &QPushButton::clicked, this, &TGM2UserCatFm::AddStnBtnClick);
  connect(RemStnBtn, &QPushButton::clicked, this, &TGM2UserCatFm::RemStnBtnClick);
  connect(IPrice, &TMivoNumericEdit::OnChange, this, &TGM2UserCatFm::IPriceChange);
  // editingFinished comes on Enter or when the field loses the focus, so a memo is stored once and
  // not at each key. Closing paths therefore call IMemoExit themselves.
  connect(IMemo, &QLineEdit::editingFinished, this, &TGM2UserCatFm::IMemoExit);
  // clicked is emitted for the user's clicks and not for setChecked, so filling the box in
  // FListChange does not write back to the stone.
  connect(IShowInCatalog, &QCheckBox::clicked, this, &TGM2UserCatFm::IShowInCatalogClick);
  connect(N1, &QAction::triggered, this, &TGM2UserCatFm::N1Click);
  connect(N2, &QAction::triggered, this, &TGM2UserCatFm::N2Click);
  connect(N3, &QAction::triggered, this, &TGM2UserCatFm::N3Click);
  connect(Button1, &QPushButton::clicked, this, &TGM2UserCatFm::Button1Click);
}

void TGM2UserCatFm::FormCreate() {
  SetToolWindow();
  SetClientHeight(height() + 1);
  SetEscCloses(true);
  {
    // Clearing would otherwise run FSizesClick for each of the two lists.
    const QSignalBlocker quiet1(FSizes), quiet2(FColors);
    FSizes->clear();
    FColors->clear();
  }
  ClearStoneList();
  FillSeriesList();
}

void TGM2UserCatFm::done(int result) {
  // A memo typed and not yet left is kept, however the window closes.
  IMemoExit();
  TMivoForm::done(result);
}

// ---- selections and lists ----

void TGM2UserCatFm::CollectCatalogSelection() {
  // The numbers are the hidden sub-items that hold the ID, as set by FillSeriesList, SizeItem and
  // ColorItem.
  SelectedSeriesIDs = SelectedIDs(FSeries, 1);
  SelectedSizeIDs = SelectedIDs(FSizes, 1);
  SelectedColorIDs = SelectedIDs(FColors, 0);
  SelectedStoneIDs.clear();
  if (!FList->selectionModel()) return;
  QModelIndexList rows = FList->selectionModel()->selectedRows();
  // selectedRows promises no order; sorted by row, the stone IDs stand in list order like the
  // other three selections.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& row : rows)
    if (row.row() < static_cast<int>(StoneRows.size()))
      SelectedStoneIDs.push_back(ReadID(Q(StoneRows[static_cast<size_t>(row.row())].SubItem2)));
}

void TGM2UserCatFm::FillSeriesList() {
  {
    // The block ends before the call of FSeriesChange below, so the dependent lists are rebuilt
    // once, when the series list is complete.
    const QSignalBlocker quiet(FSeries);
    FSeries->clear();
    // StonesLib is tested in the loop condition, so without a catalogue the list simply stays
    // empty.
    for (int32_t i = 0; StonesLib && i < StonesLib->SeriesCount(); ++i) {
      const TOneSeries s = StonesLib->GetSeries(i);
      auto* item = new QTreeWidgetItem(FSeries, {Q(s.Name), Q(SeriesTypeWord(s.Type_))});
      SetSubItems(item, {Q(SeriesTypeWord(s.Type_)), Q(IDText(s.ID))});
    }
  }
  // No series is selected now: its sizes, colours and stones leave the lists too.
  FSeriesChange();
}

// Lists the sizes of the selected series again after one was added or removed. No size is selected
// afterwards and the stones are not touched, so the callers go on with SelectLastOrAt.
void TGM2UserCatFm::FillSizeList() {
  CollectCatalogSelection();
  const QSignalBlocker quiet(FSizes);
  FSizes->clear();
  for (int32_t i = 0; i < StonesLib->SizesCount(); ++i) {
    const TOneSize s = StonesLib->GetSize(i);
    if (Contains(SelectedSeriesIDs, s.SeriesID)) FSizes->addTopLevelItem(SizeItem(s));
  }
}

// Mode 0 builds the colour items anew and so loses their selection; any other mode keeps items and
// selection and renews only the swatches. Use the second after a colour value has changed or the
// items were just made.
void TGM2UserCatFm::FillColorList(int Mode) {
  CollectCatalogSelection();
  const QSignalBlocker quiet(FColors);
  if (Mode == 0) {
    FColors->clear();
    for (int32_t i = 0; i < StonesLib->ColorsCount(); ++i) {
      const TOneColor c = StonesLib->GetColor(i);
      if (Contains(SelectedSeriesIDs, c.SeriesID)) FColors->addTopLevelItem(ColorItem(c));
    }
  }
  ImageList1.clear();
  for (int i = 0; i < FColors->topLevelItemCount(); ++i) {
    const int32_t pos = ColorPosition(ReadID(SubItem(FColors->topLevelItem(i), 0)));
    // One swatch is added per item, even for a colour that is not found (value 0, black). Skipping
    // it would shift the swatches of all items after it against the ImageID of the stones.
    ImageList1.push_back(ColorValueSwatch(pos < 0 ? 0 : StonesLib->GetColor(pos).Color, kSwatch));
    FColors->topLevelItem(i)->setIcon(0, QIcon(ImageList1.back()));
  }
  FListModel->Reset();
}

// Rebuilds everything that depends on the selected series. All its sizes and colours start out
// selected, so the list first shows every stone that combines them.
void TGM2UserCatFm::FSeriesChange() {
  {
    const QSignalBlocker quiet1(FSizes), quiet2(FColors);
    FSizes->clear();
    FColors->clear();
    ImageList1.clear();
  }
  ClearStoneList();
  CollectCatalogSelection();
  if (StonesLib) {
    {
      // Without the block, selectAll on the sizes would already fill the stones while no colour is
      // selected yet. FSizesClick at the end does it once for both lists.
      const QSignalBlocker quiet1(FSizes), quiet2(FColors);
      for (int32_t id : SelectedSeriesIDs) {
        for (int32_t i = 0; i < StonesLib->SizesCount(); ++i) {
          const TOneSize s = StonesLib->GetSize(i);
          if (s.SeriesID == id) FSizes->addTopLevelItem(SizeItem(s));
        }
        for (int32_t i = 0; i < StonesLib->ColorsCount(); ++i) {
          const TOneColor c = StonesLib->GetColor(i);
          if (c.SeriesID == id) FColors->addTopLevelItem(ColorItem(c));
        }
      }
      FSizes->selectAll();
      FColors->selectAll();
    }
    // Mode 1, as the items were just added and selected; only their swatches are missing.
    FillColorList(1);
  }
  FSizesClick();
}

// Empties the stone list together with what hangs on it: the collected stone IDs, the picture and
// the use of the inputs. The selection signal is blocked, so FListChange does not run and these
// are reset here.
void TGM2UserCatFm::ClearStoneList() {
  {
    const QSignalBlocker quiet(FList->selectionModel());
    StoneRows.clear();
    FListModel->Reset();
  }
  SelectedStoneIDs.clear();
  SetPropertyInputsEnabled(false);
  Image2->clear();
}

void TGM2UserCatFm::FSizesClick() {
  ClearStoneList();
  CollectCatalogSelection();
  // With one of the three selections empty no stone can match, and the list stays as
  // ClearStoneList left it.
  if (!StonesLib || SelectedSeriesIDs.empty() || SelectedSizeIDs.empty() || SelectedColorIDs.empty()) return;
  std::vector<int32_t> colorItems;  // colour IDs by item position, for the swatches
  for (int i = 0; i < FColors->topLevelItemCount(); ++i) colorItems.push_back(ReadID(SubItem(FColors->topLevelItem(i), 0)));
  // Sets keep the test of each stone short, since the loop passes over the whole catalogue with
  // every change of selection.
  const std::set<int32_t> series(SelectedSeriesIDs.begin(), SelectedSeriesIDs.end());
  const std::set<int32_t> sizes(SelectedSizeIDs.begin(), SelectedSizeIDs.end());
  const std::set<int32_t> colors(SelectedColorIDs.begin(), SelectedColorIDs.end());
  TLIRows rows;
  for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
    const TOneStone s = StonesLib->GetStone(i);
    if (!series.count(s.SeriesID) || !sizes.count(s.SizesID) || !colors.count(s.ColorsID)) continue;
    TLI row;
    row.ImageIndex = 0;
    row.Caption = s.Name;
    row.SubItem2 = IDText(s.ID);
    // With colour items 7, 9 and 12, a stone of colour 9 gets ImageID 1. The colour is always
    // found, because the stone passed the test against the selected colours, which come from the
    // same list.
    row.ImageID = static_cast<int32_t>(std::find(colorItems.begin(), colorItems.end(), s.ColorsID) - colorItems.begin());
    rows.push_back(std::move(row));
  }
  const QSignalBlocker quiet(FList->selectionModel());
  StoneRows = std::move(rows);
  FListModel->Reset();
}

int TGM2UserCatFm::StoneRowCount() const { return FListModel->rowCount(); }

// Selects one row and drops the others. A row outside the list is moved to the nearest end: row 5
// of 3 rows selects row 2. An empty list is left alone.
void TGM2UserCatFm::SelectStoneRow(int Row) {
  const int count = StoneRowCount();
  if (count == 0) return;
  const int row = std::clamp(Row, 0, count - 1);
  FList->selectionModel()->select(FListModel->index(row, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The current index is set as well, so that the arrow keys go on from this row.
  FList->setCurrentIndex(FListModel->index(row, 0));
}

// Leaves one item selected, at Position or the nearest end. If the last of 5 items, at 4, was
// removed, item 3 is taken. The signals are blocked so that deselecting and selecting end in one
// FSizesClick, which also empties the stones when the list is empty.
void TGM2UserCatFm::SelectLastOrAt(QTreeWidget* List, int Position) {
  const int count = List->topLevelItemCount();
  {
    const QSignalBlocker quiet(List);
    List->clearSelection();
    if (count > 0) List->topLevelItem(std::clamp(Position, 0, count - 1))->setSelected(true);
  }
  FSizesClick();
}

// ---- the property group ----

void TGM2UserCatFm::SetPropertyInputsEnabled(bool On) {
  for (QWidget* w : std::initializer_list<QWidget*>{IPrice, IMemo, IShowInCatalog}) w->setEnabled(On);
}

void TGM2UserCatFm::FListChange() {
  CollectCatalogSelection();
  // The properties belong to exactly one stone; with none or several selected the inputs are
  // disabled and the picture is cleared.
  const bool one = SelectedStoneIDs.size() == 1;
  const int32_t pos = one && StonesLib ? StonePosition(SelectedStoneIDs.front()) : -1;
  SetPropertyInputsEnabled(pos >= 0);
  if (pos < 0) {
    Image2->clear();
    return;
  }
  const TOneStone stone = StonesLib->GetStone(pos);
  CurrentStoneID = stone.ID;
  // While this is set, EditableStonePosition gives -1, so the OnChange of the price field cannot
  // write a half-filled form back into the stone.
  filling_ = true;
  IPrice->SetValue(stone.Price);
  IMemo->setText(Q(stone.Memo));
  IShowInCatalog->setChecked(stone.ShowInCatalog);
  filling_ = false;
  const int32_t color = ColorPosition(stone.ColorsID);
  if (color >= 0) DrawColorSwatch(StonesLib->GetColor(color).JPGName);
}

// The gate for the three handlers that write a property: -1 means do not write. It needs exactly
// one selected row, but takes the stone from CurrentStoneID, because that is the one whose values
// the inputs show.
int32_t TGM2UserCatFm::EditableStonePosition() const {
  if (filling_ || !StonesLib || !FList->selectionModel() || FList->selectionModel()->selectedRows().size() != 1)
    return -1;
  return StonePosition(CurrentStoneID);
}

void TGM2UserCatFm::IPriceChange() {
  const int32_t pos = EditableStonePosition();
  if (pos < 0) return;
  // A copy of the record is changed; StonesLib has the new value only after SetStone.
  TOneStone s = StonesLib->GetStone(pos);
  // The catalogue file keeps whole hundredths; the price is kept as it will be read back.
  s.Price = static_cast<double>(PriceToHundredths(IPrice->Value())) / 100.0;
  StonesLib->SetStone(pos, s);
}

void TGM2UserCatFm::IMemoExit() {
  const int32_t pos = EditableStonePosition();
  if (pos < 0) return;
  TOneStone s = StonesLib->GetStone(pos);
  // Compared in the form in which it is stored. This handler can run several times for one memo
  // (leaving the field, Close, done), and without a change it writes nothing.
  const std::string memo = ShortText(IMemo->text().toStdString());
  if (s.Memo == memo) return;
  s.Memo = memo;
  StonesLib->SetStone(pos, s);
}

void TGM2UserCatFm::IShowInCatalogClick() {
  const int32_t pos = EditableStonePosition();
  if (pos < 0) return;
  TOneStone s = StonesLib->GetStone(pos);
  s.ShowInCatalog = IShowInCatalog->isChecked();
  StonesLib->SetStone(pos, s);
}

void TGM2UserCatFm::N1Click() { FList->selectAll(); }

void TGM2UserCatFm::SetShowInCatalogOfSelected(bool Show) {
  CollectCatalogSelection();
  // First position of each ID, read once: a whole list of rows must not scan the list per row.
  std::unordered_map<int32_t, int32_t> positions;
  // try_emplace keeps the first position of a repeated ID, the same one StonePosition would find:
  // an ID at 2 and 8 stays at 2. The map holds for the whole loop because records are neither
  // removed nor sorted in it.
  for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) positions.try_emplace(StonesLib->GetStone(i).ID, i);
  for (int32_t id : SelectedStoneIDs) {
    // -1 is what an unreadable ID became, so it must not be looked up as a record.
    if (id < 0) continue;
    const auto found = positions.find(id);
    if (found == positions.end()) continue;
    const int32_t pos = found->second;
    TOneStone s = StonesLib->GetStone(pos);
    s.ShowInCatalog = Show;
    StonesLib->SetStone(pos, s);
  }
}

void TGM2UserCatFm::N2Click() { SetShowInCatalogOfSelected(false); }
void TGM2UserCatFm::N3Click() { SetShowInCatalogOfSelected(true); }

void TGM2UserCatFm::DrawColorSwatch(const std::string& PictureName) {
  plat::PeFile lib;
  // The library is opened only for names of its own pictures; for a user's picture file lib is
  // passed on unopened.
  if (IsLibraryPictureName(PictureName)) lib.Open(LibraryDllPath);
  const QImage picture = ColorPictureImage(PictureName, lib);
  if (picture.isNull()) return;
  QPixmap shown(Image2->size());
  // The white ground shows where the picture is transparent. The picture itself is stretched to
  // the full label, whatever its proportions.
  shown.fill(Qt::white);
  QPainter p(&shown);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(QPoint(0, 0), Image2->size()), picture);
  // The painter has to finish before the pixmap it draws on is handed to the label.
  p.end();
  Image2->setPixmap(shown);
}

// ---- series, sizes and colours ----

void TGM2UserCatFm::AddSerBtnClick() {
  CollectCatalogSelection();
  AddSeriesDialog();
  // Done after a cancelled dialog too. No series is selected afterwards, so the sizes, colours and
  // stones are empty until the user picks one.
  FillSeriesList();
}

void TGM2UserCatFm::EdtSerBtnClick() {
  CollectCatalogSelection();
  if (SelectedSeriesIDs.size() != 1) return DlgShowCaption(kSelectOneSeries);
  const int32_t id = SelectedSeriesIDs.front();
  if (id == kMainSeriesID) return DlgShowCaption(kMainSeriesLocked);
  EditSeriesDialog(id);
  // Among several series with the same ID the dialog edits the last, so the last is also the one
  // to show.
  const int32_t pos = PositionOfLastSeries(id);
  QTreeWidgetItem* item = SelectedItem(FSeries);
  if (pos < 0 || !item) return;
  const TOneSeries s = StonesLib->GetSeries(pos);
  const std::string word = s.Type_ == kSeriesRectangle ? kEditedRectangleWord : SeriesTypeWord(s.Type_);
  // The item is changed in place instead of filling the list again, which keeps the series
  // selected and its sizes, colours and stones listed.
  item->setText(0, Q(s.Name));
  item->setText(1, Q(word));
  SetSubItems(item, {Q(word), Q(IDText(s.ID))});
}

void TGM2UserCatFm::AddSizBtnClick() {
  CollectCatalogSelection();
  if (SelectedSeriesIDs.size() != 1) return DlgShowCaption(kSelectOneSeries);
  if (SelectedSeriesIDs.front() == kMainSeriesID) return DlgShowCaption(kMainSeriesLocked);
  AddSizeDialog(SelectedSeriesIDs.front());
  FillSizeList();
  // FillSizeList left nothing selected. The last size becomes the only one, after a cancelled
  // dialog as well, and the stones are narrowed to it.
  SelectLastOrAt(FSizes, FSizes->topLevelItemCount() - 1);
}

void TGM2UserCatFm::AddColBtnClick() {
  CollectCatalogSelection();
  if (SelectedSeriesIDs.size() != 1) return DlgShowCaption(kSelectOneSeries);
  if (SelectedSeriesIDs.front() == kMainSeriesID) return DlgShowCaption(kMainSeriesLocked);
  // Out of the way of the screen colour picker; QDialog::hide would end the modal loop.
  const bool shown = isVisible();
  if (shown) QWidget::setVisible(false);
  AddColorDialog(SelectedSeriesIDs.front());
  if (shown) show();
  FillColorList(0);
  SelectLastOrAt(FColors, FColors->topLevelItemCount() - 1);
}

void TGM2UserCatFm::EdtSizBtnClick() {
  CollectCatalogSelection();
  if (SelectedSizeIDs.size() != 1) return DlgShowCaption(kSelectOneSize);
  const int32_t pos = SizePosition(SelectedSizeIDs.front());
  if (pos < 0) return;
  if (StonesLib->GetSize(pos).SeriesID == kMainSeriesID) return DlgShowCaption(kMainSeriesLocked);
  EditSizeDialog(pos);
  // pos is used again after the dialog, which relies on the dialog changing the record where it
  // stands, without sorting.
  const TOneSize s = StonesLib->GetSize(pos);
  if (QTreeWidgetItem* item = SelectedItem(FSizes)) {
    item->setText(0, Q(s.Name));
    item->setText(1, Q(plat::FloatToStr(s.D)));
    SetSubItems(item, {Q(plat::FloatToStr(s.D)), Q(IDText(s.ID))});
  }
}

void TGM2UserCatFm::EdtColBtnClick() {
  CollectCatalogSelection();
  if (SelectedColorIDs.size() != 1) return DlgShowCaption(kSelectOneColor);
  const int32_t pos = ColorPosition(SelectedColorIDs.front());
  if (pos < 0) return;
  if (StonesLib->GetColor(pos).SeriesID == kMainSeriesID) return DlgShowCaption(kMainSeriesLocked);
  EditColorDialog(pos);
  // The colour value may have changed, so the swatches of the colours and of the listed stones are
  // renewed; mode 1 keeps the edited item selected for the next line.
  FillColorList(1);
  if (QTreeWidgetItem* item = SelectedItem(FColors)) item->setText(0, Q(StonesLib->GetColor(pos).Name));
}

void TGM2UserCatFm::RemSerBtnClick() {
  CollectCatalogSelection();
  if (SelectedSeriesIDs.empty()) return;
  MainSeriesGuard guard;
  for (int32_t id : SelectedSeriesIDs) {
    if (guard.Refuses(id)) continue;
    // The IDs of the removed sizes and colours are gathered because a stone may name one of them
    // and yet belong to another series; such a stone goes too, so that none refers to a missing
    // record.
    std::set<int32_t> sizes, colors;
    for (int32_t i = StonesLib->SizesCount() - 1; i >= 0; --i)
      if (StonesLib->GetSize(i).SeriesID == id) {
        // The ID is read before the removal, after which i stands for another record.
        sizes.insert(StonesLib->GetSize(i).ID);
        StonesLib->RemoveSize(i);
      }
    for (int32_t i = StonesLib->ColorsCount() - 1; i >= 0; --i)
      if (StonesLib->GetColor(i).SeriesID == id) {
        colors.insert(StonesLib->GetColor(i).ID);
        StonesLib->RemoveColor(i);
      }
    RemoveStonesWhere([&](const TOneStone& s) {
      return s.SeriesID == id || sizes.count(s.SizesID) || colors.count(s.ColorsID);
    });
    StonesLib->RemoveSeriesBySeriesID(id);
  }
  StonesLib->SortCatalog();
  FillSeriesList();
}

void TGM2UserCatFm::RemSizBtnClick() {
  CollectCatalogSelection();
  if (SelectedSizeIDs.empty()) return;
  // Taken before the list is rebuilt. With items 2 and 4 selected it is 2, and after the removal
  // the item that moved up to 2 is selected.
  const int position = FirstSelectedPosition(FSizes);
  RemoveWithStones(
      SelectedSizeIDs, SizePosition, [](int32_t i) { return StonesLib->GetSize(i); },
      [](int32_t i) { StonesLib->RemoveSize(i); }, &TOneStone::SizesID);
  FillSizeList();
  SelectLastOrAt(FSizes, position);
}

void TGM2UserCatFm::RemColBtnClick() {
  CollectCatalogSelection();
  if (SelectedColorIDs.empty()) return;
  const int position = FirstSelectedPosition(FColors);
  RemoveWithStones(
      SelectedColorIDs, ColorPosition, [](int32_t i) { return StonesLib->GetColor(i); },
      [](int32_t i) { StonesLib->RemoveColor(i); }, &TOneStone::ColorsID);
  // Mode 0 also numbers the swatches afresh, which the removal has shifted.
  FillColorList(0);
  SelectLastOrAt(FColors, position);
}

// ---- stones ----

void TGM2UserCatFm::AddStnBtnClick() {
  CollectCatalogSelection();
  if (SelectedSeriesIDs.empty() || SelectedSizeIDs.empty() || SelectedColorIDs.empty())
    return DlgShowCaption(kSelectSeriesSizeColor);
  // One main series among those selected refuses the whole click, unlike the remove handlers,
  // which only leave its records out.
  if (Contains(SelectedSeriesIDs, kMainSeriesID)) return DlgShowCaption(kMainSeriesLocked);
  // The combinations the catalogue has, read once; each stone added joins them.
  std::set<std::tuple<int32_t, int32_t, int32_t>> existing;
  for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
    const TOneStone s = StonesLib->GetStone(i);
    existing.emplace(s.SeriesID, s.SizesID, s.ColorsID);
  }
  for (int32_t series : SelectedSeriesIDs)
    for (int32_t size : SelectedSizeIDs)
      for (int32_t color : SelectedColorIDs) {
        // emplace tests and notes the combination in one step. With 3 sizes and 4 colours of one
        // series there are 12 combinations; if 5 exist, 7 stones are added.
        if (!existing.emplace(series, size, color).second) continue;
        TOneStone stone;
        // Asked again for each stone, as the one just added now holds the highest ID: from 40 the
        // new stones get 41, 42 and so on.
        stone.ID = StonesLib->StonesListMaxID() + 1;
        stone.ShowInCatalog = true;
        stone.SeriesID = series;
        stone.ColorsID = color;
        stone.SizesID = size;
        StonesLib->AddStone(stone);
      }
  StonesLib->SortCatalog();
  FSizesClick();
}

void TGM2UserCatFm::RemStnBtnClick() {
  CollectCatalogSelection();
  if (SelectedStoneIDs.empty()) return;
  QModelIndexList rows = FList->selectionModel()->selectedRows();
  // Starts one past the last row, so that the minimum below ends at the topmost selected row.
  int position = StoneRowCount();
  for (const QModelIndex& row : rows) position = std::min(position, row.row());
  MainSeriesGuard guard;
  for (int32_t id : SelectedStoneIDs) {
    // The position is looked up per ID, since each removal moves the stones behind it.
    const int32_t pos = StonePosition(id);
    if (pos < 0 || guard.Refuses(StonesLib->GetStone(pos).SeriesID)) continue;
    StonesLib->RemoveStone(pos);
  }
  StonesLib->SortCatalog();
  FSizesClick();
  {
    // With the signal blocked FListChange runs only through the call below. That call is needed in
    // any case: when the list has become empty, no selection would report a change.
    const QSignalBlocker quiet(FList->selectionModel());
    SelectStoneRow(position);
  }
  FListChange();
}

void TGM2UserCatFm::Button1Click() {
  // done would store the memo as well, but only after the file has been written, so it has to be
  // taken over here first.
  IMemoExit();
  // A failed save reports itself; the changes stay in memory and the window closes all the same.
  StonesLib->SaveToFile();
  SetModalResult(mrOk);
}

// ---- the unit ----

void ShowCatalogEditor() {
  if (!StonesLib) return;
  // The window has no parent and belongs to this function; it is destroyed on return. Its texts
  // are translated before it is shown.
  auto fm = std::make_unique<TGM2UserCatFm>();
  UserCatFm = fm.get();
  TranslateFormTexts(fm.get());
  fm->CentreOnScreen();
  fm->ShowModal();
}

// Returns the shared state to its starting values and gives up its memory. The window must be gone
// by then, because the stone model reads StoneRows and is not told of this change.
void DoneGM2UserCatForm() {
  StoneRows.clear();
  StoneRows.shrink_to_fit();
  for (std::vector<int32_t>* ids : {&SelectedSeriesIDs, &SelectedSizeIDs, &SelectedColorIDs, &SelectedStoneIDs}) {
    ids->clear();
    ids->shrink_to_fit();
  }
  CurrentStoneID = -1;
}

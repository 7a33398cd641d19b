/*
 * Runs the main tool window: a stone chooser with filters and two lists, beside tab pages whose
 * buttons start commands on the chosen stones. The constructor creates the controls, then connects
 * them, then restores the saved position. Most commands first call CollectSelectedStones, which
 * passes the selected rows and option boxes on to be held in the shared FilterStones, and then a
 * Run function that works from it. The along-curve and fill pages go through ApplySequence, which
 * also decides whether the preview opens. Closing goes through done, which saves panels, position,
 * row and favourites once and then schedules deletion of the window.
 */
#include "GM2MainForm.h"

#include <QRadioButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "ColorPictures.h"
#include "DesignedControls.h"
#include "FileUtil.h"
#include "GM2Exchange.h"
#include "GM2FBMPForm.h"
#include "GM2FEditForm.h"
#include "GM2FFillForm.h"
#include "GM2FSelForm.h"
#include "GM2FLineForm.h"
#include "GM2FSetShapeForm.h"
#include "GM2LibVars.h"
#include "GM2MainPictures.h"
#include "GM2ModelForm.h"
#include "GM2PreviewForm.h"
#include "GM2ReplaceForm.h"
#include "GM2StoneObject.h"
#include "GM2TextureForm.h"
#include "GM2UserCatForm.h"
#include "IniFile.h"
#include "MivoConfig.h"
#include "MivoDialogs.h"
#include "MivoFileDialogs.h"
#include "MivoNumericEdit.h"
#include "ParametersLoader.h"
#include "Paths.h"
#include "PeFile.h"
#include "TextUtil.h"
#include "TranslateForm.h"

bool MainWindowOpen = false;
// False while only the tool bar shows. ApplyLayout and both view commands do nothing in that
// state.
bool MainWindowExpanded = true;
// Read from the settings in FormCreate and written back in FormClose, so the chosen arrangement
// lasts between sessions. True puts Panel2 beside Panel1; false stacks all three panels.
bool PortraitLayout = true;
// Refreshed by eventFilter at key presses in this window, not at releases, so it tells the state
// at the last press. Shift together with Ctrl or Alt counts as false.
bool ShiftOnlyDown = false;
// Set while FillFilterCombos works, so that FSeriesChange returns at once instead of starting
// another refill.
bool FiltersFilling = false;
// A QPointer turns null by itself when the window is destroyed, so holders of it can test it after
// deleteLater has taken effect.
QPointer<TGM2MainFm> MainFm;

namespace {

// Item of the message table whose text stands before the settings path when a closing step fails.
constexpr int kSettingsNotSavedItem = 41;

constexpr int kDesignedClientWidth = 827;
constexpr int kDesignedClientHeight = 567;
// Pixels between the tool bar and the panels, and between neighbouring panels. MainLayout adds no
// gap at the outer edges.
constexpr int kPanelGap = 2;
constexpr char kTempFolder[] = "C:\\Mivo\\temp\\";
constexpr int kSelectStoneItem = 5;

// The shifted digit keys of a US keyboard, for the digits 0 to 9.
constexpr char32_t kShiftedDigits[10] = {U')', U'!', U'@', U'#', U'$', U'%', U'^', U'&', U'*', U'('};

// Holds the one replaceable opener. It is a static inside the function, so it is built at first
// use and does not depend on the start-up order of globals; the reference returned lets
// SetShellOpen assign to it.
TShellOpen& ShellOpen() {
  static TShellOpen open = [](const std::string& address) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
  };
  return open;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

QPixmap ColorSwatch(int32_t colorRef) {
  QPixmap pm(kSwatchSize, kSwatchSize);
  pm.fill(ColorRefColor(colorRef));
  QPainter p(&pm);
  p.setPen(Qt::black);
  // A rectangle drawn with a one-pixel pen covers one pixel more than its width and height, hence
  // the minus one: without it the right and bottom lines would fall outside the pixmap.
  p.drawRect(0, 0, kSwatchSize - 1, kSwatchSize - 1);
  return pm;
}

// Each item carries its colour as item data. Clearing, filling and selecting all change the
// current index, so the caller must block the combo's signals if its handlers are not to run
// midway.
void FillCombo(QComboBox* combo, const TFilterItems& items, int index, bool swatches) {
  combo->clear();
  for (size_t i = 0; i < items.size(); ++i) {
    // "All" stands for every colour and gets no swatch.
    if (swatches && i > 0) combo->addItem(ColorSwatch(items[i].Color), Q(items[i].Text), items[i].Color);
    else combo->addItem(Q(items[i].Text), items[i].Color);
  }
  // An empty list has no valid position, so the index given is replaced by -1, meaning no
  // selection.
  combo->setCurrentIndex(items.empty() ? -1 : index);
}

// A step of closing: its failure costs only itself; the first failure's text is kept for the user.
template <class Step>
void Guarded(std::string& failure, Step&& step) {
  // Start of the message: caption and settings path. A standard exception adds a colon and its
  // reason, anything else just a full stop. It is used only while failure is still empty, so later
  // failures do not overwrite the first.
  const std::string what = ProgressCaption(GlimraCaptionsRow, kSettingsNotSavedItem) + ConfIniPath;
  try {
    step();
  } catch (const std::exception& e) {
    if (failure.empty()) failure = what + ": " + e.what();
  } catch (...) {
    if (failure.empty()) failure = what + ".";
  }
}

// UpdateFile reports failure by its result. Turning that into an exception lets Guarded treat a
// failed write like any other failed step.
void WriteOrThrow(plat::IniFile& ini) {
  if (!ini.UpdateFile()) throw std::runtime_error(std::string("Unable to write to ") + ConfIniPath);
}

}  // namespace

// Example with a tool bar of 30 and panels of 300x200, 400x500 and 300x250: the top is 32.
// Portrait puts Panel2 at (302, 32) and Panel3 at (0, 234), giving a client of 702x532. Otherwise
// Panel3 stays at (0, 234), Panel2 goes below it at (0, 486), and the client is 400x986.
TMainLayout MainLayout(bool Portrait, int ToolBarHeight, QSize Panel1, QSize Panel2, QSize Panel3) {
  const int T = ToolBarHeight + kPanelGap;
  TMainLayout l;
  l.Panel1 = {0, T};
  if (Portrait) {
    l.Panel2 = {l.Panel1.x() + Panel1.width() + kPanelGap, T};
    l.Panel3 = {0, T + Panel1.height() + kPanelGap};
  } else {
    l.Panel3 = {0, T + Panel1.height() + kPanelGap};
    l.Panel2 = {0, l.Panel3.y() + Panel3.height() + kPanelGap};
  }
  const QRect r1(l.Panel1, Panel1), r2(l.Panel2, Panel2), r3(l.Panel3, Panel3);
  // The client reaches to the farthest right and bottom edge of any panel. Position plus size is
  // used because QRect's own right() and bottom() give one pixel less.
  l.Client = {std::max({r1.x() + r1.width(), r2.x() + r2.width(), r3.x() + r3.width()}),
              std::max({r1.y() + r1.height(), r2.y() + r2.height(), r3.y() + r3.height()})};
  return l;
}

// The index in the table is the digit itself: '!' gives 1 and ')' gives 0. Any other character
// gives -1, which tells eventFilter to leave the key alone.
int ShiftedDigit(char32_t Character) {
  for (int d = 0; d < 10; ++d)
    if (kShiftedDigits[d] == Character) return d;
  return -1;
}

std::optional<std::string> HelpPageAddress(const std::string& Site) {
  const std::string site = plat::TrimBlanks(Site);
  // Strict parsing rejects a malformed address instead of repairing it.
  const QUrl url(Q(site), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // An empty setting has no host and ends here too, which is what makes the call to back() below
  // valid.
  if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return std::nullopt;
  // The slash is added only when the site does not end in one, so the page path is never joined
  // with two slashes or none by this step.
  return site + (site.back() == '/' ? "" : "/") + kHelpPagePath;
}

// An empty function may be passed: OpenHelpOnline tests for it and then opens nothing.
void SetShellOpen(TShellOpen Open) { ShellOpen() = std::move(Open); }

void OpenHelpOnline() {
  // Only web addresses are handed to the shell: a settings file must not make it start a program.
  if (std::optional<std::string> address = HelpPageAddress(HelpSiteAddress()))
    if (ShellOpen()) ShellOpen()(*address);
}

void DeleteTempPictures() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With an error code passed in, a missing or unreadable folder gives an empty range rather than
  // an exception. Subfolders are not entered.
  for (const fs::directory_entry& e : fs::directory_iterator(plat::MapPath(kTempFolder), ec)) {
    std::error_code entryError;
    // Only regular files count, and the extension matches in either letter case. A file that
    // cannot be removed is skipped without a message.
    if (e.is_regular_file(entryError) && plat::EqualNoCase(e.path().extension().string(), ".jpg"))
      fs::remove(e.path(), entryError);
  }
}

// ---- the window ----

TGM2MainFm::TGM2MainFm() : TMivoForm(nullptr) {
  DeclareForm(this, "TGM2MainFm");
  setWindowTitle(QStringLiteral("Glimra for Adobe Illustrator"));
  SetDesignedFont();
  SetFixedClientSize(kDesignedClientWidth, kDesignedClientHeight);
  SetStayOnTop();
  // The controls must exist before the two Connect calls and FormCreate, which use their pointers.
  FormCreateControls();
  ConnectChooser();
  ConnectCommands();
  // The distance is only there for the "Fix intersections" commands.
  EDF_RemoveIntersectionsValue->setEnabled(EDF_RemoveIntersections->isEnabled());
  F_Order->setEnabled(false);
  FormCreate();
  // Installed on the application, since key presses go to the focused child and not to the window.
  // eventFilter narrows them down to this window's own widgets.
  qApp->installEventFilter(this);
}

TGM2MainFm::~TGM2MainFm() {
  // done only schedules deletion, so MainFm may already point to a newer window by now; that
  // pointer must be kept.
  if (MainFm == this) MainFm = nullptr;
}

void TGM2MainFm::FormCreate() {
  plat::IniFile ini(ConfIniPath);
  const int left = ini.ReadInteger("Form", "Left", 0);
  const int top = ini.ReadInteger("Form", "Top", 0);
  // Only the flag is restored here. The panels are moved when ApplyLayout runs.
  PortraitLayout = ini.ReadBool("Form", "GMFormPortrait", true);
  // (0, 0) is what a window that never closed leaves: no saved position, centre it.
  HasSavedPosition = left != 0 || top != 0;
  if (HasSavedPosition) move(left, top);

  SetToolWindow();
  SetClientHeight(height() + 1);
  FLF_PageControl->setCurrentIndex(0);
  PageControl2->setCurrentIndex(0);
  PageControl3->setCurrentIndex(0);
}

void TGM2MainFm::ConnectChooser() {
  connect(FSeries, &QComboBox::currentIndexChanged, this, [this] { FSeriesChange(); });
  // Sizes and colours share one handler because neither changes what the other offers; only the
  // series does, and it has a handler that refills both.
  connect(FSizes, &QComboBox::currentIndexChanged, this, [this] { FSizesChange(); });
  connect(FColors, &QComboBox::currentIndexChanged, this, [this] { FSizesChange(); });
  // The connection belongs to the selection model the list has now. Setting another model on the
  // view would create a new one, and this handler would no longer be called.
  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { FListChange(); });
  connect(FavList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { FavListChange(); });
  for (QTreeView* list : {FList, FavList})
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
      // One menu serves both lists. Adding to the favourites is offered on the stones page and
      // removing from them on the other page.
      const bool stonesPage = PageControl3->currentWidget() == TabStones;
      FListAddToFavorite->setVisible(stonesPage);
      FListRemoveFromFavorite->setVisible(!stonesPage);
      PopupMenuFListRightClick->popup(list->viewport()->mapToGlobal(at));
    });
  connect(FListSelectAll, &QAction::triggered, this, &TGM2MainFm::SelectAllClick);
  connect(FListAddToFavorite, &QAction::triggered, this, &TGM2MainFm::AddToFavoriteClick);
  connect(FListRemoveFromFavorite, &QAction::triggered, this, &TGM2MainFm::RemoveFromFavoriteClick);
}

void TGM2MainFm::ConnectCommands() {
  connect(ToolButton_About, &QToolButton::clicked, this, [] { ShowConfigBox(); });
  connect(ToolButton_Catalog, &QToolButton::clicked, this, &TGM2MainFm::CatalogEditorClick);
  connect(Catalog_Editor, &QAction::triggered, this, &TGM2MainFm::CatalogEditorClick);
  connect(ToolbButton_ShowPreviewWindow, &QAction::triggered, this, [] { ShowPreviewWindow(); });
  connect(Helponline1, &QAction::triggered, this, [] { OpenHelpOnline(); });
  connect(ToolButton_ToggleWindow, &QToolButton::clicked, this, &TGM2MainFm::ToggleWindowClick);
  connect(ToggleVerticalWindow, &QAction::triggered, this, &TGM2MainFm::VerticalViewClick);
  connect(ToggleHorizontalWindow, &QAction::triggered, this, &TGM2MainFm::HorizontalViewClick);
  connect(ACF_StoneOnLine, &QCheckBox::toggled, this, [this] { StoneOnLineClick(); });
  connect(FL6F_Method, &QComboBox::currentIndexChanged, this, [this] { FillWithShapeLayout(); });
  connect(erUnits, &QComboBox::currentIndexChanged, this, [this] { UnitsChange(); });
  // RunSetStones gets no arguments, so the selection has to be collected just before it. The other
  // commands below follow the same order.
  connect(EDF_SetStones, &QPushButton::clicked, this, [this] {
    CollectSelectedStones(true);
    RunSetStones();
  });
  connect(EDF_SetCircles, &QPushButton::clicked, this, [this] {
    CollectSelectedStones(true);
    RunSetCircles();
  });
  for (auto [button, item, run] : {std::tuple{EDF_ReplaceStones, FListApplyToSelected, &RunReplaceStones},
                                   std::tuple{EDF_ReplaceColor, FListApplyColor, &RunReplaceColor},
                                   std::tuple{EDF_ReplaceSize, FListApplySize, &RunReplaceSize}}) {
    // The init-capture copies the function pointer out of the structured binding, so the handler
    // stays valid after the loop. The button and the menu item share this one handler.
    auto replace = [this, run = run] { WithChosenStone(run); };
    connect(button, &QPushButton::clicked, this, replace);
    connect(item, &QAction::triggered, this, replace);
  }
  for (QPushButton* apply : {ACF_ApplyButton, ACF_ApplyButtonPreview})
    connect(apply, &QPushButton::clicked, this, [this] { ApplySequence([this] { RunAlongCurveFromPage(); }); });
  for (QPushButton* apply : {FLF_ApplyButton, FLF_ApplyButtonPreview})
    connect(apply, &QPushButton::clicked, this, [this] { ApplySequence([this] { RunFillFromPage(); }); });
  connect(FL6F_SetMasterShape, &QPushButton::clicked, this, [] { SetFillMasterShape(); });
  connect(Setshape1, &QAction::triggered, this, [] { ShowSetShapeWindow(); });
  connect(Tools_SetTexture, &QAction::triggered, this, [] { ShowTextureImport(); });
  connect(Tools_ImportShirt, &QAction::triggered, this, [] { ShowModelPicker(); });
  connect(MenuItem1, &QAction::triggered, this, [this] {
    CollectSelectedStones(true);
    SetMasterShape();
  });
  connect(N16, &QAction::triggered, this, [this] {
    CollectSelectedStones(true);
    RunReplaceWithMasterShape();
  });
  connect(BMF_StartMaster, &QPushButton::clicked, this, [this] {
    CollectSelectedStones(true);
    // Set before the window opens, as ApplySequence does before its tools run.
    PreviewOn = true;
    ShowImageFillWindow(erUnits->currentIndex());
  });
  // Connect leaves preview off: its row goes straight into the document.
  connect(EDF_ConnectStones, &QPushButton::clicked, this,
          [this] { WithChosenStone([this](int32_t) { RunConnectStones(ACF_dx->Value()); }); });
  connect(EDF_RemoveIntersections, &QPushButton::clicked, this,
          [this] { PopupMenuIntersections->popup(QCursor::pos()); });
  // These pairs, not the action names, decide the kind passed on: N15 is 0, N13 is 1 and N14 is 2.
  // All three use the distance in the box as it stands when the item is clicked.
  for (auto [item, kind] : {std::pair{N15, 0}, std::pair{N13, 1}, std::pair{N14, 2}})
    connect(item, &QAction::triggered, this, [this, kind = kind] {
      CollectSelectedStones(true);
      RunRemoveCloseStones(kind, EDF_RemoveIntersectionsValue->Value());
    });
  for (auto [item, kind] : {std::pair{N1, 0}, std::pair{MenuItem2, 1}, std::pair{N12, 2}})
    connect(item, &QAction::triggered, this, [this, kind = kind] {
      CollectSelectedStones(true);
      RunAlignStones(kind);
    });
  for (auto [button, kind] : {std::pair{EDF_ReplaceUnderFill, 1}, std::pair{EDF_ReplaceUnderOutline, 0}})
    connect(button, &QPushButton::clicked, this, [this, kind = kind] {
      CollectSelectedStones(true);
      RunSelectStonesUnder(kind);
    });
  for (QTreeView* list : {FList, FavList}) connect(list, &QTreeView::doubleClicked, this, &TGM2MainFm::FListDblClick);
  for (auto [button, mode] : {std::pair{SRF_SelAllStones, kScanAllStones}, std::pair{SRF_SelByColor, kScanSameColor},
                              std::pair{SRF_SelBySize, kScanSameSize}, std::pair{SRF_SelIdentical, kScanIdentical}})
    connect(button, &QPushButton::clicked, this, [this, mode = mode] {
      CollectSelectedStones(true);
      RunStoneScan(mode);
    });
  // Unlike the four selection scans above, this one starts without collecting the chosen stones.
  connect(ToolButton_Statistics, &QToolButton::clicked, this, [] { RunStoneScan(kScanStatistics); });
  connect(Catalog_CSVExport, &QAction::triggered, this, &TGM2MainFm::ExportPriceListClick);
  connect(Catalog_CSVImport, &QAction::triggered, this, &TGM2MainFm::ImportPriceListClick);
  connect(Catalog_SeriesExport, &QAction::triggered, this, &TGM2MainFm::ExportSeriesClick);
  connect(Catalog_SeriesImport, &QAction::triggered, this, &TGM2MainFm::ImportSeriesClick);
  connect(Stencil_MakeStencil, &QAction::triggered, this, [] { RunMakeStencil(); });
  connect(ToolButton_Stencil, &QToolButton::clicked, this, [] { RunMakeStencil(); });
  connect(EDF_ReplaceShapeWithStone, &QPushButton::clicked, this, [this] {
    CollectSelectedStones(true);
    RunShapesToStones();
  });
  // Tools has no command of its own: its button opens its menu.
  ToolButton_Tools->setPopupMode(QToolButton::InstantPopup);
}

// ---- the chooser ----

void TGM2MainFm::FillFilterCombos() {
  FiltersFilling = true;
  // With the signals blocked, the stone rows are not rebuilt while the three boxes are only partly
  // filled. Callers must rebuild them afterwards, as FSeriesChange does through FSizesChange.
  QSignalBlocker quiet1(FSeries), quiet2(FSizes), quiet3(FColors);
  const TFilterItems series = SeriesFilterItems();
  // The current text is read while the arguments are evaluated, before FillCombo clears the box.
  // The old choice is thus looked up in the new list by its text, with position 0 passed as the
  // default.
  FillCombo(FSeries, series, FilterItemPosition(series, FSeries->currentText().toStdString(), 0), false);
  // Sizes and colours are listed for the series just selected, so the series box has to be filled
  // first.
  const TFilterItems sizes = SizeFilterItems(FSeries->currentIndex());
  FillCombo(FSizes, sizes, FilterItemPosition(sizes, FSizes->currentText().toStdString(), 0), false);
  const TFilterItems colors = ColorFilterItems(FSeries->currentIndex());
  FillCombo(FColors, colors, FilterItemPosition(colors, FColors->currentText().toStdString(), 0), true);
  FiltersFilling = false;
}

void TGM2MainFm::FSeriesChange() {
  if (FiltersFilling) return;
  FillFilterCombos();
  FSizesChange();
}

void TGM2MainFm::FSizesChange() {
  // The three combo positions together are the filter, so the lists in the boxes must keep the
  // order BuildStoneRows counts in.
  FListModel->SetRows(BuildStoneRows({FSeries->currentIndex(), FSizes->currentIndex(), FColors->currentIndex()}));
  // Called directly, so the order box and the picture follow the new rows even if replacing them
  // sends no selection signal.
  FListChange();
}

void TGM2MainFm::BuildColorSwatches() {
  // One set of images is handed to both models, so the two lists show the same swatches.
  ImageList4 = BuildColorSwatchImages(QSize(kSwatchSize, kSwatchSize));
  FListModel->SetSwatches(ImageList4);
  FavListModel->SetSwatches(ImageList4);
}

void TGM2MainFm::BuildFavoriteRows() {
  FavListModel->SetRows(BuildFavoriteRowList());
  FavListChange();
}

std::vector<int> TGM2MainFm::SelectedRows(QTreeView* List) const {
  std::vector<int> rows;
  for (const QModelIndex& i : List->selectionModel()->selectedRows()) rows.push_back(i.row());
  // The selection model gives the rows in no promised order. Sorting them makes collected stones
  // follow the list from top to bottom, and makes front() the topmost row when FormClose saves it.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TGM2MainFm::SelectStoneRow(int Row) {
  FList->clearSelection();
  // A row outside the list leaves nothing selected, because the old selection is already cleared.
  if (Row < 0 || Row >= FListModel->ItemCount()) return;
  const QModelIndex index = FListModel->index(Row, 0);
  FList->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // NoUpdate moves the keyboard position to the row without touching the selection made just
  // above.
  FList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  FList->scrollTo(index);
}

void TGM2MainFm::CollectSelectedStones(bool SortBySize) {
  TChooserOptions options;
  // A combo without a selection gives -1, which is raised to the first order, 0.
  options.Order = std::max(F_Order->currentIndex(), 0);
  options.DrawStones = F_DrawStones->isChecked();
  options.Rotate90 = F_Rotate90->isChecked();
  options.FixIntersections = F_FixIntersections->isChecked();
  options.Tangent = F_RotateAlongCurve->isChecked();
  options.RandomAngle = F_RandomAngle->isChecked();
  // The page in front decides which list counts. A selection in the hidden list is ignored.
  const bool favourites = PageControl3->currentWidget() == TabFavoriteStones;
  const TLIRows& rows = favourites ? FavRows() : FListRows();
  std::vector<std::string> ids;
  for (int r : SelectedRows(favourites ? FavList : FList))
    if (r < static_cast<int>(rows.size())) ids.push_back(rows[static_cast<size_t>(r)].SubItem2);
  CollectStones(options, ids, SortBySize);
}

void TGM2MainFm::FListChange() {
  const size_t selected = SelectedRows(FList).size();
  // An order needs at least two stones, and the box is shared by both pages, so a change in the
  // hidden list must not enable it.
  F_Order->setEnabled(selected > 1 && PageControl3->currentWidget() == TabStones);
  // The open image-fill window always works with the current choice.
  if (ImageFillWindowOpen) CollectSelectedStones(true);
  // The picture belongs to a single stone: none or several selected rows clear it.
  if (selected == 1) ShowColorPicture();
  else Image4->clear();
}

void TGM2MainFm::FavListChange() {
  F_Order->setEnabled(SelectedRows(FavList).size() > 1 && PageControl3->currentWidget() == TabFavoriteStones);
  if (ImageFillWindowOpen) CollectSelectedStones(true);
}

void TGM2MainFm::ShowColorPicture() {
  const std::vector<int> rows = SelectedRows(FList);
  // The row is checked against the row list because the selection and the rows can be out of step.
  if (rows.size() != 1 || rows[0] >= static_cast<int>(FListRows().size())) return;
  try {
    // Text that is not a number becomes ID 0. If a lookup raises EListError, the handler below
    // swallows it and the picture stays as it was.
    const int32_t id = plat::ParseInt32(FListRows()[static_cast<size_t>(rows[0])].SubItem2).value_or(0);
    plat::PeFile lib;
    lib.Open(LibraryDllPath);
    const QImage picture = ColorPictureImage(StonesLib->GetColorByStoneID(id).JPGName, lib);
    // A colour without a readable picture leaves the last one shown.
    if (!picture.isNull())
      Image4->setPixmap(QPixmap::fromImage(picture.scaled(Image4->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  } catch (const EListError&) {
  }
}

void TGM2MainFm::FListDblClick() {
  CollectSelectedStones(true);
  // Serves both lists, since the collecting step picks the visible one. Several stones, or a
  // single one with ID 0, place nothing.
  if (FilterStones.Count == 1 && FilterStones.Stone[0].ID != 0) PlaceCatalogStone(FilterStones.Stone[0].ID);
}

void TGM2MainFm::WithChosenStone(const std::function<void(int32_t)>& Run) {
  CollectSelectedStones(true);
  if (FilterStones.Count == 0) {
    DlgShowCaption(kSelectStoneItem);
    return;
  }
  // The count is tested again because this step may leave no stones. In that case Run is not
  // called and this method shows no message of its own.
  SkipGoneStones(FilterStones);
  // Run receives the ID of the first collected stone only; a command that needs them all reads
  // FilterStones.
  if (FilterStones.Count > 0) Run(FilterStones.Stone[0].ID);
}

void TGM2MainFm::SelectAllClick() {
  (PageControl3->currentWidget() == TabFavoriteStones ? FavList : FList)->selectAll();
}

void TGM2MainFm::AddToFavoriteClick() {
  CollectSelectedStones(true);
  SetFavorites(FilterStones, true);
  BuildFavoriteRows();
}

void TGM2MainFm::RemoveFromFavoriteClick() {
  CollectSelectedStones(true);
  SetFavorites(FilterStones, false);
  BuildFavoriteRows();
}

// ---- layouts, options, units ----

void TGM2MainFm::ApplyLayout() {
  if (!MainWindowExpanded) return;
  // Only positions come from the layout; the panels keep their sizes. The tool bar is then
  // stretched to the client width, and the window is fixed to that size.
  const TMainLayout l = MainLayout(PortraitLayout, ToolBar1->height(), Panel1->size(), Panel2->size(), Panel3->size());
  Panel1->move(l.Panel1);
  Panel2->move(l.Panel2);
  Panel3->move(l.Panel3);
  ToolBar1->resize(l.Client.width(), ToolBar1->height());
  SetFixedClientSize(l.Client.width(), l.Client.height());
}

void TGM2MainFm::ToggleWindowClick() {
  MainWindowExpanded = !MainWindowExpanded;
  // Two neighbouring pictures are used: expanding moves one up, collapsing one down, so the index
  // returns to its start after two clicks.
  ToggleImageIndex += MainWindowExpanded ? 1 : -1;
  ToolButton_ToggleWindow->setIcon(ToolPicture(ToggleImageIndex));
  // Expanding lays everything out again. Collapsing changes only the height and leaves the panels
  // where they are, below the visible part.
  if (MainWindowExpanded) ApplyLayout();
  else SetClientHeight(ToolBar1->height() + 1);
}

void TGM2MainFm::VerticalViewClick() {
  if (!MainWindowExpanded) return;
  // The vertical view is the single column of panels, which is PortraitLayout false; the
  // horizontal view below is true. While collapsed, the click is ignored and the flag stays
  // unchanged.
  PortraitLayout = false;
  ApplyLayout();
}

void TGM2MainFm::HorizontalViewClick() {
  if (!MainWindowExpanded) return;
  PortraitLayout = true;
  ApplyLayout();
}

void TGM2MainFm::StoneOnLineClick() {
  // Despite its name this is a flag: the listed controls are usable only while the box is
  // unchecked.
  const bool rows = !ACF_StoneOnLine->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{ACF_ContourDirection, ACF_ContourCorner, ACF_ContourSteps,
                                                    ACF_OrderInside, ACF_gap, ACF_dy})
    w->setEnabled(rows);
}

void TGM2MainFm::FillWithShapeLayout() {
  // The handler runs for each change of method but does not look at it, so every method gets the
  // same set of visible controls.
  for (QLabel* hidden : {FL6F_i3, FL6F_i4, FL6F_i5}) hidden->hide();
  FL6F_i6->show();
  FL6F_SetMasterShape->show();
  FL6F_MethodParameter->show();
}

void TGM2MainFm::UnitsChange() {
  // The order must match the entries of the units box: 0 is ctMM, 1 is ctM and 2 is ctInch. An
  // index of -1, from an empty box, is ignored.
  static constexpr TMivoConvertType units[] = {ctMM, ctM, ctInch};
  const int i = erUnits->currentIndex();
  if (i < 0 || i > 2) return;
  SetNumericEditUnits(this, units[i], 2);
}

int TGM2MainFm::VisibleFillPage() const {
  int visible = 0;
  // Counts the visible tabs before the current one, which gives its number as the user sees it.
  // With tab 1 hidden and tab 3 current, tabs 0 and 2 count and the result is 2.
  for (int i = 0; i < FLF_PageControl->currentIndex(); ++i)
    if (FLF_PageControl->isTabVisible(i)) ++visible;
  return visible;
}

void TGM2MainFm::ApplySequence(const std::function<void()>& RunTool) {
  CollectSelectedStones(true);
  PreviewOn = true;
  if (FilterStones.Count == 0) {
    DlgShowCaption(kSelectStoneItem);
    return;
  }
  // Remembered so that a new entry can be told from an old one: if the list goes from 3 to 4, its
  // last entry belongs to this run. If it does not grow, the last entry is from an earlier run and
  // must not open the preview.
  const int32_t entries = PreviewList.Count;
  RunTool();
  // A run without stones has said why; the preview opens only for stones (an open one follows the list).
  const bool stones = PreviewList.Count > entries && EnabledStoneCount(PreviewList.List.back().Stones) > 0;
  // PreviewOn is tested again after the run rather than assumed still true. A preview that is
  // already open is shown again even if the run gave no stones.
  if (PreviewOn && (stones || PreviewWindowOpen)) ShowPreviewWindow();
}

void TGM2MainFm::RunAlongCurveFromPage() {
  // The arguments are matched by position, and neighbours often share a type, so a swapped pair
  // would still compile. The step count is cut toward zero: 3.9 becomes 3.
  RunAlongCurve(ACF_FirstP->isChecked(), ACF_EndP->isChecked(), ACF_Sharp->isChecked(), ACF_dx->Value(),
                ACF_gap->Value(), ACF_dy->Value(), ACF_StoneOnLine->isChecked(), ACF_ContourDirection->currentIndex(),
                static_cast<int32_t>(std::trunc(ACF_ContourSteps->Value())), ACF_ContourCorner->currentIndex(),
                ACF_OrderInside->isChecked());
}

void TGM2MainFm::RunFillFromPage() {
  // The values of all fill pages are passed each time, and the first argument tells which page
  // applies. It counts visible tabs only, so hiding a tab shifts the numbers of those after it.
  RunFill(VisibleFillPage(), FL1F_Gap->Value(), FL1F_dx->Value(), FL1F_dy->Value(), FL1F_Angle->Value(),
          FL1F_AutoMatch->isChecked(), FL2F_Gap->Value(), FL2F_dx->Value(), FL2F_dy->Value(), FL2F_Angle->isChecked(),
          FL3F_Gap->Value(), FL3F_dx->Value(), FL3F_dy->Value(), FL3F_ContourCorners->currentIndex(), FL4F_dx->Value(),
          FL4F_WithFill->isChecked(), FL5F_dx->Value(), FL5F_Style1->isChecked(), FL5F_Style2->isChecked(),
          FL5F_ContourSteps->Value(), FL5F_Sharp->isChecked(), FL6F_dx->Value(), FL6F_dy->Value(), FL6F_gap->Value(),
          FL6F_Method->currentIndex(), FL6F_MethodParameter->Value(), FL6F_Sharp->isChecked(),
          FL6F_CenterOnRotation->isChecked(), FL7F_Gap->Value(), FL7F_RandomStonesCount->Value());
}

void TGM2MainFm::CatalogEditorClick() {
  DeleteTempPictures();
  // An error that escapes the editor is told as the platform's handler would tell it; what the editor
  // changed before is shown all the same.
  try {
    ShowCatalogEditor();
  } catch (const std::exception& e) {
    DlgShowMessage(e.what());
  }
  RefreshAfterCatalogEditor();
}

void TGM2MainFm::RefreshAfterCatalogEditor() {
  // The positions are taken before the refill, which looks choices up by text. Putting them back
  // by position keeps a choice whose text was changed in the editor.
  const int series = FSeries->currentIndex(), size = FSizes->currentIndex(), color = FColors->currentIndex();
  FillFilterCombos();
  BuildColorSwatches();
  {
    QSignalBlocker quiet1(FSeries), quiet2(FSizes), quiet3(FColors);
    // A position the changed catalogue no longer has keeps what the refill chose.
    if (series < FSeries->count()) FSeries->setCurrentIndex(series);
    if (size < FSizes->count()) FSizes->setCurrentIndex(size);
    if (color < FColors->count()) FColors->setCurrentIndex(color);
  }
  if (FListModel->ItemCount() > 0) SelectStoneRow(0);
  show();
  // Restoring the positions sent no signals, so this call rebuilds the sizes and colours for the
  // restored series, and then the stone rows.
  FSeriesChange();
}

// ---- the exchange commands ----

std::optional<std::string> TGM2MainFm::ExchangeFile(bool Save, QAction* Command, std::string_view Filter,
                                                    std::string_view Extension) {
  TFileDialogOptions options;
  // The dialog takes its title from the menu command that opened it.
  options.Title = Command->text().toStdString();
  options.Filter = std::string(Filter);
  options.InitialFolder = DialogFolder.toStdString();
  const std::optional<std::string> name = Save ? DlgSaveFile(options) : DlgOpenFile(options);
  // A cancelled dialog and an empty name look the same to the callers: no file, so nothing is
  // done.
  if (!name || name->empty()) return std::nullopt;
  // Only a name to save goes through WithExtension. A file to open is used exactly as chosen.
  return Save ? WithExtension(*name, Extension) : *name;
}

void TGM2MainFm::ExportPriceListClick() {
  if (auto file = ExchangeFile(true, Catalog_CSVExport, kPriceListFilter, kPriceListExtension)) ExportPriceCsv(*file);
}

void TGM2MainFm::ImportPriceListClick() {
  if (auto file = ExchangeFile(false, Catalog_CSVImport, kPriceListFilter, kPriceListExtension))
    if (ImportPriceCsv(*file)) RefreshAfterCatalogEditor();
}

void TGM2MainFm::ExportSeriesClick() {
  if (auto file = ExchangeFile(true, Catalog_SeriesExport, kPackageFilter, kPackageExtension))
    ExportSeries(FSeries->currentIndex(), *file);
}

void TGM2MainFm::ImportSeriesClick() {
  // The new series, sizes, colours and stones show at once in the filters, swatches and rows.
  if (auto file = ExchangeFile(false, Catalog_SeriesImport, kPackageFilter, kPackageExtension))
    if (ImportSeries(*file)) RefreshAfterCatalogEditor();
}

// ---- opening and closing ----

void TGM2MainFm::LoadPanels() {
  // FormClose saves with the same pairs, so both tables must be changed together or a panel would
  // be read from a section it was not saved in. Some panels share a section.
  const std::pair<QWidget*, const char*> panels[] = {{TabStones, "Filter"}, {ACF_Tab, "Line"}, {FLF_Tab, "Fill"},
                                                     {BMF_Tab, "BMP"},      {EDF_Tab, "Edit"},  {SRF_Tab, "Edit"},
                                                     {Panel3, "Filter"}};
  for (const auto& [panel, section] : panels) LoadSaveParameters(panel, ConfIniPath, section, true, ParamsLoad);
}

void TGM2MainFm::RestoreStoneRow() {
  // Without a saved value this gives row 0, the first stone.
  const int row = plat::IniFile(ConfIniPath).ReadInteger("Filter", "FList", 0);
  // A saved row the list no longer has (the catalogue shrank, or a hand-edited file) selects none.
  if (row >= 0 && row < FListModel->ItemCount()) SelectStoneRow(row);
}

namespace {

// This module's message-table items of the closing step; the path follows each on a line of its own.
constexpr int kConfUnreadableItem = 38;
constexpr int kFavoritesNotSavedItem = 39;
constexpr int kReadOnlyItem = 40;

std::string Notice(int item, const char* path) { return ProgressCaption(GlimraCaptionsRow, item) + "\n" + path; }

}  // namespace

void TGM2MainFm::FormClose() {
  // Cleared before any saving, so the window already counts as closed while a message is on
  // screen.
  MainWindowOpen = false;
  std::string failure;
  // Problems are gathered here and told in one message at the end instead of one dialog each.
  std::vector<std::string> notices;
  // A settings file that could not be read holds the user's other sections still: it is left alone.
  if (plat::IniFile(ConfIniPath).Unreadable()) {
    notices.push_back(Notice(kConfUnreadableItem, ConfIniPath));
  } else if (plat::IsReadOnlyFile(plat::MapPath(ConfIniPath))) {
    // No write is tried on a read-only file: one notice replaces the failures each step would
    // give.
    notices.push_back(Notice(kReadOnlyItem, ConfIniPath));
  } else {
    const std::pair<QWidget*, const char*> panels[] = {{TabStones, "Filter"}, {ACF_Tab, "Line"}, {FLF_Tab, "Fill"},
                                                       {BMF_Tab, "BMP"},      {EDF_Tab, "Edit"},  {SRF_Tab, "Edit"},
                                                       {Panel3, "Filter"}};
    // Each panel gets its own guard, so one that fails does not keep the later ones from being
    // saved.
    for (const auto& panel : panels)
      Guarded(failure, [&] { LoadSaveParameters(panel.first, ConfIniPath, panel.second, true, ParamsSave); });
    Guarded(failure, [this] {
      plat::IniFile ini(ConfIniPath, false);
      ini.WriteInteger("Form", "Left", x());
      ini.WriteInteger("Form", "Top", y());
      ini.WriteBool("Form", "GMFormPortrait", PortraitLayout);
      WriteOrThrow(ini);
    });
    Guarded(failure, [this] {
      const std::vector<int> rows = SelectedRows(FList);
      // Leaves only this step. With nothing selected, the row saved earlier stays in the settings.
      if (rows.empty()) return;
      plat::IniFile ini(ConfIniPath, false);
      ini.WriteInteger("Filter", "FList", rows.front());
      WriteOrThrow(ini);
    });
  }
  // The settings failure goes first, ahead of a notice about the favourites.
  if (!failure.empty()) notices.insert(notices.begin(), failure);
  // The favourites have a file of their own, so they are saved even when the settings file was
  // left alone.
  switch (SaveFavorites()) {
    case plat::WriteError::None: break;
    case plat::WriteError::ReadOnly: notices.push_back(Notice(kReadOnlyItem, FavoriteCatPath)); break;
    case plat::WriteError::Failed: notices.push_back(Notice(kFavoritesNotSavedItem, FavoriteCatPath)); break;
  }
  if (notices.empty()) return;
  std::string text = notices.front();
  for (size_t i = 1; i < notices.size(); ++i) text += "\n" + notices[i];
  DlgShowMessage(text);
}

void TGM2MainFm::done(int result) {
  if (!closing_) {
    // Set before FormClose, which may show a message: if done is called again meanwhile, nothing
    // is saved a second time.
    closing_ = true;
    FormClose();
  }
  TMivoForm::done(result);
  // A closed window is never shown again; the next command builds a new one.
  deleteLater();
}

bool TGM2MainFm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  // The filter sees every widget of the application, so other windows are let through. typing_
  // marks the digit sent from below, which must reach its target unchanged.
  if (!target || target->window() != this || typing_) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  ShiftOnlyDown = key->modifiers() == Qt::ShiftModifier;
  if (key->key() == Qt::Key_Escape) {
    Close();
    return true;
  }
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
    // Tab moves forward and Shift+Tab back. Returning true consumes the key, so the focused
    // control does not act on it as well.
    focusNextPrevChild(!ShiftOnlyDown);
    return true;
  }
  const QString text = key->text();
  if (text.size() == 1) {
    // Typing a shifted digit key enters the digit: '%' gives 5, so the focused widget receives
    // Key_5 with the text "5" and no modifier, and the original press is dropped.
    const int digit = ShiftedDigit(text.at(0).unicode());
    if (digit >= 0) {
      QKeyEvent typed(QEvent::KeyPress, Qt::Key_0 + digit, Qt::NoModifier, QString::number(digit));
      typing_ = true;
      // sendEvent delivers at once and passes through this same filter, so typing_ needs to be set
      // only around the call. Without it the digit would be examined here again.
      QCoreApplication::sendEvent(watched, &typed);
      typing_ = false;
      return true;
    }
  }
  return false;
}

void InitGM2MainForm() {
  // PortraitLayout is not reset here, as FormCreate reads it from the settings for each new
  // window.
  MainWindowExpanded = true;
  MainWindowOpen = false;
  FiltersFilling = false;
}

void DoneGM2MainForm() {
  // Once the application is gone (the process ends with the module loaded), windows are left alone.
  if (QCoreApplication::instance()) delete MainFm.data();
  MainWindowOpen = false;
}

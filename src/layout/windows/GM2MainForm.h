#pragma once
// The main window: the stone chooser, the placement options every tool shares, the five tool pages
// and the toolbar with its drop-down menus. It starts every command of the module and keeps its
// position, layout, option values, selected stone row and the favourites from one opening to the
// next (Conf.ini and Favorite.cat).
//
// The window is modeless and always on top. Closing it saves, hides and frees it; the next command
// 19 builds a new one.

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GM2StoneChooser.h"
#include "MivoForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;
class TMivoNumericEdit;

// The window state.
extern bool MainWindowOpen;      // set when the window is created, cleared when it closes
extern bool MainWindowExpanded;  // false: collapsed to its toolbar
extern bool PortraitLayout;      // true: horizontal layout; false: vertical
extern bool ShiftOnlyDown;       // the last key down had Shift and no other modifier
extern bool FiltersFilling;      // FillFilterCombos runs: the series filter's handler waits

// Where the panels go: the toolbar on top, the chooser below it; horizontally the tool pages beside
// the chooser and the options below it, vertically options and tool pages below the chooser, two
// pixels apart. The client size is the largest right and bottom edge.
struct TMainLayout {
  QPoint Panel1, Panel2, Panel3;
  QSize Client;
};
TMainLayout MainLayout(bool Portrait, int ToolBarHeight, QSize Panel1, QSize Panel2, QSize Panel3);

// The digit a shifted digit key of a US keyboard stands for ('!' is 1, ')' is 0), else -1.
int ShiftedDigit(char32_t Character);

// The online help page on the site, or nothing when the site is not an http or https address.
inline constexpr char kHelpPagePath[] = "index.php?view=function&functionid=19";
std::optional<std::string> HelpPageAddress(const std::string& Site);
// Opens a web address in the system's browser; tests replace it. Returns whether it was opened.
using TShellOpen = std::function<bool(const std::string& Address)>;
void SetShellOpen(TShellOpen Open);
void OpenHelpOnline();

// The catalogue editor's picture scratch files: every *.jpg file (any letter case) of c:\Mivo\temp.
void DeleteTempPictures();

class TGM2MainFm : public TMivoForm {
  Q_OBJECT
 public:
  TGM2MainFm();
  ~TGM2MainFm() override;

  // ---- toolbar and its menus
  QToolBar* ToolBar1;
  QToolButton* ToolButton_Catalog;
  QToolButton* ToolButton_Stencil;
  QToolButton* ToolButton_Tools;
  QToolButton* ToolButton_Statistics;
  QToolButton* ToolButton_About;
  QToolButton* ToolButton_ToggleWindow;
  QMenu* PopupMenu1;
  QMenu* PopupMenu2;
  QMenu* PopupMenu3;
  QMenu* PopupMenu4;
  QMenu* PopupMenu5;
  QMenu* PopupMenu6;
  QAction* Catalog_Editor;
  QAction* Setshape1;
  QAction* Catalog_CSVExport;
  QAction* Catalog_CSVImport;
  QAction* Catalog_SeriesExport;
  QAction* Catalog_SeriesImport;
  QAction* Stencil_MakeStencil;
  QAction* Tools_SetTexture;
  QAction* Tools_ImportShirt;
  QAction* ToolbButton_ShowPreviewWindow;
  QAction* Helponline1;
  QAction* ToggleVerticalWindow;
  QAction* ToggleHorizontalWindow;
  int ToggleImageIndex;

  // ---- the stone chooser
  QFrame* Panel1;
  QTabWidget* PageControl3;
  QWidget* TabStones;
  QWidget* TabFavoriteStones;
  QComboBox* FSeries;
  QComboBox* FSizes;
  QComboBox* FColors;
  QTreeView* FList;
  QLabel* Image4;
  QTreeView* FavList;
  QMenu* PopupMenuFListRightClick;
  QAction* FListSelectAll;
  QAction* FListApplyToSelected;
  QAction* FListApplyColor;
  QAction* FListApplySize;
  QAction* FListAddToFavorite;
  QAction* FListRemoveFromFavorite;
  // The rows behind FList and FavList live in their models.
  TStoneRowsModel* FListModel;
  TStoneRowsModel* FavListModel;
  const TLIRows& FListRows() const { return FListModel->Rows(); }
  const TLIRows& FavRows() const { return FavListModel->Rows(); }
  std::vector<QPixmap> ImageList4;

  // ---- the placement options
  QFrame* Panel3;
  QCheckBox* F_DrawStones;
  QCheckBox* F_Rotate90;
  QCheckBox* F_RandomAngle;
  QCheckBox* F_FixIntersections;
  QCheckBox* F_RotateAlongCurve;
  QComboBox* erUnits;
  QComboBox* F_Order;

  // ---- the tool pages
  QFrame* Panel2;
  QTabWidget* PageControl2;
  QWidget* ACF_Tab;
  QWidget* FLF_Tab;
  QWidget* BMF_Tab;
  QWidget* EDF_Tab;
  QWidget* SRF_Tab;

  QCheckBox* ACF_FirstP;
  QCheckBox* ACF_EndP;
  QCheckBox* ACF_Sharp;
  TMivoNumericEdit* ACF_dx;
  TMivoNumericEdit* ACF_gap;
  TMivoNumericEdit* ACF_dy;
  QCheckBox* ACF_StoneOnLine;
  QComboBox* ACF_ContourDirection;
  TMivoNumericEdit* ACF_ContourSteps;
  QComboBox* ACF_ContourCorner;
  QCheckBox* ACF_OrderInside;
  QPushButton* ACF_ApplyButton;
  QPushButton* ACF_ApplyButtonPreview;

  QTabWidget* FLF_PageControl;
  QWidget* FL1F_Tab;
  QWidget* FL2F_Tab;
  QWidget* FL3F_Tab;
  QWidget* FL4F_Tab;
  QWidget* FL5F_Tab;
  QWidget* FL6F_Tab;
  QWidget* FL7F_Tab;
  TMivoNumericEdit* FL1F_Gap;
  TMivoNumericEdit* FL1F_dx;
  TMivoNumericEdit* FL1F_dy;
  TMivoNumericEdit* FL1F_Angle;
  QCheckBox* FL1F_AutoMatch;
  TMivoNumericEdit* FL2F_Gap;
  TMivoNumericEdit* FL2F_dx;
  TMivoNumericEdit* FL2F_dy;
  QCheckBox* FL2F_Angle;
  TMivoNumericEdit* FL3F_Gap;
  TMivoNumericEdit* FL3F_dx;
  TMivoNumericEdit* FL3F_dy;
  QComboBox* FL3F_ContourCorners;
  TMivoNumericEdit* FL4F_dx;
  QCheckBox* FL4F_WithFill;
  TMivoNumericEdit* FL5F_dx;
  QRadioButton* FL5F_Style1;
  QRadioButton* FL5F_Style2;
  TMivoNumericEdit* FL5F_ContourSteps;
  QCheckBox* FL5F_Sharp;
  TMivoNumericEdit* FL6F_dx;
  TMivoNumericEdit* FL6F_dy;
  TMivoNumericEdit* FL6F_gap;
  QComboBox* FL6F_Method;
  TMivoNumericEdit* FL6F_MethodParameter;
  QCheckBox* FL6F_Sharp;
  QCheckBox* FL6F_CenterOnRotation;
  QPushButton* FL6F_SetMasterShape;
  QLabel* FL6F_i3;
  QLabel* FL6F_i4;
  QLabel* FL6F_i5;
  QLabel* FL6F_i6;
  TMivoNumericEdit* FL7F_Gap;
  TMivoNumericEdit* FL7F_RandomStonesCount;
  QPushButton* FLF_ApplyButton;
  QPushButton* FLF_ApplyButtonPreview;

  QPushButton* BMF_StartMaster;

  QPushButton* EDF_SetStones;
  QPushButton* EDF_SetCircles;
  QPushButton* EDF_RemoveIntersections;
  QMenu* PopupMenuIntersections;
  QAction* N13;
  QAction* N15;
  QAction* N14;  // hidden: deletes as N13 does
  TMivoNumericEdit* EDF_RemoveIntersectionsValue;
  QPushButton* EDF_ReplaceShapeWithStone;
  QPushButton* EDF_ReplaceShapeWithMasterShape;
  QMenu* PopupMenuMasterShape;
  QAction* MenuItem1;
  QAction* N16;
  QPushButton* EDF_SetSpacing;
  QMenu* PopupMenuAlign;
  QAction* N1;
  QAction* MenuItem2;
  QAction* N12;
  QPushButton* EDF_ConnectStones;

  QPushButton* SRF_SelAllStones;
  QPushButton* SRF_SelByColor;
  QPushButton* SRF_SelBySize;
  QPushButton* SRF_SelIdentical;
  QPushButton* EDF_ReplaceStones;
  QPushButton* EDF_ReplaceColor;
  QPushButton* EDF_ReplaceSize;
  QPushButton* EDF_ReplaceUnderFill;
  QPushButton* EDF_ReplaceUnderOutline;

  // The initial folder of the exchange commands' file dialogs.
  QString DialogFolder;
  // A position was restored from Conf.ini (else the window is centred when shown).
  bool HasSavedPosition = false;

  // ---- the chooser (its handlers)
  void FillFilterCombos();
  void FSeriesChange();
  void FSizesChange();
  void BuildColorSwatches();
  void BuildFavoriteRows();
  void CollectSelectedStones(bool SortBySize);
  void FListChange();
  void FavListChange();
  void FListDblClick();
  // The commands that work with the first chosen stone: "Select stone!" when none is chosen.
  void WithChosenStone(const std::function<void(int32_t)>& Run);
  void SelectAllClick();
  void AddToFavoriteClick();
  void RemoveFromFavoriteClick();
  // The position of each selected row of a list, ascending.
  std::vector<int> SelectedRows(QTreeView* List) const;
  // Selects exactly the row (none for -1).
  void SelectStoneRow(int Row);

  // ---- the window
  void ApplyLayout();
  void ToggleWindowClick();
  void VerticalViewClick();
  void HorizontalViewClick();
  void StoneOnLineClick();
  void FillWithShapeLayout();
  void UnitsChange();
  // The Apply sequence of the tool pages around one tool run.
  void ApplySequence(const std::function<void()>& RunTool);
  // The tools with the values of their pages.
  void RunAlongCurveFromPage();
  void RunFillFromPage();
  // Position of the selected fill page among the visible ones.
  int VisibleFillPage() const;
  // Remembers the filter positions, refills filters and swatches, restores the positions, selects the
  // first stone row and rebuilds the rows: what follows the catalogue editor.
  void RefreshAfterCatalogEditor();
  // The catalogue editor: the temporary pictures go, the editor is shown modally, the refresh follows.
  void CatalogEditorClick();

  // ---- the Catalog menu's exchange commands: price lists and series packages
  void ExportPriceListClick();
  void ImportPriceListClick();
  void ExportSeriesClick();
  void ImportSeriesClick();
  // The file of an exchange command, from its save or open dialog in DialogFolder; a saved name
  // gets Extension unless it has it. Nothing when the user chose none.
  std::optional<std::string> ExchangeFile(bool Save, QAction* Command, std::string_view Filter,
                                          std::string_view Extension);

  // Steps of opening and closing.
  void LoadPanels();
  void RestoreStoneRow();
  void FormClose();

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreateControls();
  void BuildToolBar();
  void BuildChooser();
  void BuildOptions();
  void BuildAlongCurvePage();
  void BuildFillPage();
  void BuildImagePage();
  void BuildEditPage();
  void BuildSearchPage();
  void FormCreate();
  void ConnectChooser();
  void ConnectCommands();
  void ShowColorPicture();
  // A page heading: the caption in bold at the top of a tool page.
  QLabel* Heading(QWidget* Page, const char* Name, const QString& Caption);

  bool closing_ = false;
  bool typing_ = false;  // a digit made from a shifted key is on its way to the control
};

// The current window, null once it is closed and freed.
extern QPointer<TGM2MainFm> MainFm;

// The unit's start-up and clean-up.
void InitGM2MainForm();
void DoneGM2MainForm();

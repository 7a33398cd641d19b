// The designed controls of the main window, panel by panel and page by page.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "DesignedControls.h"
#include "GM2MainForm.h"
#include "GM2MainPictures.h"
#include "MivoNumericEdit.h"

namespace {

// The tool buttons are designed 34 high with 32-pixel icons, so the bar leaves one pixel above and
// below them. A taller icon needs this raised too, because the bar is fixed at this height.
constexpr int kToolBarHeight = 36;
constexpr int kPanelWidth = 290;
// The stone list and the favorites list are laid out by hand to end at y = 229 on their pages. The
// remaining 31 pixels go to the tab bar and the page frame, so a change here means changing both
// list heights.
constexpr int kPanel1Height = 260;
// Five check boxes at a pitch of 21 start at y = 6, so the last one runs from 90 to 108 and just
// fits.
constexpr int kPanel3Height = 115;
// The lowest controls on the tool pages end at y = 306 + 26 = 332, which leaves 45 pixels for the
// tab bar with its 24-pixel icons and for the frame.
constexpr int kPanel2Height = 377;
// Left edge of the fields on pages placed directly in the 290-wide panel: 186 + 88 puts the right
// edge at 274.
constexpr int kFieldLeft = 186;
constexpr int kFieldWidth = 88;
// The fill methods sit in a second tab control only 280 wide, so their fields start further left
// and end at 170 + 88 = 258.
constexpr int kFillFieldLeft = 170;
// A field is 21 high, so consecutive rows are 5 pixels apart.
constexpr int kRowHeight = 26;
// Upper limit of a length field unless the caller gives another one; the angle field of the matrix
// fill is the one call that does, with 360.
constexpr double kMaxLength = 1000;

// The quoted class name and the object name are handed on to Designed together with the rectangle.
// The helpers below follow the same pattern, so each control is described by one call.
QLabel* Label(QWidget* parent, const char* name, QRect r, const QString& text) {
  return Designed<QLabel>(parent, "TLabel", name, r, text);
}

QCheckBox* Check(QWidget* parent, const char* name, QRect r, const QString& text, bool checked = false) {
  auto* box = Designed<QCheckBox>(parent, "TCheckBox", name, r, text);
  box->setChecked(checked);
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, QRect r, const QString& text) {
  auto* b = Designed<QPushButton>(parent, "TButton", name, r, text);
  // In a dialog Qt makes push buttons auto-default, and Enter pressed in a field could then
  // trigger one of them. Switching it off keeps Enter from starting a tool.
  b->setAutoDefault(false);
  return b;
}

QComboBox* Combo(QWidget* parent, const char* name, QRect r, const QStringList& items, int index = 0) {
  auto* combo = Designed<QComboBox>(parent, "TComboBox", name, r);
  combo->addItems(items);
  // An empty list has no valid row, so the index becomes -1 and the index argument is ignored.
  // Otherwise the caller's index must be below the number of items.
  combo->setCurrentIndex(items.isEmpty() ? -1 : index);
  return combo;
}

// A length in millimetres, shown in the window's unit.
TMivoNumericEdit* Length(QWidget* parent, const char* name, QRect r, double value, double max = kMaxLength) {
  auto* edit = Designed<TMivoNumericEdit>(parent, "TMivoNumericEdit", name, r);
  TMivoNumericEditDesign d;
  d.Decimal = 2;
  // Type, decimals and limits are collected in one record and applied in a single call, so the
  // value is handed over together with the range it belongs to.
  d.ValueType = vtFloat;
  d.MinValue = 0;
  d.MaxValue = max;
  d.Value = value;
  // This switch is what separates a length from a plain number: value and limits are given here in
  // millimetres whatever unit is displayed. Count leaves the switch at the record's default.
  d.EnableConvert = true;
  edit->ApplyDesign(d);
  return edit;
}

// Whole-number field for steps and stone counts. The limits have no defaults, so each caller must
// state a range that contains its start value.
TMivoNumericEdit* Count(QWidget* parent, const char* name, QRect r, double value, double min, double max) {
  auto* edit = Designed<TMivoNumericEdit>(parent, "TMivoNumericEdit", name, r);
  TMivoNumericEditDesign d;
  d.Decimal = 0;
  d.ValueType = vtInteger;
  d.MinValue = min;
  d.MaxValue = max;
  d.Value = value;
  edit->ApplyDesign(d);
  return edit;
}

// A labelled field in the row at y of a page; the pages of the fill methods are narrower.
template <class Field>
Field* Row(QWidget* page, const char* labelName, const QString& caption, int y, Field* field, int left = kFieldLeft) {
  // The label runs from x = 8 to 4 pixels before the field: with left = 186 it is 174 wide and
  // ends at 182. The 3-pixel drop lines its text up with the text in the 21-pixel field.
  Label(page, labelName, {8, y + 3, left - 12, 17}, caption);
  // The field is already built when Row runs, because it is an argument. Its rectangle is replaced
  // here, which is why callers create it with an empty one.
  field->setGeometry(left, y, kFieldWidth, 21);
  return field;
}

QTabWidget* Pages(QWidget* parent, const char* name, QRect r) {
  auto* pages = Designed<QTabWidget>(parent, "TPageControl", name, r);
  // Without scroll buttons Qt lets the tab bar grow instead of hiding tabs behind arrows, so the
  // tabs of one control must fit its width together.
  pages->setUsesScrollButtons(false);
  return pages;
}

QMenu* Popup(QWidget* owner, const char* name) {
  // The owner deletes the menu. Creating it does not connect it to any button; that takes a
  // separate setMenu call or code that opens it.
  auto* menu = new QMenu(owner);
  SetDesigned(menu, name, "TPopupMenu");
  return menu;
}

QFrame* Panel(QWidget* parent, const char* name, QSize size) {
  // The position is provisional, as panels are stacked later; only the size matters here.
  auto* panel = Designed<QFrame>(parent, "TPanel", name, {0, 0, size.width(), size.height()});
  panel->setFrameStyle(QFrame::NoFrame);
  return panel;
}

QTreeView* StoneList(QWidget* parent, const char* name, QRect r) {
  auto* list = Designed<QTreeView>(parent, "TListView", name, r);
  // The tree view serves as a flat table: no branch marks, no expanding, whole rows selected.
  list->setRootIsDecorated(false);
  // Lets the view take the height of one row for all of them, which keeps long lists quick. It
  // holds only while every row has the same height, so a row with a larger icon or a second text
  // line would be drawn wrongly.
  list->setUniformRowHeights(true);
  list->setItemsExpandable(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setIconSize(QSize(kSwatchSize, kSwatchSize));
  // With this policy a right click only emits customContextMenuRequested; no menu appears unless a
  // handler for that signal opens one.
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Qt stretches the last column by default, which would override the column widths set in
  // BuildChooser.
  list->header()->setStretchLastSection(false);
  return list;
}

QLabel* Picture(QWidget* parent, const char* name, QRect r, const QPixmap& picture) {
  auto* image = Designed<QLabel>(parent, "TImage", name, r);
  // The pixmap keeps its own size and is centred; a picture larger than the rectangle is cut off,
  // not scaled.
  image->setPixmap(picture);
  image->setAlignment(Qt::AlignCenter);
  return image;
}

}  // namespace

// Title line of a tool page. It occupies y = 4 to 22, so the first control of a page can start at
// 28 or 30.
QLabel* TGM2MainFm::Heading(QWidget* Page, const char* Name, const QString& Caption) {
  QLabel* label = Label(Page, Name, {6, 4, 272, 18}, Caption);
  // The font is changed on a copy and set back, because a label's own font cannot be edited in
  // place. Family and size stay those of the label.
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// Builds the bar, then the six menus, then the buttons. The menus must come before the buttons,
// since each button receives its menu pointer by value when it is made.
void TGM2MainFm::BuildToolBar() {
  ToolBar1 = Designed<QToolBar>(this, "TToolBar", "ToolBar1", {0, 0, kPanelWidth, kToolBarHeight});
  ToolBar1->setIconSize(QSize(32, 32));
  ToolBar1->setFixedHeight(kToolBarHeight);
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);

  PopupMenu1 = Popup(this, "PopupMenu1");
  Catalog_Editor = AddMenuItem(PopupMenu1, "Catalog_Editor", QStringLiteral("Stones editor"));
  Setshape1 = AddMenuItem(PopupMenu1, "Setshape1", QStringLiteral("Set shape to series"));
  Catalog_CSVExport = AddMenuItem(PopupMenu1, "Catalog_CSVExport", QStringLiteral("Export to CSV"));
  Catalog_CSVImport = AddMenuItem(PopupMenu1, "Catalog_CSVImport", QStringLiteral("Import from CSV"));
  Catalog_SeriesExport = AddMenuItem(PopupMenu1, "Catalog_SeriesExport", QStringLiteral("Export series"));
  Catalog_SeriesImport = AddMenuItem(PopupMenu1, "Catalog_SeriesImport", QStringLiteral("Import series"));
  PopupMenu2 = Popup(this, "PopupMenu2");
  Stencil_MakeStencil = AddMenuItem(PopupMenu2, "Stencil_MakeStencil", QStringLiteral("Stencil for cutting"));
  PopupMenu3 = Popup(this, "PopupMenu3");
  Tools_SetTexture = AddMenuItem(PopupMenu3, "Tools_SetTexture", QStringLiteral("Import texture"));
  Tools_ImportShirt =
      AddMenuItem(PopupMenu3, "Tools_ImportShirt", QStringLiteral("Open apparel model (in new document)"));
  PopupMenu4 = Popup(this, "PopupMenu4");
  ToolbButton_ShowPreviewWindow =
      AddMenuItem(PopupMenu4, "ToolbButton_ShowPreviewWindow", QStringLiteral("Show preview window"));
  PopupMenu5 = Popup(this, "PopupMenu5");
  Helponline1 = AddMenuItem(PopupMenu5, "Helponline1", QStringLiteral("Help (online)"));
  PopupMenu6 = Popup(this, "PopupMenu6");
  ToggleVerticalWindow = AddMenuItem(PopupMenu6, "ToggleVerticalWindow", QStringLiteral("Vertical view"));
  ToggleHorizontalWindow = AddMenuItem(PopupMenu6, "ToggleHorizontalWindow", QStringLiteral("Horizontal view"));

  // Makes one button and appends it to the bar. The hint serves as text and tooltip, but the
  // icon-only style keeps the text off the button.
  auto tool = [this](const char* name, const QString& hint, int picture, QMenu* menu) {
    auto* b = Designed<QToolButton>(ToolBar1, "TToolButton", name, {0, 0, 46, 34}, hint);
    b->setToolTip(hint);
    b->setIcon(ToolPicture(picture));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    // The button does not take ownership of the menu; the window stays its parent.
    b->setMenu(menu);
    // Splits the button: a click on the icon triggers the button itself, while the arrow beside it
    // opens the menu.
    b->setPopupMode(QToolButton::MenuButtonPopup);
    // From here the bar's own layout positions the button, so the order of the calls below is the
    // order from left to right.
    ToolBar1->addWidget(b);
    return b;
  };
  ToolButton_Catalog = tool("ToolButton_Catalog", QStringLiteral("Stones editor"), kPictureCatalog, PopupMenu1);
  ToolButton_Stencil = tool("ToolButton_Stencil", QStringLiteral("Stencil"), kPictureStencil, PopupMenu2);
  ToolButton_Tools = tool("ToolButton_Tools", QStringLiteral("Tools"), kPictureTools, PopupMenu3);
  ToolButton_Statistics =
      tool("ToolButton_Statistics", QStringLiteral("Statistics and prices"), kPictureStatistics, PopupMenu4);
  ToolButton_About = tool("ToolButton_About", QStringLiteral("About"), kPictureAbout, PopupMenu5);
  ToolBar1->addSeparator();
  // Set before the button is made because the next call reads it as the picture number. The member
  // then agrees with the picture on the button, and code that changes one must change the other.
  ToggleImageIndex = kPictureCollapse;
  ToolButton_ToggleWindow =
      tool("ToolButton_ToggleWindow", QStringLiteral("Show or hide the panels"), ToggleImageIndex, PopupMenu6);
}

void TGM2MainFm::BuildChooser() {
  Panel1 = Panel(this, "Panel1", {kPanelWidth, kPanel1Height});
  PageControl3 = Pages(Panel1, "PageControl3", {0, 0, kPanelWidth, kPanel1Height});
  TabStones = AddTabSheet(PageControl3, "TabStones", QStringLiteral("Stones"));
  TabFavoriteStones = AddTabSheet(PageControl3, "TabFavoriteStones", QStringLiteral("Favorite"));

  // These three boxes are made without the Combo helper, so they start with no items and no
  // selection.
  FSeries = Designed<QComboBox>(TabStones, "TComboBox", "FSeries", {4, 4, 228, 21});
  FSizes = Designed<QComboBox>(TabStones, "TComboBox", "FSizes", {4, 29, 112, 21});
  FColors = Designed<QComboBox>(TabStones, "TColorBox", "FColors", {120, 29, 112, 21});
  // The same swatch size is used in the stone lists, so a colour looks alike in both places.
  FColors->setIconSize(QSize(kSwatchSize, kSwatchSize));
  Image4 = Designed<QLabel>(TabStones, "TImage", "Image4", {237, 4, 44, 46});
  // The picture is stretched to the 44 x 46 label without keeping its proportions, unlike those
  // made by Picture.
  Image4->setScaledContents(true);
  Image4->setFrameStyle(QFrame::Box | QFrame::Plain);
  // The list starts below the two rows of filter boxes and ends at 54 + 175 = 229. The favorites
  // have no filters, so their list starts at 4 and is 50 pixels taller, with the same lower edge.
  FList = StoneList(TabStones, "FList", {4, 54, 277, 175});
  FavList = StoneList(TabFavoriteStones, "FavList", {4, 4, 277, 225});

  // A view does not own its model, so the window is made the parent and deletes both. Each list
  // has a separate model, and changing the rows of one leaves the other alone.
  FListModel = new TStoneRowsModel(this);
  FavListModel = new TStoneRowsModel(this);
  for (auto [list, model] : {std::pair{FList, FListModel}, std::pair{FavList, FavListModel}}) {
    // The model must be set before the widths: the header has no columns until then, and Qt
    // ignores a width for a column that does not exist.
    list->setModel(model);
    list->setColumnWidth(0, 200);
    // The two columns take 200 + 35 = 235 of the 277 pixels, which leaves 42 for the frame and a
    // vertical scroll bar.
    list->setColumnWidth(1, 35);
  }

  // The menu is only built here. Both lists use the custom context menu policy, so it has to be
  // opened in answer to their signal.
  PopupMenuFListRightClick = Popup(this, "PopupMenuFListRightClick");
  FListSelectAll = AddMenuItem(PopupMenuFListRightClick, "FListSelectAll", QStringLiteral("Select all"));
  FListApplyToSelected =
      AddMenuItem(PopupMenuFListRightClick, "FListApplyToSelected", QStringLiteral("Apply to selected"));
  FListApplyColor = AddMenuItem(PopupMenuFListRightClick, "FListApplyColor", QStringLiteral("Apply colour"));
  FListApplySize = AddMenuItem(PopupMenuFListRightClick, "FListApplySize", QStringLiteral("Apply size"));
  FListAddToFavorite = AddMenuItem(PopupMenuFListRightClick, "FListAddToFavorite", QStringLiteral("Add to favorite"));
  FListRemoveFromFavorite =
      AddMenuItem(PopupMenuFListRightClick, "FListRemoveFromFavorite", QStringLiteral("Remove from favorite"));
}

void TGM2MainFm::BuildOptions() {
  Panel3 = Panel(this, "Panel3", {kPanelWidth, kPanel3Height});
  // Replaces the frameless style that Panel has just set, giving the options a raised border.
  Panel3->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  F_DrawStones = Check(Panel3, "F_DrawStones", {8, 6, 140, 18}, QStringLiteral("Draw stones"), true);
  F_Rotate90 = Check(Panel3, "F_Rotate90", {8, 27, 140, 18}, QStringLiteral("Rotate 90 deg."));
  F_RandomAngle = Check(Panel3, "F_RandomAngle", {8, 48, 140, 18}, QStringLiteral("Random angle"));
  F_FixIntersections =
      Check(Panel3, "F_FixIntersections", {8, 69, 140, 18}, QStringLiteral("Try fix intersections"), true);
  F_RotateAlongCurve = Check(Panel3, "F_RotateAlongCurve", {8, 90, 140, 18}, QStringLiteral("Rotate along curve"));
  Label(Panel3, "F_UnitsLabel", {154, 9, 44, 17}, QStringLiteral("Units"));
  // The first entry, mm, is selected at the start. Code that goes by the index depends on this
  // order, so new units belong at the end.
  erUnits = Combo(Panel3, "erUnits", {198, 6, 84, 21}, {QStringLiteral("mm"), QStringLiteral("M"), QStringLiteral("inch")});
  Label(Panel3, "F_OrderLabel", {154, 36, 44, 17}, QStringLiteral("Order"));
  // The list sits under its label, not beside it, because the longer captions need the width of
  // 128. The first entry is the starting order.
  F_Order = Combo(Panel3, "F_Order", {154, 55, 128, 21},
                  {QStringLiteral("small-BIG"), QStringLiteral("BIG-small"), QStringLiteral("small-BIG-small"),
                   QStringLiteral("BIG-small-BIG"), QStringLiteral("Random")});
}

// Needs ACF_Tab to exist already, since the page is the parent of every control made here.
void TGM2MainFm::BuildAlongCurvePage() {
  QWidget* page = ACF_Tab;
  Heading(page, "ACF_Label", QStringLiteral("Align along curve"));
  ACF_FirstP = Check(page, "ACF_FirstP", {8, 28, 260, 18}, QStringLiteral("Start at first point"), true);
  ACF_EndP = Check(page, "ACF_EndP", {8, 48, 260, 18}, QStringLiteral("Finish at last point"), true);
  ACF_Sharp = Check(page, "ACF_Sharp", {8, 68, 260, 18}, QStringLiteral("Sharp nodes"), true);
  ACF_dx = Row(page, "ACF_dxLabel", QStringLiteral("Distance between stones"), 92, Length(page, "ACF_dx", {}, 2));
  ACF_StoneOnLine = Check(page, "ACF_StoneOnLine", {8, 120, 260, 18}, QStringLiteral("Stones on line"));
  ACF_gap = Row(page, "ACF_gapLabel", QStringLiteral("Distance from curve"), 144, Length(page, "ACF_gap", {}, 2));
  ACF_dy = Row(page, "ACF_dyLabel", QStringLiteral("Distance between rows"), 144 + kRowHeight,
               Length(page, "ACF_dy", {}, 2));
  // From y = 144 the fields follow a pitch of 26: 144, 170, 196, 222 and 248. The last one ends at
  // 269, just above the check box at 276, so another row means moving everything below it.
  ACF_ContourDirection =
      Row(page, "ACF_DirectionLabel", QStringLiteral("Direction"), 144 + 2 * kRowHeight,
          Combo(page, "ACF_ContourDirection", {},
                {QStringLiteral("Inside"), QStringLiteral("Outside"), QStringLiteral("Both directions")}));
  ACF_ContourSteps = Row(page, "ACF_StepsLabel", QStringLiteral("Steps"), 144 + 3 * kRowHeight,
                         Count(page, "ACF_ContourSteps", {}, 1, 1, 100));
  ACF_ContourCorner = Row(page, "ACF_CornerLabel", QStringLiteral("Corners"), 144 + 4 * kRowHeight,
                          Combo(page, "ACF_ContourCorner", {}, {QStringLiteral("Miter")}));
  ACF_OrderInside = Check(page, "ACF_OrderInside", {8, 276, 260, 18}, QStringLiteral("Change order in depth"), true);
  ACF_ApplyButtonPreview = Button(page, "ACF_ApplyButtonPreview", {8, 306, 130, 26}, QStringLiteral("Preview"));
  ACF_ApplyButton = Button(page, "ACF_ApplyButton", {146, 306, 130, 26}, QStringLiteral("Apply"));
}

// Each fill method gets its own page in an inner tab control, while the two command buttons stay
// outside it.
void TGM2MainFm::BuildFillPage() {
  Heading(FLF_Tab, "FLF_Label", QStringLiteral("Fill shapes"));
  // Ends at y = 24 + 276 = 300, just above the command buttons at 306.
  FLF_PageControl = Pages(FLF_Tab, "FLF_PageControl", {2, 24, 280, 276});
  FLF_PageControl->setIconSize(QSize(24, 24));
  auto page = [this](const char* name, int picture) {
    QWidget* p = AddTabSheet(FLF_PageControl, name, QString());
    // The caption is empty, so the icon is all that marks the tab. The tab is looked up by its
    // page, which keeps the icon right even if the tab's position and the picture number differ.
    FLF_PageControl->setTabIcon(FLF_PageControl->indexOf(p), FillPicture(picture));
    return p;
  };
  FL1F_Tab = page("FL1F_Tab", 0);
  FL2F_Tab = page("FL2F_Tab", 1);
  FL3F_Tab = page("FL3F_Tab", 2);
  FL4F_Tab = page("FL4F_Tab", 3);
  FL5F_Tab = page("FL5F_Tab", 4);
  FL6F_Tab = page("FL6F_Tab", 5);
  FL7F_Tab = page("FL7F_Tab", 6);
  // Centre-line and blend fills have controls but no method.
  FLF_PageControl->setTabVisible(FLF_PageControl->indexOf(FL4F_Tab), false);
  // Hiding a tab keeps its place in the numbering, so the last two pages still have the indexes 5
  // and 6. Removing the tabs would shift them to 3 and 4.
  FLF_PageControl->setTabVisible(FLF_PageControl->indexOf(FL5F_Tab), false);

  // Equal to rowY(0). The later rows lie at 56, 82, 108, 134 and 160.
  const int y0 = 30;
  auto rowY = [](int i) { return 30 + i * kRowHeight; };
  const QString gap = QStringLiteral("Distance from outline");
  const QString dx = QStringLiteral("Horizontal distance");
  const QString dy = QStringLiteral("Vertical distance");

  Heading(FL1F_Tab, "FL1F_Label", QStringLiteral("Matrix fill"));
  FL1F_Gap = Row(FL1F_Tab, "FL1F_GapLabel", gap, y0, Length(FL1F_Tab, "FL1F_Gap", {}, 0.5), kFillFieldLeft);
  FL1F_dx = Row(FL1F_Tab, "FL1F_dxLabel", dx, rowY(1), Length(FL1F_Tab, "FL1F_dx", {}, 0.5), kFillFieldLeft);
  FL1F_dy = Row(FL1F_Tab, "FL1F_dyLabel", dy, rowY(2), Length(FL1F_Tab, "FL1F_dy", {}, 0.5), kFillFieldLeft);
  // Built without Row, which would leave a visible caption beside a hidden field.
  FL1F_Angle = Length(FL1F_Tab, "FL1F_Angle", {kFillFieldLeft, rowY(3), kFieldWidth, 21}, 0, 360);
  // A child hidden explicitly stays hidden when its page is shown. The field still exists, so
  // reading it remains valid and gives 0 until something sets it.
  FL1F_Angle->hide();
  FL1F_AutoMatch = Check(FL1F_Tab, "FL1F_AutoMatch", {8, rowY(4), 260, 18}, QStringLiteral("Auto match"));
  FL1F_AutoMatch->hide();
  FL1F_AutoMatch->setEnabled(false);

  Heading(FL2F_Tab, "FL2F_Label", QStringLiteral("Matrix fill with shift"));
  FL2F_Gap = Row(FL2F_Tab, "FL2F_GapLabel", gap, y0, Length(FL2F_Tab, "FL2F_Gap", {}, 0.5), kFillFieldLeft);
  FL2F_dx = Row(FL2F_Tab, "FL2F_dxLabel", dx, rowY(1), Length(FL2F_Tab, "FL2F_dx", {}, 0.5), kFillFieldLeft);
  FL2F_dy = Row(FL2F_Tab, "FL2F_dyLabel", dy, rowY(2), Length(FL2F_Tab, "FL2F_dy", {}, 0.5), kFillFieldLeft);
  // Here the angle is a yes-or-no choice, so this member is a check box, whereas FL1F_Angle is a
  // numeric field. Code shared by both fills cannot treat them alike.
  FL2F_Angle = Check(FL2F_Tab, "FL2F_Angle", {8, rowY(3) + 2, 260, 18}, QStringLiteral("Vertical"));

  Heading(FL3F_Tab, "FL3F_Label", QStringLiteral("Island fill"));
  FL3F_Gap = Row(FL3F_Tab, "FL3F_GapLabel", gap, y0, Length(FL3F_Tab, "FL3F_Gap", {}, 0.5), kFillFieldLeft);
  FL3F_dx = Row(FL3F_Tab, "FL3F_dxLabel", QStringLiteral("Distance between stones"), rowY(1),
                Length(FL3F_Tab, "FL3F_dx", {}, 0.5), kFillFieldLeft);
  FL3F_dy = Row(FL3F_Tab, "FL3F_dyLabel", QStringLiteral("Distance between rings"), rowY(2),
                Length(FL3F_Tab, "FL3F_dy", {}, 0.5), kFillFieldLeft);
  FL3F_ContourCorners = Row(FL3F_Tab, "FL3F_CornersLabel", QStringLiteral("Corners"), rowY(3),
                            Combo(FL3F_Tab, "FL3F_ContourCorners", {}, {QStringLiteral("Miter")}), kFillFieldLeft);

  Heading(FL4F_Tab, "FL4F_Label", QStringLiteral("Centre line fill"));
  FL4F_dx = Row(FL4F_Tab, "FL4F_dxLabel", QStringLiteral("Distance between stones"), y0,
                Length(FL4F_Tab, "FL4F_dx", {}, 0.5), kFillFieldLeft);
  FL4F_WithFill = Check(FL4F_Tab, "FL4F_WithFill", {8, rowY(1) + 2, 260, 18}, QStringLiteral("With fill"));

  Heading(FL5F_Tab, "FL5F_Label", QStringLiteral("Blend fill"));
  FL5F_dx = Row(FL5F_Tab, "FL5F_dxLabel", QStringLiteral("Distance between stones"), y0,
                Length(FL5F_Tab, "FL5F_dx", {}, 0.5), kFillFieldLeft);
  FL5F_Style1 = Designed<QRadioButton>(FL5F_Tab, "TRadioButton", "FL5F_Style1", {8, rowY(1) + 2, 260, 18},
                                       QStringLiteral("Style 1"));
  // Radio buttons with the same parent exclude each other in Qt, so no button group is needed.
  // Checking the first one ensures that a style is chosen from the start; an unrelated radio
  // button on this page would join the same group.
  FL5F_Style1->setChecked(true);
  FL5F_Style2 = Designed<QRadioButton>(FL5F_Tab, "TRadioButton", "FL5F_Style2", {8, rowY(2) + 2, 260, 18},
                                       QStringLiteral("Style 2"));
  FL5F_ContourSteps = Row(FL5F_Tab, "FL5F_StepsLabel", QStringLiteral("Steps"), rowY(3),
                          Count(FL5F_Tab, "FL5F_ContourSteps", {}, 1, 1, 100), kFillFieldLeft);
  FL5F_Sharp = Check(FL5F_Tab, "FL5F_Sharp", {8, rowY(4) + 2, 260, 18}, QStringLiteral("Sharp nodes"), true);

  Heading(FL6F_Tab, "FL6F_Label", QStringLiteral("Fill with shape"));
  FL6F_dx = Row(FL6F_Tab, "FL6F_dxLabel", QStringLiteral("Distance between stones"), y0,
                Length(FL6F_Tab, "FL6F_dx", {}, 0.5), kFillFieldLeft);
  FL6F_dy = Row(FL6F_Tab, "FL6F_dyLabel", QStringLiteral("Distance between contours"), rowY(1),
                Length(FL6F_Tab, "FL6F_dy", {}, 0.5), kFillFieldLeft);
  FL6F_gap = Row(FL6F_Tab, "FL6F_gapLabel", gap, rowY(2), Length(FL6F_Tab, "FL6F_gap", {}, 0.5), kFillFieldLeft);
  FL6F_MethodParameter = Row(FL6F_Tab, "FL6F_MethodParameterLabel", QStringLiteral("Master-Shape contours"), rowY(3),
                             Count(FL6F_Tab, "FL6F_MethodParameter", {}, 10, 1, 100), kFillFieldLeft);
  FL6F_Sharp = Check(FL6F_Tab, "FL6F_Sharp", {8, rowY(4) + 2, 170, 18}, QStringLiteral("Sharp nodes"), true);
  // The start index 3 selects the last entry, Master-shape. As the box is hidden, the user cannot
  // change it, and inserting an entry before the last would silently change the method that is
  // selected.
  FL6F_Method = Combo(FL6F_Tab, "FL6F_Method", {kFillFieldLeft, rowY(4), kFieldWidth, 21},
                      {QStringLiteral("Circle"), QStringLiteral("Spiral"), QStringLiteral("Start"),
                       QStringLiteral("Master-shape")},
                      3);
  FL6F_Method->hide();
  FL6F_CenterOnRotation =
      Check(FL6F_Tab, "FL6F_CenterOnRotation", {8, rowY(5) + 2, 260, 18}, QStringLiteral("Center on rotation"));
  FL6F_CenterOnRotation->hide();
  // One rectangle for all four pictures, from y = 164 to 232. None is hidden here, and Qt stacks
  // later children above earlier ones, so FL6F_i6 lies on top.
  const QRect pictureRect{8, rowY(5) + 4, 68, 68};
  FL6F_i3 = Picture(FL6F_Tab, "FL6F_i3", pictureRect, ShapeMethodPicture(0));
  FL6F_i4 = Picture(FL6F_Tab, "FL6F_i4", pictureRect, ShapeMethodPicture(1));
  FL6F_i5 = Picture(FL6F_Tab, "FL6F_i5", pictureRect, ShapeMethodPicture(2));
  FL6F_i6 = Picture(FL6F_Tab, "FL6F_i6", pictureRect, ShapeMethodPicture(3));
  Label(FL6F_Tab, "FL6F_SetMasterShapeLabel", {84, rowY(5) + 8, 186, 17}, QStringLiteral("Press to set Master-Shape"));
  FL6F_SetMasterShape = Button(FL6F_Tab, "FL6F_SetMasterShape", {84, rowY(5) + 30, 186, 26}, QStringLiteral("Set"));

  Heading(FL7F_Tab, "FL7F_Label", QStringLiteral("Random fill"));
  FL7F_Gap = Row(FL7F_Tab, "FL7F_GapLabel", gap, y0, Length(FL7F_Tab, "FL7F_Gap", {}, 0.5), kFillFieldLeft);
  // Starts at 100 and accepts 1 to 1000, so the limit on the number of stones can never be zero.
  FL7F_RandomStonesCount = Row(FL7F_Tab, "FL7F_CountLabel", QStringLiteral("Maximum stones count"), rowY(1),
                               Count(FL7F_Tab, "FL7F_RandomStonesCount", {}, 100, 1, 1000), kFillFieldLeft);

  // Placed on the outer page, so the same two buttons serve whichever method tab is open. They
  // have the same rectangles as those of the curve page.
  FLF_ApplyButtonPreview = Button(FLF_Tab, "FLF_ApplyButtonPreview", {8, 306, 130, 26}, QStringLiteral("Preview"));
  FLF_ApplyButton = Button(FLF_Tab, "FLF_ApplyButton", {146, 306, 130, 26}, QStringLiteral("Apply"));
}

void TGM2MainFm::BuildImagePage() {
  Heading(BMF_Tab, "BMF_Label", QStringLiteral("Fill Images"));
  // The label is not kept in a member; its returned pointer is used once to turn on wrapping.
  // Without that the sentence would be cut off at 268 pixels, and the height of 34 gives room for
  // two lines.
  Label(BMF_Tab, "BMF_Hint", {8, 30, 268, 34},
        QStringLiteral("Turns a JPEG picture into stones of the chosen sizes or colours."))
      ->setWordWrap(true);
  BMF_StartMaster = Button(BMF_Tab, "BMF_StartMaster", {8, 70, 268, 30}, QStringLiteral("Start Image-fill Master"));
}

void TGM2MainFm::BuildEditPage() {
  QWidget* page = EDF_Tab;
  Heading(page, "EDF_Label", QStringLiteral("Editing stones"));
  // Slots of 31 pixels: slot 0 is at y = 28 and slot 7 at 245. Slot 3 is taken by the distance
  // field, which is why the buttons go from at(2) to at(4).
  auto at = [](int i) { return QRect(8, 28 + i * 31, 268, 26); };
  EDF_SetStones = Button(page, "EDF_SetStones", at(0), QStringLiteral("Convert to stones"));
  EDF_SetCircles = Button(page, "EDF_SetCircles", at(1), QStringLiteral("Convert to primitives"));
  EDF_RemoveIntersections = Button(page, "EDF_RemoveIntersections", at(2), QStringLiteral("Fix intersections"));
  // Unlike the two menus further down, this one is not attached to its button here, so pressing
  // the button emits a click and does not open the menu.
  PopupMenuIntersections = Popup(this, "PopupMenuIntersections");
  N13 = AddMenuItem(PopupMenuIntersections, "N13", QStringLiteral("Delete (using distance)"));
  N15 = AddMenuItem(PopupMenuIntersections, "N15", QStringLiteral("Select"));
  N14 = AddMenuItem(PopupMenuIntersections, "N14", QStringLiteral("Delete"));
  // The entry is created but not shown, so the menu offers two choices while the N14 pointer stays
  // valid.
  N14->setVisible(false);
  // Slot 3 starts at 28 + 93 = 121; the extra 2 pixels centre the 21-pixel field in the 26-pixel
  // slot. The distance starts at 0.
  EDF_RemoveIntersectionsValue =
      Row(page, "EDF_RemoveIntersectionsLabel", QStringLiteral("Distance for intersections"), 28 + 3 * 31 + 2,
          Length(page, "EDF_RemoveIntersectionsValue", {}, 0));
  EDF_ReplaceShapeWithStone = Button(page, "EDF_ReplaceShapeWithStone", at(4), QStringLiteral("Convert shapes to stones"));
  EDF_ReplaceShapeWithMasterShape =
      Button(page, "EDF_ReplaceShapeWithMasterShape", at(5), QStringLiteral("Replace shapes with Master-shape"));
  PopupMenuMasterShape = Popup(this, "PopupMenuMasterShape");
  MenuItem1 = AddMenuItem(PopupMenuMasterShape, "MenuItem1", QStringLiteral("Set Master-shape"));
  N16 = AddMenuItem(PopupMenuMasterShape, "N16", QStringLiteral("Replace with Master-shape"));
  // With a menu attached, pressing the button opens the menu, so the work has to be started from
  // the menu entries.
  EDF_ReplaceShapeWithMasterShape->setMenu(PopupMenuMasterShape);
  EDF_SetSpacing = Button(page, "EDF_SetSpacing", at(6), QStringLiteral("Align stones on curve"));
  PopupMenuAlign = Popup(this, "PopupMenuAlign");
  N1 = AddMenuItem(PopupMenuAlign, "N1", QStringLiteral("Align to path"));
  MenuItem2 = AddMenuItem(PopupMenuAlign, "MenuItem2", QStringLiteral("Align along curve"));
  N12 = AddMenuItem(PopupMenuAlign, "N12", QStringLiteral("Align between two nodes"));
  EDF_SetSpacing->setMenu(PopupMenuAlign);
  EDF_ConnectStones = Button(page, "EDF_ConnectStones", at(7), QStringLiteral("Connect two stones"));
}

void TGM2MainFm::BuildSearchPage() {
  QWidget* page = SRF_Tab;
  Heading(page, "SRF_Label", QStringLiteral("Search and replace"));
  // Nine buttons at a pitch of 30 rather than the 31 of the editing page; the last runs from 268
  // to 294.
  auto at = [](int i) { return QRect(8, 28 + i * 30, 268, 26); };
  SRF_SelAllStones = Button(page, "SRF_SelAllStones", at(0), QStringLiteral("Select all stones"));
  SRF_SelByColor = Button(page, "SRF_SelByColor", at(1), QStringLiteral("Select stones with selected colour"));
  SRF_SelBySize = Button(page, "SRF_SelBySize", at(2), QStringLiteral("Select stones with selected size"));
  SRF_SelIdentical = Button(page, "SRF_SelIdentical", at(3), QStringLiteral("Select identical stones"));
  // The buttons from here on carry the EDF_ prefix but belong to this page, so a search by name
  // prefix does not tell which page a control is on.
  EDF_ReplaceStones = Button(page, "EDF_ReplaceStones", at(4), QStringLiteral("Replace stones with selected from filter"));
  EDF_ReplaceColor = Button(page, "EDF_ReplaceColor", at(5), QStringLiteral("Change colour of selected stones"));
  EDF_ReplaceSize = Button(page, "EDF_ReplaceSize", at(6), QStringLiteral("Change size of selected stones"));
  EDF_ReplaceUnderFill = Button(page, "EDF_ReplaceUnderFill", at(7), QStringLiteral("Select stones under object fill"));
  EDF_ReplaceUnderOutline =
      Button(page, "EDF_ReplaceUnderOutline", at(8), QStringLiteral("Select stones under object outline"));
}

// The panels at their designed sizes, stacked by ApplyLayout.
void TGM2MainFm::FormCreateControls() {
  BuildToolBar();
  BuildChooser();
  BuildOptions();
  // The panel and its tab control have to exist before the pages are created below.
  Panel2 = Panel(this, "Panel2", {kPanelWidth, kPanel2Height});
  PageControl2 = Pages(Panel2, "PageControl2", {0, 0, kPanelWidth, kPanel2Height});
  PageControl2->setIconSize(QSize(24, 24));
  // Addresses of the page members, so that the loop can assign them. The names here and the
  // headings below are matched by position, and all three lists must keep the same order and
  // length.
  QWidget** pages[] = {&ACF_Tab, &FLF_Tab, &BMF_Tab, &EDF_Tab, &SRF_Tab};
  const char* names[] = {"ACF_Tab", "FLF_Tab", "BMF_Tab", "EDF_Tab", "SRF_Tab"};
  // Must finish before the page builders run, because they use these members as parents.
  for (int i = 0; i < 5; ++i) {
    *pages[i] = AddTabSheet(PageControl2, names[i], QString());
    // Using i as the tab index relies on the control being empty at first and on each new page
    // being appended.
    PageControl2->setTabIcon(i, PagePicture(i));
  }
  const QString headings[] = {QStringLiteral("Align along curve"), QStringLiteral("Fill shapes"),
                              QStringLiteral("Fill Images"), QStringLiteral("Editing stones"),
                              QStringLiteral("Search and replace")};
  // The tabs have no captions, so the tooltip is the only text that names a page before it is
  // opened.
  for (int i = 0; i < 5; ++i) PageControl2->setTabToolTip(i, headings[i]);
  BuildAlongCurvePage();
  BuildFillPage();
  BuildImagePage();
  BuildEditPage();
  BuildSearchPage();
}

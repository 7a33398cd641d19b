/*
 * Builds one modal form with three group boxes, for a series, a size and a colour, and runs the
 * dialogs that add or edit such records in StonesLib. RunDialog creates a form per call, shows one
 * box, fills it, and writes to the catalogue only when the form ends with OK. Series and size
 * values stay in the controls until then. The colour dialogs gather theirs in the global
 * EditedColor, which the hex field and the two picture lists update while the form is open. The
 * picture pages also change the disk at once, so Cancel does not bring back a deleted picture or
 * folder.
 */
#include "GM2UserCatAddForm.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "ColorPictures.h"
#include "DesignedControls.h"
#include "GM2Exchange.h"
#include "GM2LibVars.h"
#include "MivoDialogs.h"
#include "MivoFileDialogs.h"
#include "MivoNumericEdit.h"
#include "Paths.h"
#include "PeFile.h"
#include "ScreenPixel.h"
#include "TextUtil.h"
#include "TranslateForm.h"

namespace fs = std::filesystem;

// The colour record in progress. The colour dialogs set it before the form is shown, the hex field
// writes Color, the picture lists write JPGName, and OK hands it to the catalogue. Its content
// means nothing before a colour dialog has filled it.
TOneColor EditedColor;
// Points at a form only while RunDialog works with it; null otherwise.
TGM2UserCatAddFm* UserCatAddFm = nullptr;

namespace {

// The size at creation; ShowBox shrinks the client to the chosen box before the form is shown.
constexpr QSize kDesignedClient{744, 525};
constexpr int kButtonWidth = 75, kButtonHeight = 25;
// Distances of the anchored controls to the client's right and bottom edges, as designed.
constexpr int kOkRight = 87, kCancelRight = 6, kButtonsBottom = 8, kBevelBottom = 41, kBevelSide = 6;
// The box's margin at the top left, and the room the line and the buttons take below it.
constexpr int kBoxMargin = 6, kBoxExtraWidth = 12, kBoxExtraHeight = 55;
constexpr QSize kPictureIcon{32, 32};
constexpr QSize kFolderIcon{16, 16};
// White reads the same in either byte order, so it needs no conversion to 0x00BBGGRR.
constexpr int32_t kWhite = 0xFFFFFF;
// The fields of a colour in the resource library's colour block: its caption and its picture.
constexpr int kColorCaptionField = 0, kColorPictureField = 1;
constexpr char kCouldNotDelete[] = "Could NOT delete ";
constexpr char kDialogTitle[] = "Glimra";

// Row 32 items shown here.
constexpr int kImageUsedItem = 22, kRemoveFolderItem = 24, kBadFolderNameItem = 62, kScreenUnreadableItem = 63,
              kCopyFailedItem = 64, kFolderFailedItem = 65;

// Passes the length along because a string_view need not end in a zero byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }
const std::string& Caption(int item) { return ProgressCaption(GlimraCaptionsRow, item); }

QLabel* Label(QWidget* parent, const char* name, QRect r, const QString& text) {
  return Designed<QLabel>(parent, "TLabel", name, r, text);
}

QLineEdit* Edit(QWidget* parent, const char* name, QRect r, const QString& text) {
  return Designed<QLineEdit>(parent, "TEdit", name, r, text);
}

QGroupBox* Box(QWidget* parent, const char* name, QSize size, const QString& caption) {
  auto* box = Designed<QGroupBox>(parent, "TGroupBox", name, {kBoxMargin, kBoxMargin, size.width(), size.height()},
                                  caption);
  // The boxes share the same top left corner, so they start hidden and ShowBox reveals the one in
  // use.
  box->hide();
  return box;
}

QListWidget* IconList(QWidget* parent, const char* name, QRect r) {
  auto* list = Designed<QListWidget>(parent, "TListView", name, r);
  list->setViewMode(QListView::IconMode);
  list->setIconSize(kPictureIcon);
  list->setResizeMode(QListView::Adjust);
  list->setMovement(QListView::Static);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setWordWrap(true);
  list->setGridSize({72, 58});
  return list;
}

QToolButton* SpeedButton(QWidget* parent, const char* name, QRect r, const QString& text, const QString& hint) {
  auto* b = Designed<QToolButton>(parent, "TSpeedButton", name, r, text);
  b->setToolTip(hint);
  return b;
}

// A folder, closed or open, in the tree's 16 x 16 pictures.
QPixmap FolderPicture(bool open) {
  QPixmap pm(kFolderIcon);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(120, 90, 20));
  p.setBrush(QColor(240, 200, 80));
  p.drawRect(1, 3, 6, 2);
  if (open) {
    p.drawRect(1, 5, 12, 8);
    p.setBrush(QColor(255, 225, 120));
    p.drawPolygon(QPolygon({{3, 8}, {15, 8}, {13, 13}, {1, 13}}));
  } else {
    p.drawRect(1, 5, 13, 8);
  }
  return pm;
}

QIcon FolderIcon() {
  QIcon icon(FolderPicture(false));
  icon.addPixmap(FolderPicture(true), QIcon::Selected);
  return icon;
}

// The colour chart: hue from left to right; from the top, white to the full colour, then to black.
QPixmap ColorChart(QSize size) {
  // Worked through for 340 x 240: half is 120, so row 0 has saturation 0 (white), row 60 has 127,
  // row 120 is the full colour and row 239 has value 0 (black). Column 0 has hue 0 and column 339
  // has hue 359. The std::max calls keep a chart one pixel wide or high from dividing by zero.
  QImage chart(size, QImage::Format_RGB32);
  const int half = size.height() / 2;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const int hue = x * 359 / std::max(1, size.width() - 1);
      const int sat = y < half ? 255 * y / std::max(1, half) : 255;
      const int val = y < half ? 255 : 255 - 255 * (y - half) / std::max(1, size.height() - 1 - half);
      chart.setPixel(x, y, QColor::fromHsv(hue, sat, val).rgb());
    }
  return QPixmap::fromImage(chart);
}

// Scales the picture to fill Size without regard to its proportions. With onto, it paints over
// that image and stores the result back, so transparent parts show what was there before; without
// it, the ground is white.
QPixmap Stretched(const QImage& picture, QSize size, QImage* onto = nullptr) {
  QImage canvas = onto ? *onto : QImage(size, QImage::Format_RGB32);
  if (!onto) canvas.fill(Qt::white);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(QPoint(0, 0), size), picture);
  // The painter must let go of the canvas before the canvas is copied out.
  p.end();
  if (onto) *onto = canvas;
  return QPixmap::fromImage(canvas);
}

// The picture name of an item of either picture list.
std::string ItemPicture(const QListWidgetItem* item) { return S(item->data(Qt::UserRole).toString()); }

// Takes a folder from FolderOfNode, which is empty or ends in a separator. The result therefore
// ends in one too, and a file name can be appended directly.
std::string ModuleFolder(const std::string& relative) { return std::string(kPictureFolderPath) + "\\" + relative; }

// A path without its trailing separators, so that a link named with one is not followed.
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

// Deletes depth first and stops at the first entry that will not go. The message comes from the
// level that failed; the levels above just pass false on, so the user sees one message. "shown" is
// the path as the user knows it, carried beside the real path for that message.
bool DeleteEntry(const fs::path& path, const std::string& shown) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link to a folder is removed as a link and the
  // folder it points to keeps its contents.
  const fs::file_status status = fs::symlink_status(path, ec);
  // An entry that is already gone counts as deleted.
  if (status.type() == fs::file_type::not_found) return true;
  if (!ec && status.type() == fs::file_type::directory) {
    // A folder that forbids changes to its entries would keep them.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    // The names are collected first, because deleting while iterating leaves it open which entries
    // the iterator still delivers.
    std::vector<fs::path> entries;
    std::error_code listError;
    for (fs::directory_iterator it(path, listError), end; !listError && it != end; it.increment(listError))
      entries.push_back(it->path());
    for (const fs::path& entry : entries)
      if (!DeleteEntry(entry, shown + "\\" + entry.filename().string())) return false;
  }
  std::error_code removeError;
  fs::remove(path, removeError);
  // Besides the reported error, this checks that the entry has really disappeared. A folder that
  // could not be listed ends here too, since remove refuses one that is not empty.
  if (removeError || fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
    DlgShowMessage(kCouldNotDelete + shown);
    return false;
  }
  return true;
}

// Stops at the first subfolder found. A folder that cannot be read counts as having none, which
// just leaves the node without an expansion mark.
bool HasSubFolder(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) return true;
  }
  return false;
}

// Keeps a dialog form in UserCatAddFm while it is in use.
struct CurrentForm {
  // Declared after the form in RunDialog, so it is destroyed first and the global pointer is
  // cleared before the form is deleted, also when an exception passes through.
  explicit CurrentForm(TGM2UserCatAddFm& fm) { UserCatAddFm = &fm; }
  ~CurrentForm() { UserCatAddFm = nullptr; }
};

// Creates the form, shows the box, lets Fill set the fields, shows the form modally and runs Apply
// when it ends with OK.
template <class Fill, class Apply>
void RunDialog(QGroupBox* TGM2UserCatAddFm::*box, Fill fill, Apply apply) {
  // The order matters: the texts are translated before Fill runs, so Fill has the last word on the
  // fields, and the form is centred after ShowBox has given it its final size. Apply runs while
  // the form still exists, because it reads the controls.
  auto fm = std::make_unique<TGM2UserCatAddFm>();
  CurrentForm current(*fm);
  TranslateFormTexts(fm.get());
  fm->ShowBox(fm.get()->*box);
  fill(*fm);
  fm->CentreOnScreen();
  if (fm->ShowModal() == mrOk) apply(*fm);
}

// Cuts the entry to what the catalogue files can store before the callers test it for being empty.
std::string FieldText(const QLineEdit* edit) { return ShortText(S(edit->text())); }

// A combo box without a selection reports -1; that becomes 0, the circle type.
int TypeIndex(const QComboBox* combo) { return std::max(0, combo->currentIndex()); }

}  // namespace

// Returns the last match, or -1 when there is none: with the IDs 5, 7, 5 a search for 5 gives
// position 2. It reads the list itself, so it also finds series added since the last SortCatalog.
// StonesLib must exist.
int32_t PositionOfLastSeries(int32_t id) {
  int32_t found = -1;
  for (int32_t i = 0; i < StonesLib->SeriesCount(); ++i)
    if (StonesLib->GetSeries(i).ID == id) found = i;
  return found;
}

// ---- helpers ----

QPixmap ColorValueSwatch(int32_t Color, QSize Size) {
  QPixmap pm(Size);
  pm.fill(ColorRefColor(Color));
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  // Qt draws a rectangle's outline one pixel beyond its width and height, so both are reduced by
  // one to keep the right and bottom border inside the pixmap.
  p.drawRect(0, 0, Size.width() - 1, Size.height() - 1);
  return pm;
}

// The digits follow the stored order, blue, green, red: pure red, 0x0000FF, gives "0000FF" and
// pure blue "FF0000". The mask drops the top byte, so a negative value still gives six digits, as
// the hex field requires.
std::string ColorToHex(int32_t Color) {
  return S(QString::asprintf("%06X", static_cast<unsigned>(Color) & 0xFFFFFFu));
}

int32_t HexToColor(std::string_view Text) {
  // The "$" marks the digits as hexadecimal, so "FF" gives 255, which is red in this byte order.
  // Text the parser refuses counts as white.
  return plat::ParseInt32("$" + std::string(Text)).value_or(kWhite);
}

// Works on UTF-16 units, so an accented letter is one unit and not two UTF-8 bytes. In both ranges
// the capital lies 32 lower: "a" (97) becomes "A" (65) and "ä" (228) becomes "Ä" (196). Letters
// outside the ranges stay as they are.
std::string UpperCaseText(std::string_view Text) {
  QString s = Q(Text);
  for (QChar& c : s) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= 224 && u <= 255)) c = QChar(static_cast<char16_t>(u - 32));
  }
  return S(s);
}

// Compares from the last dot on, without regard to case: "a.Jpg" is listed, while "a.jpeg",
// "a.jpg.bak" and a name without a dot are not.
bool IsListedPictureFile(std::string_view FileName) {
  const size_t dot = FileName.rfind('.');
  return dot != std::string_view::npos && UpperCaseText(FileName.substr(dot)) == ".JPG";
}

std::string UserPictureName(std::string_view Folder, std::string_view FileName) {
  return std::string(Folder) + "\\" + std::string(FileName);
}

// Asks whether a colour in the catalogue refers to the picture. It looks at the list itself, so
// unsaved changes count, but EditedColor does not until OK has stored it.
bool IsPictureUsed(std::string_view PictureName) {
  if (!StonesLib) return false;
  for (int32_t i = 0; i < StonesLib->ColorsCount(); ++i)
    if (SamePictureName(StonesLib->GetColor(i).JPGName, PictureName)) return true;
  return false;
}

// Accepts one plain path component. The name is joined to a folder path, so a separator, a colon
// or ".." could lead out of the picture folder. File names are tested with it as well.
bool IsFolderNameValid(std::string_view Name) {
  if (Name.empty() || Name == "." || Name == "..") return false;
  return std::none_of(Name.begin(), Name.end(), [](char c) {
    // Plain char may be signed; without the cast, the bytes of UTF-8 letters would be negative and
    // count as control characters.
    const auto u = static_cast<unsigned char>(c);
    return c == '\\' || c == '/' || c == ':' || u < 32 || u == 127;
  });
}

// True when nothing is left at Path, which includes a folder that was not there to begin with.
bool DeleteFolderTree(const std::string& Path) {
  const std::string shown = WithoutTrailingSeparators(Path);
  return DeleteEntry(fs::path(WithoutTrailingSeparators(plat::MapPath(Path))), shown);
}

// ---- the form ----

TGM2UserCatAddFm::TGM2UserCatAddFm() : TMivoForm(nullptr) {
  DeclareForm(this, "TGM2UserCatAddFm");
  setWindowTitle(QStringLiteral("Glimra"));
  SetDesignedFont();
  SetToolWindow();
  SetStayOnTop();
  SetEscCloses(true);

  // The buttons and the line get no rectangle here; resizeEvent places them once the client size
  // is known.
  Button1 = Designed<QPushButton>(this, "TButton", "Button1", {}, QStringLiteral("OK"));
  Button1->setDefault(true);
  Button2 = Designed<QPushButton>(this, "TButton", "Button2", {}, QStringLiteral("Cancel"));
  // Otherwise Cancel would become the default button on getting the focus, and Enter would no
  // longer mean OK there.
  Button2->setAutoDefault(false);
  Bevel1 = Designed<QFrame>(this, "TBevel", "Bevel1", {});
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  connect(Button1, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(Button2, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

  BuildSeriesBox();
  BuildSizeBox();
  BuildColorBox();
  SetFixedClientSize(kDesignedClient.width(), kDesignedClient.height());
}

TGM2UserCatAddFm::~TGM2UserCatAddFm() = default;

void TGM2UserCatAddFm::BuildSeriesBox() {
  SeriesGroupBox = Box(this, "SeriesGroupBox", {243, 84}, QStringLiteral("Add series"));
  Label1 = Label(SeriesGroupBox, "Label1", {10, 24, 56, 15}, QStringLiteral("Name"));
  SeriesName = Edit(SeriesGroupBox, "SeriesName", {72, 20, 160, 21}, QStringLiteral("New Series"));
  Label2 = Label(SeriesGroupBox, "Label2", {10, 54, 56, 15}, QStringLiteral("Type"));
  SeriesType = Designed<QComboBox>(SeriesGroupBox, "TComboBox", "SeriesType", {72, 50, 160, 21});
  // The index chosen here is stored as the series' Type_, so the items must stay in the order of
  // the kSeries values, 0 to 3.
  SeriesType->addItems({QStringLiteral("Circle"), QStringLiteral("Start"), QStringLiteral("Square"),
                        QStringLiteral("Custom")});
  SeriesType->setCurrentIndex(0);
}

void TGM2UserCatAddFm::BuildSizeBox() {
  SizeGroupBox = Box(this, "SizeGroupBox", {243, 84}, QStringLiteral("Add size"));
  Label3 = Label(SizeGroupBox, "Label3", {10, 24, 56, 15}, QStringLiteral("Name"));
  SizeName = Edit(SizeGroupBox, "SizeName", {72, 20, 160, 21}, QStringLiteral("New size"));
  Label4 = Label(SizeGroupBox, "Label4", {10, 54, 56, 15}, QStringLiteral("Size"));
  SizeD = Designed<TMivoNumericEdit>(SizeGroupBox, "TMivoNumericEdit", "SizeD", {72, 50, 100, 21});
  TMivoNumericEditDesign d;
  d.Decimal = 2;
  d.ValueType = vtFloat;
  d.ConvertTo = ctMM;
  // The upper limit of 1000 mm is 1,000,000 in the stored thousandths, well within Int32.
  d.MaxValue = 1000.0;
  d.Value = 2.0;
  d.EnableConvert = true;
  SizeD->ApplyDesign(d);
}

void TGM2UserCatAddFm::BuildColorBox() {
  ColorGroupBox = Box(this, "ColorGroupBox", {674, 263}, QStringLiteral("Add color"));
  Label5 = Label(ColorGroupBox, "Label5", {10, 24, 56, 15}, QStringLiteral("Name"));
  ColorName = Edit(ColorGroupBox, "ColorName", {72, 20, 150, 21}, QStringLiteral("New Color"));
  Label6 = Label(ColorGroupBox, "Label6", {10, 54, 56, 15}, QStringLiteral("Color"));
  ColColor = Designed<QLabel>(ColorGroupBox, "TImage", "ColColor", {72, 50, 50, 21});
  ColColorHex = Edit(ColorGroupBox, "ColColorHex", {126, 50, 65, 21}, QString());
  ColColorHex->setMaxLength(6);  // six hexadecimal digits: no more than the 24-bit colour
  Button3 = Designed<QPushButton>(ColorGroupBox, "TButton", "Button3", {72, 76, 75, 25}, QStringLiteral("Select"));
  Button3->setAutoDefault(false);
  Label7 = Label(ColorGroupBox, "Label7", {10, 112, 56, 15}, QStringLiteral("Image"));
  Image1 = Designed<QLabel>(ColorGroupBox, "TImage", "Image1", {72, 112, 120, 120});
  Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
  BuildPicturePages();
  // Lies over the picture pages and starts hidden; SelectClick and HSVImageClick exchange the two.
  HSVImage = Designed<QLabel>(ColorGroupBox, "TImage", "HSVImage", {235, 17, 340, 240});
  HSVImage->setPixmap(ColorChart(HSVImage->size()));
  HSVImage->setCursor(Qt::CrossCursor);
  // Without tracking, moves would arrive only while a button is held, and the colour could not
  // follow the pointer.
  HSVImage->setMouseTracking(true);
  HSVImage->installEventFilter(this);
  HSVImage->hide();

  connect(ColColorHex, &QLineEdit::textChanged, this, [this] { ColColorHexChange(); });
  connect(Button3, &QPushButton::clicked, this, &TGM2UserCatAddFm::SelectClick);
}

void TGM2UserCatAddFm::BuildPicturePages() {
  PageControl1 = Designed<QTabWidget>(ColorGroupBox, "TPageControl", "PageControl1", {235, 17, 431, 238});
  TabSheet1 = AddTabSheet(PageControl1, "TabSheet1", QStringLiteral("Glimra library"));
  TabSheet2 = AddTabSheet(PageControl1, "TabSheet2", QStringLiteral("C:\\Mivo\\ini\\Glimra\\img"));
  ListView1 = IconList(TabSheet1, "ListView1", {2, 2, 421, 206});

  TreeView1 = Designed<QTreeWidget>(TabSheet2, "TTreeView", "TreeView1", {2, 2, 152, 206});
  TreeView1->setHeaderHidden(true);
  TreeView1->setIconSize(kFolderIcon);
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  // The root stands for the picture folder itself. FolderOfNode leaves out its text, so the
  // caption does not become part of a path.
  auto* root = new QTreeWidgetItem(TreeView1, {QStringLiteral("USER")});
  root->setIcon(0, FolderIcon());
  // The mark is forced because the node has no children yet; they are read when it is expanded.
  root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  ListView2 = IconList(TabSheet2, "ListView2", {158, 2, 231, 206});
  AddImg = SpeedButton(TabSheet2, "AddImg", {394, 4, 25, 25}, QStringLiteral("+"), QStringLiteral("Add picture"));
  RemImg = SpeedButton(TabSheet2, "RemImg", {394, 33, 25, 25}, QStringLiteral("-"), QStringLiteral("Remove picture"));
  PopupMenu1 = new QMenu(this);
  SetDesigned(PopupMenu1, "PopupMenu1", "TPopupMenu");
  Addcatalog1 = AddMenuItem(PopupMenu1, "Addcatalog1", QStringLiteral("Add folder"));
  Removefolder1 = AddMenuItem(PopupMenu1, "Removefolder1", QStringLiteral("Remove folder"));
  PageControl1->setCurrentIndex(1);

  // Both signals are needed: moving with the keys gives no click, and clicking the item already
  // selected changes no selection. The latter takes a picture back after one from the other list
  // was chosen. A click on a new item runs the slot twice with the same result.
  connect(ListView1, &QListWidget::itemSelectionChanged, this, &TGM2UserCatAddFm::ListView1Click);
  connect(ListView1, &QListWidget::itemClicked, this, &TGM2UserCatAddFm::ListView1Click);
  connect(ListView2, &QListWidget::itemSelectionChanged, this, &TGM2UserCatAddFm::ListView2Click);
  connect(ListView2, &QListWidget::itemClicked, this, &TGM2UserCatAddFm::ListView2Click);
  connect(TreeView1, &QTreeWidget::itemExpanded, this, &TGM2UserCatAddFm::TreeView1Expanding);
  connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TGM2UserCatAddFm::TreeView1Click);
  connect(TreeView1, &QTreeWidget::itemClicked, this, &TGM2UserCatAddFm::TreeView1Click);
  connect(TreeView1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at)); });
  connect(AddImg, &QToolButton::clicked, this, &TGM2UserCatAddFm::AddImgClick);
  connect(RemImg, &QToolButton::clicked, this, &TGM2UserCatAddFm::RemImgClick);
  connect(Addcatalog1, &QAction::triggered, this, &TGM2UserCatAddFm::Addcatalog1Click);
  connect(Removefolder1, &QAction::triggered, this, &TGM2UserCatAddFm::Removefolder1Click);
}

void TGM2UserCatAddFm::resizeEvent(QResizeEvent* Event) {
  TMivoForm::resizeEvent(Event);
  const int w = width(), h = height();
  // For a client of 255 x 139, the size box's case, OK lands at x 93 and Cancel at x 174, both at
  // y 106, with the line at y 98.
  Button1->setGeometry(w - kOkRight - kButtonWidth, h - kButtonsBottom - kButtonHeight, kButtonWidth, kButtonHeight);
  Button2->setGeometry(w - kCancelRight - kButtonWidth, h - kButtonsBottom - kButtonHeight, kButtonWidth,
                       kButtonHeight);
  Bevel1->setGeometry(kBevelSide, h - kBevelBottom, w - 2 * kBevelSide, 2);
}

void TGM2UserCatAddFm::ShowBox(QGroupBox* Box) {
  Box->move(kBoxMargin, kBoxMargin);
  Box->show();
  // A box of 243 x 84 gives a client of 255 x 139. The box then ends at y 90, which leaves room
  // for the line at 98 and the buttons at 106.
  SetFixedClientSize(Box->width() + kBoxExtraWidth, Box->height() + kBoxExtraHeight);
}

// The form stays on top of other windows, so it is taken off the screen while a file dialog is
// open. A call to ShowAgain must follow on every path.
void TGM2UserCatAddFm::HideForAWhile() {
  // QDialog::hide would end the modal loop the form runs in.
  if (isVisible()) QWidget::setVisible(false);
}

void TGM2UserCatAddFm::ShowAgain() {
  // Acts only on a modal form that is hidden, so a call without an earlier HideForAWhile does
  // nothing.
  if (isModal() && !isVisible()) show();
}

// ---- the colour value ----

void TGM2UserCatAddFm::DrawColColor(int32_t Color) { ColColor->setPixmap(ColorValueSwatch(Color, ColColor->size())); }

// The hex field is the way a colour gets in: typing and the chart both end here, which keeps text,
// swatch and EditedColor in step. It runs at each keystroke, so half-typed digits already count as
// a colour.
void TGM2UserCatAddFm::ColColorHexChange() {
  const int32_t color = HexToColor(S(ColColorHex->text()));
  DrawColColor(color);
  EditedColor.Color = color;
}

void TGM2UserCatAddFm::SelectClick() {
  // Where the screen cannot be read there is nothing to pick; the hexadecimal field still works.
  if (!ReadScreenPixelUnderCursor()) {
    DlgShowMessage(Caption(kScreenUnreadableItem));
    return;
  }
  PageControl1->hide();
  // The chart takes the place of the pages until a mouse button is released on it.
  HSVImage->show();
}

// Takes the colour from the screen, not from the chart's formula, so it is the one displayed under
// the pointer. Setting the text triggers ColColorHexChange, which does the rest. A pixel that
// could not be read leaves the colour alone.
void TGM2UserCatAddFm::HSVImagePick(std::optional<uint32_t> Rgb) {
  if (!Rgb) return;
  const int32_t color = ColorRefOf(*Rgb);
  ColColorHex->setText(Q(ColorToHex(color)));
}

void TGM2UserCatAddFm::HSVImageClick() {
  HSVImage->hide();
  PageControl1->show();
}

bool TGM2UserCatAddFm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == HSVImage) {
    // The moves have already entered the colour by the time the button is released, so the release
    // just closes the chart. Events are passed on to the base class in both cases.
    if (Event->type() == QEvent::MouseMove) HSVImagePick(ReadScreenPixelUnderCursor());
    else if (Event->type() == QEvent::MouseButtonRelease) HSVImageClick();
  }
  return TMivoForm::eventFilter(Watched, Event);
}

// ---- the pictures ----

void TGM2UserCatAddFm::ShowPicture(const QImage& Picture) {
  // An unreadable picture leaves the previous one on view.
  if (!Picture.isNull()) Image1->setPixmap(Stretched(Picture, Image1->size()));
}

// Rebuilds both picture lists. Clearing them leaves no selection, and the click slots return
// without one, so EditedColor keeps its picture. Without the library the first list stays empty
// and the user's pictures are still listed.
void TGM2UserCatAddFm::FillLibraryImageList() {
  ImageList1.clear();
  ImageList2.clear();
  ListView1->clear();
  ListView2->clear();
  plat::PeFile lib;
  if (plat::FileExists(LibraryDllPath) && lib.Open(LibraryDllPath)) {
    // The limit keeps one field's strings apart from the next: record 999 of the captions has id
    // 12000, and the picture names begin at 12001.
    const int32_t count = std::min(lib.LoadLibInt(kLibraryColorsBlock), kLibraryBlockCapacity);
    // One bitmap for all: a picture that cannot be read leaves the one before it.
    QImage bitmap(kPictureIcon, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    for (int32_t i = 0; i < count; ++i) {
      const std::string caption = lib.LoadLibString(LibraryStringID(kLibraryColorsBlock, kColorCaptionField, i));
      const std::string resource = lib.LoadLibString(LibraryStringID(kLibraryColorsBlock, kColorPictureField, i));
      const QImage picture = ColorPictureImage(resource, lib);
      if (!picture.isNull()) Stretched(picture, kPictureIcon, &bitmap);
      ImageList1.push_back(QPixmap::fromImage(bitmap));
      auto* item = new QListWidgetItem(QIcon(ImageList1.back()), Q(caption), ListView1);
      // The caption is for show; the picture's name travels in the user data, where ItemPicture
      // finds it.
      item->setData(Qt::UserRole, Q(resource));
    }
  }
  FillUserImageList();
}

void TGM2UserCatAddFm::ListView1Click() {
  const QList<QListWidgetItem*> selected = ListView1->selectedItems();
  if (selected.size() != 1) return;
  const std::string resource = ItemPicture(selected.front());
  plat::PeFile lib;
  lib.Open(LibraryDllPath);
  ShowPicture(ColorPictureImage(resource, lib));
  // The name is taken over even when the picture could not be drawn.
  EditedColor.JPGName = ShortText(resource);
}

void TGM2UserCatAddFm::SelectLibraryItem(int Index) {
  // Also covers an empty list, for which AddColorDialog passes -1.
  if (Index < 0 || Index >= ListView1->count()) return;
  ListView1->setCurrentRow(Index, QItemSelectionModel::ClearAndSelect);
  // Called directly because selecting a row that is already selected sends no signal.
  ListView1Click();
}

// Selects the first item with exactly this name. Without a match it returns false and leaves the
// selection and EditedColor untouched.
bool TGM2UserCatAddFm::SelectLibraryPicture(const std::string& ResourceName) {
  for (int i = 0; i < ListView1->count(); ++i)
    if (ItemPicture(ListView1->item(i)) == ResourceName) {
      SelectLibraryItem(i);
      return true;
    }
  return false;
}

std::string TGM2UserCatAddFm::FolderOfNode(QTreeWidgetItem* Node) const {
  std::string folder;
  // Walks up and puts each name in front, stopping at the node without a parent: for B under A
  // under the root it gives A\B\, and for the root an empty text.
  for (QTreeWidgetItem* n = Node; n && n->parent(); n = n->parent()) folder = S(n->text(0)) + "\\" + folder;
  return folder;
}

std::string TGM2UserCatAddFm::FolderOfNode() const {
  const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
  // No selection is treated like the root, so pictures are then listed in and added to the picture
  // folder itself.
  return selected.isEmpty() ? std::string() : FolderOfNode(selected.front());
}

void TGM2UserCatAddFm::TreeView1Expanding(QTreeWidgetItem* Node) { FillFolderNode(Node); }

// Reads the folder from disk again and replaces the node's children. Pointers to nodes below Node
// are invalid afterwards, so a caller may go on using Node but not a former child.
void TGM2UserCatAddFm::FillFolderNode(QTreeWidgetItem* Node) {
  // Removing a selected child would otherwise signal a selection change and refill the picture
  // list half way through.
  const QSignalBlocker quiet(TreeView1);
  qDeleteAll(Node->takeChildren());
  const fs::path folder = plat::MapPath(ModuleFolder(FolderOfNode(Node)));
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    // A folder named "..\x" here would read as a way up out of the tree.
    const std::string name = it->path().filename().string();
    if (it->is_directory(typeError) && IsFolderNameValid(name)) names.push_back(name);
  }
  // A folder that is missing or breaks off while being read leaves the node without children and
  // without a mark; names found so far are dropped.
  if (ec) {
    Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    return;
  }
  // The folder lists in no order of its own.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return plat::ToLowerAscii(a) < plat::ToLowerAscii(b);
  });
  for (const std::string& name : names) {
    auto* child = new QTreeWidgetItem(Node, {Q(name)});
    child->setIcon(0, FolderIcon());
    // Looks one level ahead, so a mark appears just where there is something to open; the
    // subfolders themselves are read on expansion.
    child->setChildIndicatorPolicy(HasSubFolder(folder / name) ? QTreeWidgetItem::ShowIndicator
                                                               : QTreeWidgetItem::DontShowIndicator);
  }
  Node->setChildIndicatorPolicy(names.empty() ? QTreeWidgetItem::DontShowIndicator : QTreeWidgetItem::ShowIndicator);
}

void TGM2UserCatAddFm::TreeView1Click() { FillUserImageList(); }

// Lists the pictures of the selected folder. ImageList2 and the rows of ListView2 must keep the
// same order, since RemImgClick erases by row; a picture that cannot be decoded is therefore left
// out of both.
void TGM2UserCatAddFm::FillUserImageList() {
  const QSignalBlocker quiet(ListView2);
  ImageList2.clear();
  ListView2->clear();
  const std::string folder = FolderOfNode();
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(plat::MapPath(ModuleFolder(folder)), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(typeError) && IsListedPictureFile(name) && IsFolderNameValid(name)) files.push_back(name);
  }
  // Sorts by byte value, so capitals come before small letters: "B.jpg" stands ahead of "a.jpg".
  std::sort(files.begin(), files.end());
  plat::PeFile noLibrary;  // user pictures only
  for (const std::string& file : files) {
    const std::string picture = UserPictureName(folder, file);
    const QImage image = ColorPictureImage(picture, noLibrary);
    if (image.isNull()) continue;
    ImageList2.push_back(Stretched(image, kPictureIcon));
    auto* item = new QListWidgetItem(QIcon(ImageList2.back()), Q(file), ListView2);
    item->setData(Qt::UserRole, Q(picture));
  }
}

void TGM2UserCatAddFm::ListView2Click() {
  const QList<QListWidgetItem*> selected = ListView2->selectedItems();
  if (selected.size() != 1) return;
  const std::string picture = ItemPicture(selected.front());
  const std::optional<std::string> path = UserPicturePath(picture);
  // The file may have gone since the list was filled; the colour then keeps the picture it had.
  if (!path || !plat::FileExists(*path)) return;
  plat::PeFile noLibrary;
  ShowPicture(ColorPictureImage(picture, noLibrary));
  EditedColor.JPGName = ShortText(picture);
}

void TGM2UserCatAddFm::AddImgClick() {
  HideForAWhile();
  TFileDialogOptions options;
  options.Filter = "JPG image|*.jpg";
  if (const std::optional<std::string> chosen = DlgOpenFile(options)) {
    // Only the chosen file's own name goes into the picture folder.
    const std::string name = S(QFileInfo(Q(*chosen)).fileName());
    const std::string folder = ModuleFolder(FolderOfNode());
    const std::string target = folder + name;
    // A file named "..\x.jpg" here would be copied up out of the tree: such a name is refused.
    if (!IsFolderNameValid(name)) {
      DlgShowMessage(Caption(kCopyFailedItem) + target);
    } else {
      // The result is not needed here: without the folder the copy fails, and that is reported.
      plat::CreateFolderChain(folder);
      if (!CopyFileKeepDate(*chosen, target)) DlgShowMessage(Caption(kCopyFailedItem) + target);
      FillLibraryImageList();
    }
  }
  ShowAgain();
}

void TGM2UserCatAddFm::RemImgClick() {
  const QList<QListWidgetItem*> selected = ListView2->selectedItems();
  if (selected.isEmpty()) return;
  QListWidgetItem* item = selected.front();
  const std::string picture = ItemPicture(item);
  const std::optional<std::string> path = UserPicturePath(picture);
  if (!path || !plat::FileExists(*path)) return;
  // Only a picture that a colour refers to needs a Yes; an unused one is deleted without a
  // question.
  if (IsPictureUsed(picture) && DlgMessage(Caption(kImageUsedItem), kDialogTitle, 2, -1) != mrYes) return;
  std::error_code ec;
  if (!fs::remove(plat::MapPath(*path), ec) || ec) {
    DlgShowMessage(kCouldNotDelete + *path);
    return;
  }
  // The row has to be read before the item is deleted. List and images change only after the file
  // is gone, so a failed deletion leaves both as they were.
  const int row = ListView2->row(item);
  if (row >= 0 && row < static_cast<int>(ImageList2.size())) ImageList2.erase(ImageList2.begin() + row);
  delete item;
}

void TGM2UserCatAddFm::Addcatalog1Click() {
  std::string name;
  DlgInputBox(kDialogTitle, "Input folder name", "New Folder", name);
  if (name.empty()) return;
  if (!IsFolderNameValid(name)) {
    DlgShowMessage(Caption(kBadFolderNameItem));
    return;
  }
  const std::string folder = ModuleFolder(FolderOfNode()) + name;
  if (!plat::CreateFolderChain(folder)) {
    DlgShowMessage(Caption(kFolderFailedItem) + folder);
    return;
  }
  const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
  // Without a selection the new folder goes under the root, matching the empty path that
  // FolderOfNode gives in that case.
  QTreeWidgetItem* node = selected.isEmpty() ? TreeView1->topLevelItem(0) : selected.front();
  FillFolderNode(node);
  // Expanding would otherwise signal TreeView1Expanding, which would read the folder and build the
  // children a second time.
  const QSignalBlocker quiet(TreeView1);
  node->setExpanded(true);
}

void TGM2UserCatAddFm::Removefolder1Click() {
  const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
  // The root has no parent and is refused, so the picture folder itself cannot be removed.
  if (selected.isEmpty() || !selected.front()->parent()) return;
  QTreeWidgetItem* node = selected.front();
  QTreeWidgetItem* parent = node->parent();
  if (DlgMessage(Caption(kRemoveFolderItem), kDialogTitle, 2, -1) == mrYes)
    DeleteFolderTree(ModuleFolder(FolderOfNode(node)));
  // Runs after a No and after a failed deletion too, so the tree shows what is really on disk.
  // From here on "node" is deleted and must not be used.
  FillFolderNode(parent);
  {
    const QSignalBlocker quiet(TreeView1);
    parent->setExpanded(true);
  }
  // The removed node was the selected one: its parent takes its place.
  TreeView1->setCurrentItem(parent);
  // If the parent is already selected, setCurrentItem signals no change, so the list is filled
  // directly.
  FillUserImageList();
}

// ---- the six dialogs ----

void AddSeriesDialog() {
  RunDialog(
      &TGM2UserCatAddFm::SeriesGroupBox, [](TGM2UserCatAddFm&) {},
      [](TGM2UserCatAddFm& fm) {
        const std::string name = FieldText(fm.SeriesName);
        // An empty name ends the dialog without adding a series, although OK was pressed.
        if (name.empty()) return;
        StonesLib->AddSeries({StonesLib->SeriesListMaxID() + 1, name, TypeIndex(fm.SeriesType)});
      });
}

void EditSeriesDialog(int32_t SeriesID) {
  // The position is looked up once and used again after OK, so the series list must not change
  // while the dialog is open.
  const int32_t pos = PositionOfLastSeries(SeriesID);
  if (pos < 0) return;
  RunDialog(
      &TGM2UserCatAddFm::SeriesGroupBox,
      [pos](TGM2UserCatAddFm& fm) {
        const TOneSeries s = StonesLib->GetSeries(pos);
        fm.SeriesName->setText(Q(s.Name));
        // A type outside the list shows as no selection; if the user leaves it so, OK stores 0.
        fm.SeriesType->setCurrentIndex(s.Type_ >= 0 && s.Type_ < fm.SeriesType->count() ? s.Type_ : -1);
      },
      [pos](TGM2UserCatAddFm& fm) {
        const std::string name = FieldText(fm.SeriesName);
        if (name.empty()) return;
        // Starting from the stored record keeps the ID, which the dialog does not show.
        TOneSeries s = StonesLib->GetSeries(pos);
        s.Name = name;
        s.Type_ = TypeIndex(fm.SeriesType);
        StonesLib->SetSeries(pos, s);
      });
}

void AddSizeDialog(int32_t SeriesID) {
  RunDialog(
      &TGM2UserCatAddFm::SizeGroupBox, [](TGM2UserCatAddFm&) {},
      [SeriesID](TGM2UserCatAddFm& fm) {
        const std::string name = FieldText(fm.SizeName);
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // diameters.
        if (name.empty() || !(fm.SizeD->Value() > 0)) return;
        TOneSize s;
        s.ID = StonesLib->SizesListMaxID() + 1;
        s.SeriesID = SeriesID;
        s.Name = name;
        s.D = fm.SizeD->Value();
        StonesLib->AddSize(s);
      });
}

void EditSizeDialog(int32_t SizeIndex) {
  RunDialog(
      &TGM2UserCatAddFm::SizeGroupBox,
      [SizeIndex](TGM2UserCatAddFm& fm) {
        // A position outside the list raises EListError here, before the form is shown, and
        // CurrentForm clears the pointer on the way out.
        const TOneSize s = StonesLib->GetSize(SizeIndex);
        fm.SizeName->setText(Q(s.Name));
        fm.SizeD->SetValue(s.D);
      },
      [SizeIndex](TGM2UserCatAddFm& fm) {
        const std::string name = FieldText(fm.SizeName);
        if (name.empty() || !(fm.SizeD->Value() > 0)) return;
        // The record is read again so that the ID, the series and the index fields survive the
        // edit.
        TOneSize s = StonesLib->GetSize(SizeIndex);
        s.Name = name;
        s.D = fm.SizeD->Value();
        StonesLib->SetSize(SizeIndex, s);
      });
}

void AddColorDialog(int32_t SeriesID) {
  RunDialog(
      &TGM2UserCatAddFm::ColorGroupBox,
      [](TGM2UserCatAddFm& fm) {
        // The lists must be filled first, because the picture is selected from them further down.
        fm.FillLibraryImageList();
        EditedColor = TOneColor{};
        fm.ColColorHex->setText(QStringLiteral("FFFFFF"));
        fm.ColorName->setText(QStringLiteral("New Color"));
        EditedColor.Color = kWhite;
        // Setting the text signals nothing when the field already holds it; the direct call makes
        // sure that the swatch is drawn.
        fm.ColColorHexChange();
        // Stays in force when the library list is empty; otherwise the selection that follows
        // replaces it. The position passed is -1 for no pictures, 0 for one and 1 for two or more.
        EditedColor.JPGName = "JpgImage_1";
        // The second picture, as designed; a library of one picture gives its only one.
        fm.SelectLibraryItem(std::min(1, fm.ListView1->count() - 1));
      },
      [SeriesID](TGM2UserCatAddFm& fm) {
        const std::string name = FieldText(fm.ColorName);
        if (name.empty()) return;
        // Colour and picture are in EditedColor by now; the remaining fields are set here, and the
        // ID is taken at this point so that a cancelled dialog uses none up.
        EditedColor.ID = StonesLib->ColorsListMaxID() + 1;
        EditedColor.SeriesID = SeriesID;
        EditedColor.Name = name;
        EditedColor.UseToGetColor = true;
        StonesLib->AddColor(EditedColor);
      });
}

void EditColorDialog(int32_t ColorIndex) {
  RunDialog(
      &TGM2UserCatAddFm::ColorGroupBox,
      [ColorIndex](TGM2UserCatAddFm& fm) {
        fm.FillLibraryImageList();
        EditedColor = StonesLib->GetColor(ColorIndex);
        // A separate copy, because the steps below write to EditedColor: the hex field sets its
        // Color, cut to 24 bits, and selecting a library picture sets its JPGName.
        const TOneColor color = EditedColor;
        fm.ColColorHex->setText(Q(ColorToHex(color.Color)));
        fm.ColorName->setText(Q(color.Name));
        fm.ColColorHexChange();
        fm.SelectLibraryPicture(color.JPGName);
        // A user picture has no item in the library list, so it is drawn directly. Nothing is
        // selected for it, and EditedColor keeps the stored name unless the user picks another.
        if (!IsLibraryPictureName(color.JPGName)) {
          plat::PeFile noLibrary;
          fm.ShowPicture(ColorPictureImage(color.JPGName, noLibrary));
        }
      },
      [ColorIndex](TGM2UserCatAddFm& fm) {
        const std::string name = FieldText(fm.ColorName);
        if (name.empty()) return;
        EditedColor.Name = name;
        // EditedColor began as the stored record, so the ID, the series and the other fields the
        // dialog does not show are written back unchanged.
        StonesLib->SetColor(ColorIndex, EditedColor);
      });
}

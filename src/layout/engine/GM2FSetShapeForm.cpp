/*
 * Turns the selected outline into the shape file of a catalogue series. ShowSetShapeWindow has the
 * selection collected, tests it and scales it in place in the global CollectedShapes before the
 * window opens. Button2Click later builds the file from that same global, so nothing may refill
 * the collection while the window is up. The outcome travels back through ShapeAssigned, which is
 * read once the window is gone.
 */
#include "GM2FSetShapeForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

#include "CollectorForm.h"
#include "DesignedControls.h"
#include "FileUtil.h"
#include "GM2LibVars.h"
#include "GM2ShapeOutline.h"
#include "GM2UserCatForm.h"
#include "MivoDialogs.h"
#include "ParametersLoader.h"
#include "Paths.h"
#include "TextUtil.h"

bool ShapeAssigned = false;
TGM2FSetShapeFm* SetShapeFm = nullptr;

namespace {

constexpr int kClientWidth = 293;
constexpr int kClientHeight = 300;
constexpr int kBoxMargin = 5;
constexpr int kBoxBottomSpace = 50;  // under the group boxes: the buttons
constexpr int kInner = 8;
constexpr int kTextTop = 18;
constexpr int kTextHeight = 64;
constexpr int kNameColumnWidth = 100;

constexpr int kCaptionSelectOneSeries = 15;
constexpr int kCaptionMainSeries = 16;

// The normalised longer side of the box, and the smallest side that is divided by.
constexpr double kNormalisedSide = 10.0;
constexpr double kSmallestSide = 0.0001;

// The series that cannot be changed: the first one of the catalogue.
constexpr int32_t kMainSeriesPosition = 0;

// Gives the catalogue position of a series ID, or -1 when no series has it. The caller must have
// made sure that StonesLib is not null.
int32_t SeriesPosition(int32_t id) {
  for (int32_t i = 0; i < StonesLib->SeriesCount(); ++i)
    if (StonesLib->GetSeries(i).ID == id) return i;
  return -1;
}

// Writes the outline of the collection for the series; false when it cannot be written.
bool WriteSeriesShape(const std::string& seriesName) {
  // A name that yields no path ends the attempt before any folder is created.
  const std::optional<std::string> path = UserShapeFilePath(seriesName);
  if (!path) return false;
  ForceFolderPath(UserShapeFolder);
  if (!plat::WriteFileAtomic(plat::MapPath(*path), CollectedShapeFileBytes())) return false;
  // A rewrite within the file system's clock tick could look unchanged to the kept outlines.
  ForgetUserOutlines();
  return true;
}

}  // namespace

// The count is tested first, so Shape[0] is read only when there is exactly one shape.
bool SetShapeSelectionUsable() { return CollectedShapes.count == 1 && CollectedShapes.Shape[0].SbpCount == 1; }

void NormaliseCollectedShape() {
  TBoundRect& box = CollectedShapes.BoundBox;
  const double w = box.Right - box.Left, h = box.Top - box.Bottom;
  // The longer side sets one factor for both axes, which keeps the proportions. A box 40 wide and
  // 20 high gives m = 40 and k = 4, and becomes 10 by 5.
  double m = h >= w ? h : w;
  // Keeps k above zero for a box without extent: the smallest k is 0.0001 / 10 = 0.00001.
  if (m < kSmallestSide) m = kSmallestSide;
  const double k = m / kNormalisedSide;
  TSbpData& sbp = CollectedShapes.Shape[0].Sbp[0];
  // Points and box are divided by the same k about the origin, without being moved, so the outline
  // keeps its place relative to the box. Only the ordered control points change; other node lists
  // of the subpath stay in the collected units.
  for (TBezierNodeData& p : sbp.BezierORDERED) {
    p.x /= k;
    p.y /= k;
  }
  box.Left /= k;
  box.Right /= k;
  box.Top /= k;
  box.Bottom /= k;
}

// Reads the first subpath without a check, so SetShapeSelectionUsable must have held and
// NormaliseCollectedShape must have run.
std::string CollectedShapeFileBytes() {
  return ShapeOutlineBytes(CollectedShapes.Shape[0].Sbp[0], CollectedShapes.BoundBox);
}

void ShowSetShapeWindow() {
  // Cleared at the start, so closing the window without "Set" cannot report the success of an
  // earlier run.
  ShapeAssigned = false;
  SetCollectorOptions(true, false, true, false, false);
  RunCollector(1);
  const bool usable = SetShapeSelectionUsable();
  if (usable) NormaliseCollectedShape();
  {
    // The inner block destroys the form before the message below appears, so the stay-on-top
    // window is gone and SetShapeFm is null again by then.
    TGM2FSetShapeFm fm;
    fm.ShowPage(usable);
    if (usable) fm.FillShapeSeriesList();
    fm.ShowModal();
  }
  if (ShapeAssigned) DlgShowMessage(kShapeAssignedText);
}

void FillShapeSeriesList() {
  if (SetShapeFm) SetShapeFm->FillShapeSeriesList();
}

// ---- the window ----

TGM2FSetShapeFm::TGM2FSetShapeFm() : TMivoForm(nullptr) {
  DeclareForm(this, "TGM2FSetShapeFm");
  setWindowTitle(QStringLiteral("Glimra: Set shape to series"));
  SetDesignedFont();
  SetFixedClientSize(kClientWidth, kClientHeight);
  SetStayOnTop();
  SetEscCloses(true);

  // Both group boxes get the same rectangle, as only one of them is shown at a time. FormActivate
  // lays them and their contents out again from the real window size.
  const QRect box(kBoxMargin, kBoxMargin, kClientWidth - 2 * kBoxMargin, kClientHeight - kBoxBottomSpace);
  GroupBox1 = Designed<QGroupBox>(this, "TGroupBox", "GroupBox1", box, QStringLiteral("Stage 1: Select correct shape"));
  Label1 = Designed<QLabel>(GroupBox1, "TLabel", "Label1", {},
                            QStringLiteral("To set object as shape for series you have to create it and select. Shape "
                                           "must have only one path and must be converted to curves (create "
                                           "outlines). "));
  Image1 = Designed<QLabel>(GroupBox1, "TImage", "Image1", {});
  GroupBox2 = Designed<QGroupBox>(this, "TGroupBox", "GroupBox2", box, QStringLiteral("Stage 1: Select series"));
  Label2 = Designed<QLabel>(GroupBox2, "TLabel", "Label2", {},
                            QStringLiteral("Select series, that you want to use with selected shape. Note: this series "
                                           "must have type = user. To set type of series you have to open catalog "
                                           "editor and assing new type there."));
  for (QLabel* label : {Label1, Label2}) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  FSeries = Designed<QTreeWidget>(GroupBox2, "TListView", "FSeries", {});
  FSeries->setColumnCount(2);
  FSeries->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
  FSeries->setColumnWidth(0, kNameColumnWidth);
  FSeries->setRootIsDecorated(false);
  FSeries->setSelectionMode(QAbstractItemView::SingleSelection);
  FSeries->setSelectionBehavior(QAbstractItemView::SelectRows);
  FSeries->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The grid lines of the designed report list.
  FSeries->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d8d8d8; "
                                        "border-bottom: 1px solid #d8d8d8; }"));
  // Both pages stay hidden until ShowPage chooses one.
  GroupBox1->hide();
  GroupBox2->hide();

  const int buttonTop = kClientHeight - 34;
  Button2 = Designed<QPushButton>(this, "TButton", "Button2", {kClientWidth - 166, buttonTop, 75, 25},
                                  QStringLiteral("Set"));
  Button1 = Designed<QPushButton>(this, "TButton", "Button1", {kClientWidth - 86, buttonTop, 75, 25},
                                  QStringLiteral("Close"));
  connect(Button2, &QPushButton::clicked, this, &TGM2FSetShapeFm::Button2Click);
  connect(Button1, &QPushButton::clicked, this, [this] { Close(); });
  FormCreate();
  CentreOnScreen();
  SetShapeFm = this;
}

TGM2FSetShapeFm::~TGM2FSetShapeFm() {
  // Cleared only when it still points here, so a newer window's pointer would survive the end of
  // an older one.
  if (SetShapeFm == this) SetShapeFm = nullptr;
}

// Adds one pixel to the current height; FormActivate picks that up because it measures the window
// instead of using kClientHeight.
void TGM2FSetShapeFm::FormCreate() {
  SetToolWindow();
  SetClientHeight(height() + 1);
}

void TGM2FSetShapeFm::showEvent(QShowEvent* event) {
  // The base class handles the event first; the layout then runs at every show, not just the
  // first.
  TMivoForm::showEvent(event);
  FormActivate();
}

void TGM2FSetShapeFm::FormActivate() {
  const QRect box(kBoxMargin, kBoxMargin, width() - 2 * kBoxMargin, height() - kBoxBottomSpace);
  for (QGroupBox* g : {GroupBox1, GroupBox2}) g->setGeometry(box);
  const int innerWidth = box.width() - 2 * kInner;
  const QRect text(kInner, kTextTop, innerWidth, kTextHeight);
  // The rest of the box under the text, with a gap of 4 above and kInner below. With a client
  // height of 301 the box is 251 high, so this starts at 86 and is 251 - 18 - 64 - 4 - 8 = 157
  // high.
  const QRect below(kInner, kTextTop + kTextHeight + 4, innerWidth, box.height() - kTextTop - kTextHeight - 4 - kInner);
  Label1->setGeometry(text);
  Label2->setGeometry(text);
  Image1->setGeometry(below);
  // The picture is drawn again only when the space for it has another size, so repeated show
  // events cost little.
  if (Image1->pixmap().size() != below.size()) Image1->setPixmap(SetShapeExplanation(below.size()));
  FSeries->setGeometry(below);
}

void TGM2FSetShapeFm::ShowPage(bool Usable) {
  GroupBox2->setVisible(Usable);
  GroupBox1->setVisible(!Usable);
  Button2->setVisible(Usable);
}

void TGM2FSetShapeFm::FillShapeSeriesList() {
  // Emptied first, so a repeated call replaces the rows instead of doubling them; a selection made
  // before is lost.
  FSeries->clear();
  if (!StonesLib) return;
  for (int32_t i = 0; i < StonesLib->SeriesCount(); ++i) {
    const TOneSeries s = StonesLib->GetSeries(i);
    auto* row = new QTreeWidgetItem(FSeries);
    row->setText(0, QString::fromStdString(s.Name));
    row->setText(1, QString::fromStdString(SeriesTypeWord(s.Type_)));
    row->setText(2, QString::number(s.ID));  // a sub-item without a column
  }
}

void TGM2FSetShapeFm::Button2Click() {
  ShapeAssigned = false;
  const QList<QTreeWidgetItem*> rows = FSeries->selectedItems();
  // The ID comes from the undisplayed third text of the row. No selected row or an unreadable
  // number becomes -1, which must not be the ID of a real series, so that the search below fails.
  const int32_t id = rows.size() == 1 ? plat::ParseInt32(rows[0]->text(2).toStdString()).value_or(-1) : -1;
  // The series is looked up by ID and not by row number, so the choice stays right if the
  // catalogue order has changed since the list was filled.
  const int32_t position = StonesLib ? SeriesPosition(id) : -1;
  if (position < 0) {
    DlgShowCaption(kCaptionSelectOneSeries);
    // A wrong choice returns with the window still open for another try, whereas an attempted
    // write closes it whether it worked or not.
    return;
  }
  if (position == kMainSeriesPosition) {
    DlgShowCaption(kCaptionMainSeries);
    return;
  }
  bool written = false;
  // An exception counts as a failed write and gets the same message. It must not leave this
  // function, which Qt calls as a slot.
  try {
    written = WriteSeriesShape(StonesLib->GetSeries(position).Name);
  } catch (...) {
  }
  if (written)
    ShapeAssigned = true;
  else
    DlgShowMessage(kCannotAssignShapeText);
  Close();
}

// ---- the explanatory picture ----

QPixmap SetShapeExplanation(QSize Size) {
  QPixmap pm(Size);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = Size.width(), h = Size.height();
  // The picture is split into two halves, each with a centred square of 80 percent of the space.
  // For 267 by 157 that is min(133.5, 157) * 0.8 = 106.8.
  const double cell = std::min(w / 2, h) * 0.8;
  auto frame = [&](double cx) { return QRectF(cx - cell / 2, (h - cell) / 2, cell, cell); };

  // Left: one closed outline, a curve of one path.
  const QRectF good = frame(w / 4);
  QPainterPath drop;
  drop.moveTo(good.center().x(), good.top() + cell * 0.1);
  // The two curves mirror each other about the vertical axis and return to the starting point,
  // which closes the outline. Their handles are level at the bottom, so the drop is round there
  // and pointed at the top.
  drop.cubicTo(good.right(), good.top() + cell * 0.55, good.center().x() + cell * 0.25, good.bottom() - cell * 0.1,
               good.center().x(), good.bottom() - cell * 0.1);
  drop.cubicTo(good.center().x() - cell * 0.25, good.bottom() - cell * 0.1, good.left(), good.top() + cell * 0.55,
               good.center().x(), good.top() + cell * 0.1);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(200, 220, 255));
  p.drawPath(drop);
  const double cx = good.center().x();
  // Small squares mark the two nodes where the curves meet, like the anchor points of a selected
  // path.
  for (QPointF a : {QPointF(cx, good.top() + cell * 0.1), QPointF(cx, good.bottom() - cell * 0.1)})
    p.fillRect(QRectF(a.x() - 2.5, a.y() - 2.5, 5, 5), QColor(0, 90, 220));
  p.setPen(QPen(QColor(0, 150, 0), 3));
  // The tick reaches a tenth of a cell past the frame. It stays in the left half, because the
  // margin there is at least an eighth of a cell.
  p.drawPolyline(QPolygonF({QPointF(good.right() - cell * 0.2, good.bottom() - cell * 0.15),
                            QPointF(good.right() - cell * 0.1, good.bottom() - cell * 0.05),
                            QPointF(good.right() + cell * 0.1, good.bottom() - cell * 0.3)}));

  // Right: a shape with a hole (two paths) and two objects, crossed out.
  const QRectF bad = frame(3 * w / 4);
  QPainterPath ring;
  ring.setFillRule(Qt::OddEvenFill);
  // The ellipses share a centre, so the odd-even rule leaves the inner one unfilled as the hole.
  ring.addEllipse(bad.adjusted(cell * 0.05, cell * 0.05, -cell * 0.35, -cell * 0.35));
  ring.addEllipse(bad.adjusted(cell * 0.17, cell * 0.17, -cell * 0.47, -cell * 0.47));
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(255, 220, 200));
  p.drawPath(ring);
  p.drawRect(bad.adjusted(cell * 0.55, cell * 0.45, -cell * 0.05, -cell * 0.2));
  p.drawEllipse(bad.adjusted(cell * 0.15, cell * 0.65, -cell * 0.6, -cell * 0.1));
  // The cross is drawn last so that it lies over the shapes.
  p.setPen(QPen(QColor(210, 0, 0), 3));
  p.drawLine(bad.topLeft(), bad.bottomRight());
  p.drawLine(bad.topRight(), bad.bottomLeft());
  return pm;
}

/*
 * Shows the stones collected in PreviewList in a window of their own, where the user can tick
 * entries, zoom, drag and finally create the stones or drop the list. ShowPreviewWindow fills the
 * rows and asks for a fitted redraw, which sets the extent, scale and pan; later redraws without a
 * fit reuse them. Mouse and wheel handlers only change these shared values and then call Redraw,
 * which paints into an off-screen canvas that the widget copies to the screen. The view state is
 * global rather than part of the window, and the rows match PreviewList.List by position, so a
 * change to that list must be followed by FillPreviewList.
 */
#include "GM2PreviewForm.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ColorPictures.h"
#include "DesignedControls.h"
#include "GM2FEditForm.h"
#include "GM2Vars.h"
#include "PixelMath.h"

bool PreviewWindowOpen = false;
// True while ShowPreviewWindow runs; the tick handler and both buttons then return at once.
bool PreviewBusy = false;
double PreviewScale = 1;
// The pan is in drawing units, not pixels, so it keeps its meaning when the scale changes.
// Positive values move the picture right and up.
double PreviewPanX = 0, PreviewPanY = 0;
// Apart from the start-up reset, only a fitted redraw changes the extent. Ticking a row or zooming
// therefore leaves the picture anchored where it was.
TPreviewBounds PreviewBounds;
bool PreviewDragging = false;
bool PreviewOutlineOnly = false;
bool PreviewHover = false;
// Flips with each vertical wheel event, so that only every second one zooms.
bool PreviewWheelSkip = false;
QPoint PreviewPressPoint, PreviewLastPoint;
// Press point minus current point, in pixels: dragging to the right makes PreviewDX negative.
int PreviewDX = 0, PreviewDY = 0;
bool PreviewMoved = false;

QPointer<TGM2PreviewFm> PreviewFm;

namespace {

constexpr int kClientWidth = 829;
constexpr int kClientHeight = 417;
constexpr int kPanel2Width = 250;
constexpr int kPanel1Border = 3;  // border 2 and the lowered bevel
constexpr int kHintsWidth = 200;
constexpr int kHintsHeight = 34;

const QColor kOutlineColor(192, 192, 192);
const QColor kExtentColor(208, 208, 208);
const QColor kHintsColor(255, 208, 208);

double LimitScale(double s) {
  // NaN must be caught first: its comparisons are all false, so clamp would hand it back
  // unchanged.
  if (std::isnan(s)) return kPreviewMinScale;
  return std::clamp(s, kPreviewMinScale, kPreviewMaxScale);
}

// Takes in entries that are not ticked and stones that are not enabled, so the fitted view does
// not depend on the ticks. The radius counts too: a stone at x = 10 with R = 2 spans 8 to 12.
void FitBounds() {
  // The limits start inverted so that the first stone replaces them. Without a stone Valid stays
  // false and DrawPreview must not use them.
  TPreviewBounds b{2147483647.0, -2147483647.0, 2147483647.0, -2147483647.0, false};
  for (const TOnePreviewList& entry : PreviewList.List)
    for (const TAllStonesToDraw& group : entry.Stones.StonesItem)
      for (const TOneStoneToDraw& s : group.Stone) {
        b.MinX = std::min(b.MinX, s.x - s.R);
        b.MaxX = std::max(b.MaxX, s.x + s.R);
        b.MinY = std::min(b.MinY, s.y - s.R);
        b.MaxY = std::max(b.MaxY, s.y + s.R);
        b.Valid = true;
      }
  PreviewBounds = b;
}

// Pixels per millimetre that fit the extent into the area less the margins. An axis without extent
// sets no limit, so a single point or a row of stones gets the largest scale the other axis allows.
double FitScale(int W, int H) {
  const double ex = PreviewBounds.MaxX - PreviewBounds.MinX;
  const double ey = PreviewBounds.MaxY - PreviewBounds.MinY;
  const double inf = std::numeric_limits<double>::infinity();
  // With 500 pixels left between the margins and an extent of 100 the axis allows a scale of 5;
  // the smaller of the two axes decides.
  const double sx = ex > 0 ? (W - 2 * kPreviewMargin) / ex : inf;
  const double sy = ey > 0 ? (H - 2 * kPreviewMargin) / ey : inf;
  const double s = std::min(sx, sy);
  return LimitScale(std::isinf(s) ? kPreviewMaxScale : s);
}

void DrawHints(QPainter& p) {
  // The box keeps its designed size; the text takes the largest font up to 8 points that fits it.
  QFont font(QStringLiteral("Tahoma"));
  // Only the first hint is measured. If it does not fit even at 7 pixels, the loop ends with that
  // size.
  for (int pixels = 11; pixels >= 7; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).horizontalAdvance(QString::fromLatin1(kPreviewHint1)) <= kHintsWidth - 8) break;
  }
  p.setFont(font);
  p.setPen(Qt::black);
  p.setBrush(kHintsColor);
  p.drawRect(EdgeRect(0, 0, kHintsWidth, kHintsHeight));
  p.drawText(QRect(5, 3, kHintsWidth - 6, 14), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(kPreviewHint1));
  p.drawText(QRect(5, 17, kHintsWidth - 6, 14), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(kPreviewHint2));
}

QPixmap ButtonPicture(bool create) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (create) {
    p.setPen(QPen(Qt::black, 1));
    const QColor colours[3] = {QColor(40, 90, 200), QColor(200, 40, 60), QColor(240, 190, 40)};
    for (int i = 0; i < 3; ++i) {
      p.setBrush(colours[i]);
      p.drawEllipse(QRectF(2 + i * 7, 9 - (i % 2) * 5, 8, 8));
    }
    p.setBrush(QColor(40, 160, 60));
    p.drawPolygon(QPolygonF({QPointF(10, 14), QPointF(18, 14), QPointF(18, 11), QPointF(23, 17.5), QPointF(18, 24),
                             QPointF(18, 21), QPointF(10, 21)}));
  } else {
    p.setPen(QPen(QColor(180, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(19, 19));
    p.drawLine(QPointF(19, 5), QPointF(5, 19));
  }
  return pm;
}

// Clears the flag on whichever way the function is left, including an early return or an
// exception. It does not count, so scopes must not be nested: the inner one would clear the flag
// for the outer.
class BusyScope {
 public:
  BusyScope() { PreviewBusy = true; }
  ~BusyScope() { PreviewBusy = false; }
};

}  // namespace

// With Fit the extent, scale and pan are computed anew; without it the last ones are used, so a
// fitted call has to come first. An empty list or one without stones leaves a white canvas and the
// stored view untouched, apart from the extent that a fit has just marked invalid.
void DrawPreview(QImage& Canvas, bool Fit) {
  if (Canvas.isNull()) return;
  QPainter p(&Canvas);
  const QRect area = Canvas.rect();
  const int W = area.width();
  const int H = area.height();
  const int Wl = area.right();  // the last pixel column
  const int Hl = area.bottom();
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.fillRect(area, Qt::white);
  if (PreviewList.Count == 0) return;

  if (Fit) FitBounds();
  if (!PreviewBounds.Valid) return;
  const TPreviewBounds& b = PreviewBounds;
  if (Fit) {
    PreviewScale = FitScale(W, H);
    PreviewPanX = PreviewPanY = 0;
  }

  const double scale = PreviewScale;
  double PX = PreviewPanX, PY = PreviewPanY;
  if (PreviewDragging) {
    // The drag is not yet part of the stored pan, so it is added here for this drawing only.
    // Image1MouseUp adds it for good with the same formula.
    const double s = LimitScale(PreviewScale);
    PX = PreviewPanX - PreviewDX / s;
    PY = PreviewPanY + PreviewDY / s;
  }
  // The offsets and the mapping work in whole numbers held as doubles: only the final pixel is
  // clamped, so a far stone stays far instead of landing at the clamp.
  const double offX = std::trunc(((W - 2 * kPreviewMargin) - (b.MaxX - b.MinX) * scale) / 2.0);
  const double offY = std::trunc(((H - 2 * kPreviewMargin) - (b.MaxY - b.MinY) * scale) / 2.0);
  auto mapX = [&](double x) { return ToPixel(offX + kPreviewMargin + std::trunc((PX + x - b.MinX) * scale)); };
  // Drawing coordinates grow upwards and pixels downwards, hence the subtraction from H. For the
  // same reason the top edge of the extent box below comes from MaxY.
  auto mapY = [&](double y) { return ToPixel(H - std::trunc((PY + y - b.MinY) * scale + kPreviewMargin + offY)); };

  if (PreviewOutlineOnly) {
    p.setBrush(kExtentColor);
    p.drawRect(EdgeRect(mapX(b.MinX), mapY(b.MaxY), mapX(b.MaxX), mapY(b.MinY)));
  } else {
    for (const TOnePreviewList& entry : PreviewList.List) {
      if (!entry.Enabled) continue;
      for (const TAllStonesToDraw& group : entry.Stones.StonesItem) {
        p.setPen(kOutlineColor);
        // Nodes are joined by straight lines. A path with fewer than two nodes draws nothing.
        for (const TSbpData& sbp : group.Path.Sbp)
          for (size_t i = 1; i < sbp.Node.size(); ++i)
            p.drawLine(mapX(sbp.Node[i - 1].X), mapY(sbp.Node[i - 1].Y), mapX(sbp.Node[i].X), mapY(sbp.Node[i].Y));
        p.setPen(Qt::black);
        for (const TOneStoneToDraw& s : group.Stone) {
          if (!s.Enable) continue;
          const int X = mapX(s.x);
          const int Y = mapY(s.y);
          // A small stone is widened to kMinStonePixels so that it remains visible when zoomed far
          // out.
          const int d = std::max(ToPixel(s.R * scale * 2.0), kMinStonePixels);
          // Skips stones outside the canvas. The test allows a whole diameter instead of half, so
          // a stone at the edge is not dropped too early: with d = 10 one at X = -9 is still
          // drawn.
          if (!(-d < X && X < Wl + d && -d < Y && Y < Hl + d)) continue;
          p.setBrush(ColorRefColor(s.Color));
          p.drawEllipse(EdgeRect(X - d / 2, Y - d / 2, X + d / 2, Y + d / 2));
        }
      }
    }
  }
  // The hints belong to the fitted view only; the first zoom, drag or tick redraws without them.
  if (Fit) DrawHints(p);
}

// ---- the picture ----

TPreviewImage::TPreviewImage(QWidget* parent) : QWidget(parent) {
  // Moves must arrive with no button held too, because the wheel zooms around PreviewLastPoint.
  setMouseTracking(true);
  // Qt then does not erase the background, so the canvas has to cover the whole widget; FitCanvas
  // sees to that.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPreviewImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Canvas);
}

void TPreviewImage::resizeEvent(QResizeEvent*) { FitCanvas(); }

// Keeps the picture when the size is unchanged. After a real size change the canvas is white until
// the next Redraw.
void TPreviewImage::FitCanvas() {
  if (Canvas.size() == size()) return;
  QImage canvas(size(), QImage::Format_RGB32);
  canvas.fill(Qt::white);
  Canvas = canvas;
}

// The signals carry only the position, so any mouse button starts a drag.
void TPreviewImage::mousePressEvent(QMouseEvent* event) { emit MouseDown(event->position().toPoint()); }
void TPreviewImage::mouseMoveEvent(QMouseEvent* event) { emit MouseMove(event->position().toPoint()); }
void TPreviewImage::mouseReleaseEvent(QMouseEvent* event) { emit MouseUp(event->position().toPoint()); }
void TPreviewImage::enterEvent(QEnterEvent*) { emit HoverChanged(true); }
void TPreviewImage::leaveEvent(QEvent*) { emit HoverChanged(false); }

// ---- the window ----

TGM2PreviewFm::TGM2PreviewFm() : TMivoForm(nullptr) {
  DeclareForm(this, "TGM2PreviewFm");
  setWindowTitle(QStringLiteral("Glimra"));
  SetDesignedFont();
  SetFixedClientSize(kClientWidth, kClientHeight);
  SetStayOnTop();
  SetEscCloses(true);

  const int panel1Width = kClientWidth - kPanel2Width;
  Panel1 = Designed<QFrame>(this, "TPanel", "Panel1", {0, 0, panel1Width, kClientHeight});
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(kPanel1Border);
  Image1 = Designed<TPreviewImage>(Panel1, "TImage", "Image1",
                                   {kPanel1Border, kPanel1Border, panel1Width - 2 * kPanel1Border,
                                    kClientHeight - 2 * kPanel1Border});

  Panel2 = Designed<QFrame>(this, "TPanel", "Panel2", {panel1Width, 0, kPanel2Width, kClientHeight});
  Button0 = Designed<QToolButton>(Panel2, "TSpeedButton", "Button0", {6, 6, 238, 34},
                                  QStringLiteral("Clear list and close window"));
  Button1 = Designed<QToolButton>(Panel2, "TSpeedButton", "Button1", {6, 44, 238, 34},
                                  QStringLiteral("Create stones and close window"));
  for (auto [button, create] : {std::pair{Button0, false}, std::pair{Button1, true}}) {
    button->setIcon(ButtonPicture(create));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
  }
  PList = Designed<QTreeWidget>(Panel2, "TListView", "PList", {6, 84, 238, kClientHeight - 90});
  PList->setColumnCount(2);
  PList->setHeaderLabels({QStringLiteral("Method"), QStringLiteral("GMc")});
  PList->setColumnWidth(0, 180);
  PList->setColumnWidth(1, 35);
  PList->setRootIsDecorated(false);
  PList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  PList->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Selected rows keep their active colours when the window loses the focus.
  QPalette keep = PList->palette();
  keep.setColor(QPalette::Inactive, QPalette::Highlight, keep.color(QPalette::Active, QPalette::Highlight));
  keep.setColor(QPalette::Inactive, QPalette::HighlightedText, keep.color(QPalette::Active, QPalette::HighlightedText));
  PList->setPalette(keep);

  connect(PList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { PListChange(item); });
  connect(Button0, &QToolButton::clicked, this, &TGM2PreviewFm::Button0Click);
  connect(Button1, &QToolButton::clicked, this, &TGM2PreviewFm::Button1Click);
  connect(Image1, &TPreviewImage::MouseDown, this, &TGM2PreviewFm::Image1MouseDown);
  connect(Image1, &TPreviewImage::MouseMove, this, &TGM2PreviewFm::Image1MouseMove);
  connect(Image1, &TPreviewImage::MouseUp, this, [this](QPoint) { Image1MouseUp(); });
  connect(Image1, &TPreviewImage::HoverChanged, this, [](bool inside) { PreviewHover = inside; });
  FormCreate();
  CentreOnScreen();
}

void TGM2PreviewFm::FormCreate() {
  SetToolWindow();
  // The panels, picture and list were placed for the old height and must follow: at 418 the
  // picture becomes 412 high and the list 328.
  SetClientHeight(height() + 1);
  for (QFrame* panel : {Panel1, Panel2}) panel->resize(panel->width(), height());
  Image1->resize(Image1->width(), height() - 2 * kPanel1Border);
  PList->resize(PList->width(), height() - PList->y() - 6);
}

void TGM2PreviewFm::FillPreviewList() {
  // Without the blocker, setting texts and ticks would emit itemChanged, and PListChange would
  // write back and redraw while the rows are still being built.
  QSignalBlocker quiet(PList);
  PList->clear();
  for (const TOnePreviewList& entry : PreviewList.List) {
    auto* row = new QTreeWidgetItem(PList);
    row->setText(0, QString::fromStdString(entry.Caption));
    row->setText(1, QString::number(EnabledStoneCount(entry.Stones)));
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, entry.Enabled ? Qt::Checked : Qt::Unchecked);
  }
}

void TGM2PreviewFm::Redraw(bool Fit) {
  // The canvas must have the widget's size before DrawPreview reads it for the scale and offsets.
  // The update afterwards only schedules the copy to the screen.
  Image1->FitCanvas();
  DrawPreview(Image1->Canvas, Fit);
  Image1->update();
}

void TGM2PreviewFm::PListChange(QTreeWidgetItem* item) {
  if (PreviewBusy || !item) return;
  const int row = PList->indexOfTopLevelItem(item);
  if (row < 0 || row >= PreviewList.Count) return;
  PreviewList.List[static_cast<size_t>(row)].Enabled = item->checkState(0) == Qt::Checked;
  // No fit, so ticking a row does not throw away the user's zoom and pan.
  Redraw(false);
}

void TGM2PreviewFm::Button0Click() {
  if (PreviewBusy) return;
  ClearPreviewList();
  FillPreviewList();
  Redraw(true);
  Close();
}

void TGM2PreviewFm::Button1Click() {
  if (PreviewBusy) return;
  // Counted before the run, to tell a failure from having nothing to create. With no entry ticked
  // it stays 0, and the window closes as after a success.
  int expected = 0;
  for (const TOnePreviewList& entry : PreviewList.List)
    if (entry.Enabled) expected += EnabledStoneCount(entry.Stones);
  const int created = RunCreateCheckedPreviewStones();
  // Nothing made of stones that were there to make (no document, the host refused): the list and
  // the window stay as they are, so the user can try again.
  if (created == 0 && expected > 0) return;
  // The created entries leave the list: creating again would duplicate them, and their extent would
  // keep steering the zoom of later results.
  RemoveEnabledPreviewEntries();
  FillPreviewList();
  Close();
}

void TGM2PreviewFm::Image1MouseDown(QPoint at) {
  PreviewMoved = false;
  PreviewPressPoint = at;
  PreviewDX = PreviewDY = 0;
  // Nothing is redrawn yet, so a plain click does not flash the extent box.
  PreviewOutlineOnly = true;
  PreviewDragging = true;
}

void TGM2PreviewFm::Image1MouseMove(QPoint at) {
  PreviewLastPoint = at;
  if (!PreviewDragging) return;
  PreviewMoved = true;
  PreviewDX = PreviewPressPoint.x() - at.x();
  PreviewDY = PreviewPressPoint.y() - at.y();
  if (PreviewDX != 0 && PreviewDY != 0) Redraw(false);
}

void TGM2PreviewFm::Image1MouseUp() {
  // A release whose press went elsewhere (another window, before this one opened) moves nothing.
  if (!PreviewDragging) return;
  // Both flags must be cleared before the redraw; otherwise the stones would stay hidden behind
  // the box and the drag would be counted twice.
  PreviewDragging = false;
  PreviewOutlineOnly = false;
  const double s = LimitScale(PreviewScale);
  // At scale 2 a drag of 10 pixels to the right has PreviewDX = -10 and raises PreviewPanX by 5.
  PreviewPanX -= PreviewDX / s;
  PreviewPanY += PreviewDY / s;
  if (PreviewMoved) Redraw(false);
}

void TGM2PreviewFm::FormMouseWheel(bool up) {
  try {
    // Flipped before the hover test, so events outside the picture count in the alternation as
    // well.
    PreviewWheelSkip = !PreviewWheelSkip;
    if (PreviewWheelSkip || !PreviewHover) return;
    PreviewScale = up ? std::min(PreviewScale * kPreviewZoomStep, kPreviewMaxScale)
                      : std::max(PreviewScale / kPreviewZoomStep, kPreviewMinScale);
    const double dx = PreviewLastPoint.x() - Image1->width() / 2;
    const double dy = PreviewLastPoint.y() - Image1->height() / 2;
    const double s = LimitScale(PreviewScale);
    // The divisors 2 and 3 hold the point under the pointer still for a zoom step of 1.5. Going
    // from scale 2 to 3 with the pointer 60 pixels right of the centre, that point is 30 units
    // away and must be 20 units away afterwards: 60 / 3 / 2 = 10 is taken off the pan.
    if (up) {
      PreviewPanX -= dx / s / 2.0;
      PreviewPanY += dy / s / 2.0;
    } else {
      PreviewPanX += dx / s / 3.0;
      PreviewPanY -= dy / s / 3.0;
    }
    Redraw(false);
  } catch (...) {
  }
}

void TGM2PreviewFm::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // A purely horizontal wheel movement has no zoom direction and goes to the base class.
  if (delta == 0) return TMivoForm::wheelEvent(event);
  FormMouseWheel(delta > 0);
  event->accept();
}

void TGM2PreviewFm::done(int result) {
  // Makes the next ShowPreviewWindow build a new window instead of refilling this closed one.
  PreviewWindowOpen = false;
  TMivoForm::done(result);
}

void ShowPreviewWindow() {
  BusyScope busy;
  if (PreviewWindowOpen && PreviewFm) {
    PreviewFm->FillPreviewList();
    PreviewFm->Redraw(true);
    return;
  }
  // A closed window may still exist. Deleting a null pointer does nothing, so the first opening
  // needs no test.
  delete PreviewFm.data();
  PreviewWindowOpen = true;
  PreviewFm = new TGM2PreviewFm;
  PreviewFm->FillPreviewList();
  // Drawn before show, so the first paint already has the picture.
  PreviewFm->Redraw(true);
  PreviewFm->show();
}

void InitGM2PreviewForm() {
  PreviewWindowOpen = false;
  PreviewBusy = false;
  PreviewScale = 1;
  PreviewPanX = PreviewPanY = 0;
  PreviewBounds = {};
  PreviewDragging = PreviewOutlineOnly = PreviewHover = PreviewWheelSkip = PreviewMoved = false;
  PreviewPressPoint = PreviewLastPoint = {};
  PreviewDX = PreviewDY = 0;
}

void DoneGM2PreviewForm() {
  // Qt widgets must not outlive the application object, so the window is deleted only while there
  // is one.
  if (QCoreApplication::instance()) delete PreviewFm.data();
  PreviewWindowOpen = false;
}

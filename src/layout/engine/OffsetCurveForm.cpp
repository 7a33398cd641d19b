/*
 * Runs an offset directly, or opens a window for trying distances on a private copy of a shape. In
 * the window the slider writes into the number field, and the field, the buttons and a finished
 * drag all end in one redraw, which recomputes the outline from the source. Scale and origin are
 * the view state those redraws share; they are fitted once, at construction, so zoom and pan
 * survive a change of distance.
 */
#include "OffsetCurveForm.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <cmath>

#include "DesignedControls.h"
#include "MivoNumericEdit.h"
#include "OffsetCurveMaker.h"

namespace {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;
constexpr int kPanelHeight = 41;
// Pixels kept free around the drawing on each side.
constexpr int kMargin = 80;
constexpr double kZoomStep = 1.5;
const QColor kSourceColor(0, 128, 0);

}  // namespace

// In the Debug branch Offset goes unused: the window starts from the distance in its own field.
void MakeOffsetCurve(TOneShapeData& Shape, bool Debug, TOneShapeData& Result, double Offset) {
  if (!Debug) {
    OffsetShape(Shape, Result, Offset);
    return;
  }
  TOffsetCurveFm form(Shape);
  form.ShowModal();
}

TOffsetCurveFm::TOffsetCurveFm(const TOneShapeData& Source) : source_(Source) {
  DeclareForm(this, "TOffsetCurveFm");
  setObjectName("OffsetCurveFm");
  setWindowTitle("Mivo");
  // Creation: the tool-window style, one pixel more client height, Esc closes.
  SetToolWindow();
  resize(kClientWidth, kClientHeight + 1);
  SetEscCloses(true);

  Panel1 = Designed<QFrame>(this, "TPanel", "Panel1", {0, 0, width(), kPanelHeight});
  Panel1->setAutoFillBackground(true);
  TrackBar1 = Designed<QSlider>(Panel1, "TTrackBar", "TrackBar1", {8, 8, 300, 25});
  TrackBar1->setOrientation(Qt::Horizontal);
  TrackBar1->setRange(-100, 100);
  TrackBar1->setValue(10);
  // 4 mm: designed as "4,00" under a comma locale.
  Offset = Designed<TMivoNumericEdit>(Panel1, "TMivoNumericEdit", "Offset", {320, 10, 120, 20});
  Offset->ApplyDesign({.ValueType = vtFloat, .ConvertTo = ctMM, .Value = 4.0});
  Button2 = Designed<QPushButton>(Panel1, "TButton", "Button2", {452, 8, 25, 25}, "+");
  Button3 = Designed<QPushButton>(Panel1, "TButton", "Button3", {482, 8, 25, 25}, "-");
  Button1 = Designed<QPushButton>(Panel1, "TButton", "Button1", {512, 8, 25, 25}, "<>");
  Image1 = Designed<QLabel>(this, "TImage", "Image1", {0, kPanelHeight, width(), height() - kPanelHeight});
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->installEventFilter(this);

  // Connected after the start values are set, so setting the slider to 10 does not overwrite the
  // field's 4 mm or start a redraw before FitToImage has run.
  connect(TrackBar1, &QSlider::valueChanged, this, &TOffsetCurveFm::TrackBar1Change);
  connect(Offset, &TMivoNumericEdit::OnChange, this, &TOffsetCurveFm::Button1Click);
  connect(Button1, &QPushButton::clicked, this, &TOffsetCurveFm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TOffsetCurveFm::ZoomIn);
  connect(Button3, &QPushButton::clicked, this, &TOffsetCurveFm::ZoomOut);

  CentreOnScreen();
  // FitToImage needs Image1's geometry, and the first redraw needs the scale and origin it
  // computes.
  FitToImage();
  Button1Click();
}

double TOffsetCurveFm::OffsetValue() const { return Offset->Value(); }

void TOffsetCurveFm::FitToImage() {
  box_ = TBoundRect::Empty();
  for (int32_t s = 0; s < source_.SbpCount; ++s)
    for (int32_t i = 0; i < source_.Sbp[s].NodeCount; ++i) box_.Grow(source_.Sbp[s].Node[i].X, source_.Sbp[s].Node[i].Y);
  // A source without nodes gets a zero box, so the sizes below are 0 and the scale stays 1.
  if (box_.IsEmpty()) box_ = TBoundRect{0, 0, 0, 0};
  const double w = Image1->width() - 2 * kMargin, h = Image1->height() - 2 * kMargin;
  const double bw = box_.Right - box_.Left, bh = box_.Top - box_.Bottom;
  scale_ = 1;
  // The smaller ratio lets both sides fit. At the starting size Image1 is 800 x 560, leaving 640 x
  // 400 inside the margins: a 100 x 100 shape gets min(6.4, 4) = 4 and originX_ (640 - 400) / 2 =
  // 120. A flat shape uses its one non-zero side, avoiding a division by zero.
  if (bw > 0 && bh > 0) scale_ = std::min(w / bw, h / bh);
  else if (bw > 0) scale_ = w / bw;
  else if (bh > 0) scale_ = h / bh;
  originX_ = (w - bw * scale_) / 2;
  originY_ = (h - bh * scale_) / 2;
}

// Shape y runs up and picture y down, hence the subtraction from the height; picture_ must already
// have its size. In the 100 x 100 example the lower left corner lands at (80 + 120, 560 - 80) =
// (200, 480).
QPoint TOffsetCurveFm::ToPixel(double x, double y) const {
  const double px = kMargin + originX_ + std::round((x - box_.Left) * scale_);
  const double py = kMargin + originY_ + std::round((y - box_.Bottom) * scale_);
  return QPoint(static_cast<int>(std::lround(px)), picture_.height() - static_cast<int>(std::lround(py)));
}

void TOffsetCurveFm::DrawShape(QPainter& painter, const TOneShapeData& shape) const {
  for (int32_t s = 0; s < shape.SbpCount; ++s) {
    const TSbpData& sbp = shape.Sbp[s];
    // No closing segment is added: a closed subpath closes because its last node repeats the
    // first, and one with fewer than two nodes draws nothing.
    for (int32_t i = 0; i + 1 < sbp.NodeCount; ++i)
      painter.drawLine(ToPixel(sbp.Node[i].X, sbp.Node[i].Y), ToPixel(sbp.Node[i + 1].X, sbp.Node[i + 1].Y));
  }
}

void TOffsetCurveFm::Button1Click() {
  picture_ = QImage(Image1->size(), QImage::Format_RGB32);
  picture_.fill(Qt::white);
  QPainter painter(&picture_);
  painter.setPen(kSourceColor);
  DrawShape(painter, source_);

  QElapsedTimer timer;
  timer.start();
  // The timer spans this call alone, so the time shown excludes drawing.
  OffsetShape(source_, result_, OffsetValue());
  const qint64 ms = timer.elapsed();

  painter.setPen(Qt::black);
  painter.drawText(QRect(5, picture_.height() - 20, picture_.width() - 5, 20), Qt::AlignLeft | Qt::AlignTop,
                   QString("Timer: %1 ms").arg(ms));
  DrawShape(painter, result_);
  painter.end();
  Image1->setPixmap(QPixmap::fromImage(picture_));
}

// Slider steps are tenths: -100 to 100 gives -10.0 to 10.0, and 25 gives 2.5. The redraw is left
// to the field's OnChange.
void TOffsetCurveFm::TrackBar1Change(int position) { Offset->SetValue(position / 10.0); }

void TOffsetCurveFm::ZoomIn() {
  // Scaling the origin along with the scale keeps the point kMargin pixels from the left and
  // bottom edges fixed while the rest spreads away from it.
  scale_ *= kZoomStep;
  originX_ *= kZoomStep;
  originY_ *= kZoomStep;
  Button1Click();
}

void TOffsetCurveFm::ZoomOut() {
  scale_ /= kZoomStep;
  originX_ /= kZoomStep;
  originY_ /= kZoomStep;
  Button1Click();
}

void TOffsetCurveFm::Pan(QPoint from, QPoint to) {
  originX_ += to.x() - from.x();
  originY_ -= to.y() - from.y();  // the picture's y runs downward
  Button1Click();
}

void TOffsetCurveFm::resizeEvent(QResizeEvent* event) {
  TMivoForm::resizeEvent(event);
  Panel1->setGeometry(0, 0, width(), kPanelHeight);
  Image1->setGeometry(0, kPanelHeight, width(), height() - kPanelHeight);
}

bool TOffsetCurveFm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1) {
    if (event->type() == QEvent::MouseButtonPress) {
      dragging_ = true;
      dragStart_ = static_cast<QMouseEvent*>(event)->position().toPoint();
      return true;
    }
    // The drawing moves once, on release, by the whole drag; a release without a preceding press
    // goes to the base class.
    if (event->type() == QEvent::MouseButtonRelease && dragging_) {
      dragging_ = false;
      Pan(dragStart_, static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    }
  }
  return TMivoForm::eventFilter(watched, event);
}

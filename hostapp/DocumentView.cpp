/*
 * Shows a document in a widget and turns mouse input into selection, zoom and pan. Two fields, the
 * zoom and the point at the top-left corner, define the mapping between pixels and points, and
 * painting, picking and the wheel all go through it. A timer compares the host's revision number
 * with the last one seen and repaints when they differ, so changes made by other code show up
 * without a callback. A left press on an item acts at once, while a press on nothing waits for the
 * release, which settles whether it was a click or a band.
 */
#include "DocumentView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "DocumentPainter.h"

namespace hostapp {

using namespace hostsim;

namespace {

constexpr int kPollMs = 100;
constexpr double kMarginPixels = 24;
constexpr double kPickPixels = 4;  // how near the pointer must be to an outline or an anchor
constexpr double kDragPixels = 3;  // less movement than this is a click
constexpr double kMinZoom = 0.02, kMaxZoom = 200;

const QColor kDesk(200, 200, 204);

}  // namespace

DocumentView::DocumentView(std::shared_ptr<Application> app, QWidget* parent) : QWidget(parent), app_(std::move(app)) {
  setObjectName("DocumentView");
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, [this] { Look(false); });
  poll_.start();
}

QTransform DocumentView::ToPixels() const {
  // The y scale is negative because points grow upward and pixels downward. With zoom 2 and origin
  // (10, 800), the point (15, 790) lands on pixel (10, 20), and ToPoints takes that pixel back to
  // (15, 790).
  return QTransform(zoom_, 0, 0, -zoom_, -origin_.x * zoom_, origin_.y * zoom_);
}

Pt DocumentView::ToPoints(const QPointF& pixel) const {
  return {origin_.x + pixel.x() / zoom_, origin_.y - pixel.y() / zoom_};
}

// Dividing by the zoom keeps the reach constant on screen: 4 pixels are 2 points at zoom 2.
double DocumentView::Tolerance() const { return kPickPixels / zoom_; }

void DocumentView::FitPage() {
  auto doc = Document();
  Rect box = doc ? PageRect(*doc) : Rect{0, 792, 612, 0};
  if (doc) {
    BoxBuilder all;
    all.Add(box);
    for (const auto& layer : doc->Layers())
      for (const auto& item : layer->Items()) {
        const Rect r = item->Bounds();
        // Empty bounds would stretch the box to wherever they happen to sit. One side above zero
        // is enough, so a level line with no height still counts.
        if (r.Width() > 0 || r.Height() > 0) all.Add(r);
      }
    box = all.box;
  }
  // The lower limits keep the divisions below defined for an empty box and the zoom positive in a
  // widget smaller than its margins.
  const double w = std::max(box.Width(), 1.0), h = std::max(box.Height(), 1.0);
  const double availW = std::max(width() - 2 * kMarginPixels, 10.0), availH = std::max(height() - 2 * kMarginPixels, 10.0);
  zoom_ = std::clamp(std::min(availW / w, availH / h), kMinZoom, kMaxZoom);
  // Centres the box by splitting the spare room: 900 pixels at zoom 1 around a 612 point page
  // leave 144 points on either side.
  origin_ = {box.left - (width() / zoom_ - w) / 2, box.top + (height() / zoom_ - h) / 2};
  update();
}

void DocumentView::Refresh() { Look(true); }

void DocumentView::Look(bool now) {
  auto doc = Document();
  // An expired weak pointer locks to null, so a document that has gone compares equal to having
  // none open.
  if (doc != seenDocument_.lock()) {
    seenDocument_ = doc;
    FitPage();
    emit DocumentSwitched();
  }
  // The early return below leaves seenRevision_ as it was, so a later poll still finds the
  // difference. After a paint of 200 ms, the polls hold off until 600 ms have passed.
  const uint64_t revision = app_->GetHost()->Revision();
  // While the module works it lets events run often; repainting a big drawing each time would slow
  // it down, so the view waits a few paint times between looks.
  if (!now && revision != seenRevision_ && sincePaint_.isValid() && sincePaint_.elapsed() < 3 * paintMs_) return;
  if (revision != seenRevision_) {
    seenRevision_ = revision;
    update();
    emit SelectionChanged();  // the module may have selected or deleted something
  }
}

void DocumentView::resizeEvent(QResizeEvent*) { FitPage(); }

void DocumentView::paintEvent(QPaintEvent*) {
  QElapsedTimer clock;
  clock.start();
  PaintView();
  paintMs_ = clock.elapsed();
  sincePaint_.start();
}

void DocumentView::PaintView() {
  QPainter painter(this);
  painter.fillRect(rect(), kDesk);
  auto doc = Document();
  if (!doc) return;
  const QTransform toPixels = ToPixels();
  const Rect page = PageRect(*doc);
  // mapRect gives back an upright rectangle although the transform flips y, so the fills and the
  // frame can use it directly.
  const QRectF pageRect = toPixels.mapRect(QRectF(page.left, page.bottom, page.Width(), page.Height()));
  painter.fillRect(pageRect.translated(3, 3), QColor(150, 150, 155));
  painter.fillRect(pageRect, Qt::white);
  painter.setPen(QPen(QColor(90, 90, 90), 1));
  painter.drawRect(pageRect);
  PaintDocument(painter, *doc, toPixels);
  PaintSelection(painter, *doc, toPixels);
  // The band is held in pixels and needs no transform; it is normalized because a drag may run up
  // or to the left.
  if (pressAt_ && bandTo_) {
    painter.setPen(QPen(QColor(0, 120, 255), 1, Qt::DashLine));
    painter.setBrush(QColor(0, 120, 255, 30));
    painter.drawRect(QRectF(*pressAt_, *bandTo_).normalized());
  }
}

void DocumentView::mousePressEvent(QMouseEvent* event) {
  auto doc = Document();
  if (event->button() == Qt::MiddleButton) {
    panFrom_ = event->position();
    return;
  }
  if (event->button() != Qt::LeftButton || !doc) return;
  const Pt p = ToPoints(event->position());
  const bool add = event->modifiers() & Qt::ShiftModifier;
  // With the anchor tool a path under the pointer also counts as a hit, so a press there selects
  // instead of starting a band.
  const bool onSomething = tool_ == SelectTool::Items ? TopLevelItemAt(*doc, p, Tolerance()) != nullptr
                                                      : AnchorAt(*doc, p, Tolerance()) || PathAt(*doc, p, Tolerance());
  if (onSomething) {
    ClickSelect(*doc, tool_, p, Tolerance(), add);
    update();
    emit SelectionChanged();
    return;
  }
  pressAt_ = event->position();
  pressAdds_ = add;
  bandTo_.reset();
}

void DocumentView::mouseMoveEvent(QMouseEvent* event) {
  if (panFrom_) {
    // The drawing follows the pointer: 10 pixels to the right at zoom 2 lower the origin's x by 5
    // points. panFrom_ moves along, so a move event adds just its own step.
    const QPointF d = event->position() - *panFrom_;
    origin_.x -= d.x() / zoom_;
    origin_.y += d.y() / zoom_;
    panFrom_ = event->position();
    update();
    return;
  }
  if (!pressAt_) return;
  const QPointF d = event->position() - *pressAt_;
  // Once begun, a band stays a band even if the pointer comes back to where it started.
  if (bandTo_ || std::hypot(d.x(), d.y()) >= kDragPixels) {
    bandTo_ = event->position();
    update();
  }
}

void DocumentView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    panFrom_.reset();
    return;
  }
  if (event->button() != Qt::LeftButton || !pressAt_) return;
  auto doc = Document();
  // Whether Shift adds was fixed at the press; letting go of the key during the drag changes
  // nothing.
  if (doc) {
    if (bandTo_)
      BandSelect(*doc, tool_, ToPoints(*pressAt_), ToPoints(event->position()), pressAdds_);
    else if (!pressAdds_)
      ClearSelection(*doc);  // a click on nothing
  }
  pressAt_.reset();
  bandTo_.reset();
  update();
  emit SelectionChanged();
}

void DocumentView::wheelEvent(QWheelEvent* event) {
  // One notch of an ordinary wheel reports 120; finer devices give fractions, which pow turns into
  // smaller zoom steps.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  const QPointF at = event->position();
  const Pt fixed = ToPoints(at);
  zoom_ = std::clamp(zoom_ * std::pow(1.25, steps), kMinZoom, kMaxZoom);
  // Solves ToPoints for the origin so that the point under the pointer stays there. It uses the
  // clamped zoom, so at a zoom limit the view does not drift.
  origin_ = {fixed.x - at.x() / zoom_, fixed.y + at.y() / zoom_};
  update();
}

}  // namespace hostapp

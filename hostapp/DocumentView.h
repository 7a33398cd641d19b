#pragma once
// The view of the simulated host's active document: its page and items, the selection, and the
// selection tools under the mouse. It follows the document: a change through the host's members
// (the module creating stones, selecting, deleting) shows within a tenth of a second.
//
// Mouse: left click and drag select (Shift adds), the wheel zooms about the pointer, the middle
// button pans.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "Application.h"
#include "DocumentSelection.h"

namespace hostapp {

class DocumentView : public QWidget {
  Q_OBJECT

 public:
  explicit DocumentView(std::shared_ptr<hostsim::Application> app, QWidget* parent = nullptr);

  std::shared_ptr<hostsim::Document> Document() const { return app_->ActiveDocument(); }
  SelectTool Tool() const { return tool_; }
  void SetTool(SelectTool tool) { tool_ = tool; }

  // Points (y upward) to widget pixels and back.
  QTransform ToPixels() const;
  QPointF ToPixels(hostsim::Pt p) const { return ToPixels().map(QPointF(p.x, p.y)); }
  hostsim::Pt ToPoints(const QPointF& pixel) const;

  // Shows the whole page (and whatever lies outside it) in the window.
  void FitPage();
  // Looks at the document again now.
  void Refresh();

  QSize sizeHint() const override { return {900, 700}; }

 signals:
  void SelectionChanged();
  void DocumentSwitched();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  double Tolerance() const;  // a few pixels, in points
  void PaintView();
  void Look(bool now);  // the poll looks no more often than the drawing can be painted

  std::shared_ptr<hostsim::Application> app_;
  SelectTool tool_ = SelectTool::Items;
  double zoom_ = 1;         // pixels per point
  hostsim::Pt origin_;      // the point at the widget's top-left corner
  std::optional<QPointF> pressAt_, bandTo_, panFrom_;
  bool pressAdds_ = false;
  QTimer poll_;
  QElapsedTimer sincePaint_;
  qint64 paintMs_ = 0;  // how long the last paint took: a big drawing is looked at less often
  uint64_t seenRevision_ = 0;
  std::weak_ptr<hostsim::Document> seenDocument_;
};

}  // namespace hostapp

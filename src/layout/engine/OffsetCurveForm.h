#pragma once
// The entry to the offset engine, and the window that shows what it does to a shape.

#include <QImage>
#include <QPoint>

#include "MivoForm.h"
#include "ShapeGeometry.h"

class QLabel;
class QPushButton;
class QSlider;
class QWidget;
class TMivoNumericEdit;

// The parallel outline of Shape at the signed distance Offset, in millimetres.
//
// Reads, of Shape: SbpCount and Sbp, and of each subpath IsCurve, IsOutside, NodeCount, Node (X, Y)
// and BoundBox (the box must enclose the nodes, as FlattenShapes leaves it). Nothing global is read:
// pass a shape of CollectedShapes or any shape of your own.
//
// Writes: the Area of every subpath of Shape (positive for clockwise, y up; 0 where IsCurve is false),
// and Result.SbpCount and Result.Sbp, which are replaced. Result's other fields keep what they had.
// Shape and Result may be the same record.
//
// Offset > 0 grows the shape (outer boundaries outward, holes inward), Offset < 0 shrinks it. Only
// subpaths whose first and last node are equal are offset; the open ones still count in the even-odd
// test that selects the result. Each result subpath is a closed polygon: IsCurve true, NodeCount =
// vertices + 1 with the last node a copy of the first, Key false and ParentIndex 0 on every node, and
// every other field zero (Closed false, IsOutside false, BoundBox all zero: set them if you need them).
// A grown outer boundary runs clockwise.
//
// SbpCount 0 means: Offset is 0, no closed subpath keeps three nodes, the shape vanished under the
// inset, or the geometry is degenerate (non-finite values, counts that do not match their lists).
// Never throws.
//
// With Debug set it only opens TOffsetCurveFm on a copy of Shape, modally (through ShowModal), and
// leaves Result alone.
void MakeOffsetCurve(TOneShapeData& Shape, bool Debug, TOneShapeData& Result, double Offset);

// Shows a shape in green and its offset outline in black, with the distance set from a slider or typed,
// zoom buttons and panning by dragging.
class TOffsetCurveFm : public TMivoForm {
  Q_OBJECT

 public:
  explicit TOffsetCurveFm(const TOneShapeData& Source);

  // The distance the window offsets by, read from the Offset field.
  double OffsetValue() const;
  const TOneShapeData& LastResult() const { return result_; }
  const QImage& Picture() const { return picture_; }
  double Scale() const { return scale_; }

  // Redraws the picture: the source, the outline at the current distance and the time it took.
  void Button1Click();
  void TrackBar1Change(int position);
  void ZoomIn();
  void ZoomOut();
  // Moves the drawing by a drag from `from` to `to`, in pixels of Image1.
  void Pan(QPoint from, QPoint to);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitToImage();
  QPoint ToPixel(double x, double y) const;
  void DrawShape(class QPainter& painter, const TOneShapeData& shape) const;

  TOneShapeData source_;
  TOneShapeData result_;
  TBoundRect box_;
  double scale_ = 1;
  double originX_ = 0, originY_ = 0;
  bool dragging_ = false;
  QPoint dragStart_;
  QImage picture_;

  QWidget* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  QSlider* TrackBar1 = nullptr;
  TMivoNumericEdit* Offset = nullptr;
  QPushButton* Button1 = nullptr;  // "<>": redraw
  QPushButton* Button2 = nullptr;  // "+"
  QPushButton* Button3 = nullptr;  // "-"
};

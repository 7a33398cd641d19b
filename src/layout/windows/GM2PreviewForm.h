#pragma once
// The preview window: the entries of PreviewList with a check box each, and a drawing of the stones
// of the ticked entries over the outlines of their shapes, which the mouse moves and zooms.
//
// The view state is the unit's: the scale in pixels per millimetre, the pan in millimetres, the
// extent of all stones from the last fitting and the mouse state. DrawPreview draws into any image
// from it, so tests draw without a window. The window is modeless and always on top; closing hides
// it, and the next ShowPreviewWindow replaces it by a new one that starts from a fresh fitting.

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "MivoForm.h"

class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;
class QFrame;

struct TPreviewBounds {
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  bool Valid = false;
};

extern bool PreviewWindowOpen;
extern bool PreviewBusy;  // ShowPreviewWindow runs: the list and the buttons do nothing
extern double PreviewScale;
extern double PreviewPanX, PreviewPanY;
extern TPreviewBounds PreviewBounds;
extern bool PreviewDragging;
extern bool PreviewOutlineOnly;
extern bool PreviewHover;
extern bool PreviewWheelSkip;
extern QPoint PreviewPressPoint, PreviewLastPoint;
extern int PreviewDX, PreviewDY;
extern bool PreviewMoved;

inline constexpr double kPreviewMinScale = 0.001;
inline constexpr double kPreviewMaxScale = 1000;
inline constexpr double kPreviewZoomStep = 1.5;
inline constexpr int kPreviewMargin = 6;
inline constexpr char kPreviewHint1[] = "Use mouse to move or zoom preview.";
inline constexpr char kPreviewHint2[] = "Press ESCAPE to close window.";

// Draws the preview over the whole canvas. Fit recomputes the extent and the scale and draws the
// hints; otherwise the last fitting is used.
void DrawPreview(QImage& Canvas, bool Fit);

// The picture of the window: a canvas the size of the widget, shown as it is.
class TPreviewImage : public QWidget {
  Q_OBJECT
 public:
  explicit TPreviewImage(QWidget* parent = nullptr);
  QImage Canvas;
  // Makes the canvas the size of the widget (white when it changes).
  void FitCanvas();

 signals:
  void MouseDown(QPoint at);
  void MouseMove(QPoint at);
  void MouseUp(QPoint at);
  void HoverChanged(bool inside);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

class TGM2PreviewFm : public TMivoForm {
  Q_OBJECT
 public:
  TGM2PreviewFm();

  QFrame* Panel1;
  TPreviewImage* Image1;
  QFrame* Panel2;
  QToolButton* Button0;
  QToolButton* Button1;
  QTreeWidget* PList;

  // Rows of PList from PreviewList: caption, the number of enabled stones, the check box.
  void FillPreviewList();
  // Draws into Image1 and repaints it.
  void Redraw(bool Fit);

  // The handlers, public so that tests drive them as the mouse and the buttons do.
  void PListChange(QTreeWidgetItem* item);
  void Button0Click();
  void Button1Click();
  void Image1MouseDown(QPoint at);
  void Image1MouseMove(QPoint at);
  void Image1MouseUp();
  void FormMouseWheel(bool up);

  void done(int result) override;

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  void FormCreate();
};

// The current window, kept after it is closed until the next ShowPreviewWindow.
extern QPointer<TGM2PreviewFm> PreviewFm;

// Refreshes the open window, or replaces a closed one by a new window and shows it.
void ShowPreviewWindow();

// The unit's start-up and clean-up.
void InitGM2PreviewForm();
void DoneGM2PreviewForm();

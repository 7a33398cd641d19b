#pragma once
// The image fill: a JPEG picture becomes a rectangular field of stones. A lattice of stone positions
// is laid over the picture's true size, the picture is resampled to one pixel per position, and each
// pixel chooses its stone's size (by brightness) or colour (the nearest chosen stone colour, or the
// pixel's own colour for dots). Pixels close to a chosen transparent colour drop their stones. The
// window TGM2FBMPFm shows the result over the picture and sends it to the preview as one entry.
//
// Positions are millimetres in the picture's frame: (0, 0) its bottom-left corner, x right, y up,
// the frame TrueWidth x TrueHeight. The conversion and the drawing are plain functions over an
// in-memory picture; the window only wires its controls to them.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "GM2Vars.h"
#include "MivoForm.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QTabWidget;
class QToolBar;
class QToolButton;
class TMivoNumericEdit;

enum : int32_t { kImageFillGrid = 0, kImageFillRowShift = 1, kImageFillColumnShift = 2 };
enum : int32_t { kImageFillSizes = 0, kImageFillColours = 1 };

// The window's values as ReadImageFillParams copies them.
struct TImageFillParams {
  double dx = 2, dy = 2;  // gaps between neighbouring stones, millimetres
  int32_t Method = kImageFillGrid;
  int32_t StoneMode = kImageFillSizes;
  bool Invert = false;  // "Invert colors (sizes)"
  bool UseTransparentColor = false;
  int32_t TransparentColor = 0;  // R + G * 256 + B * 65536
  int32_t Tolerance = 10;        // 0 to 255
  double TrueWidth = 100, TrueHeight = 100;  // the picture's frame, millimetres
};

extern TImageFillParams ImageFillParams;
extern bool ImageFillWindowOpen;  // from the window's creation until it closes
extern bool ImageLoaded;          // a picture was opened since the window was created
extern bool DotsMode;             // the running conversion was started by "Apply DOTs"
// The last opened picture, kept for the module's life (Format_RGB32).
extern QImage ImageFillPicture;
// The stones of the last conversion (its Path is not used) and the radius its lattice was laid with.
extern TAllStonesToDraw ImageFillResult;
extern double ImageFillResultRadius;

// More nodes than this are refused before any stone memory is taken: a fine lattice over a large
// true size would otherwise exhaust memory.
inline constexpr int64_t kImageFillMaxNodes = 10'000'000;

enum class TImageFillStatus {
  Done,
  NoPicture,     // the picture is empty
  NoStone,       // the chooser is empty
  NoNode,        // the true size gives no position
  TooManyNodes,  // more than kImageFillMaxNodes, or a step that does not advance
};

// The lattice of one conversion: Cols x Rows is the size of the resampled bitmap, Nodes the number of
// stones. Rl is the radius of the chooser's last stone; the steps are 2 Rl + dx and 2 Rl + dy.
struct TImageFillLattice {
  TImageFillStatus Status = TImageFillStatus::NoNode;
  int32_t Cols = 0, Rows = 0;
  int64_t Nodes = 0;
};
TImageFillLattice ImageFillLattice(const TImageFillParams& Params, double Rl);

// Replaces Result by the stones of Picture under Params and Stones; Dots takes the pixel's own colour
// in colour mode. Anything but Done leaves Result as it was.
TImageFillStatus ConvertImageToStones(const QImage& Picture, const TImageFillParams& Params,
                                      const TFilterStones& Stones, bool Dots, TAllStonesToDraw& Result);
// The same on ImageFillPicture, ImageFillParams, FilterStones and DotsMode into ImageFillResult.
TImageFillStatus ConvertImageToStones();
// "Apply DOTs" on ImageFillParams: FilterStones replaced by DotStones for one conversion and put
// back on every path out, failures included; the dots' UseColor and UseSize are cleared.
TImageFillStatus ConvertImageToDots(double CircleMin, double CircleMax, int32_t CircleStep);

// The position of the chosen stone whose colour is nearest (30 dR^2 + 59 dG^2 + 11 dB^2; the first
// on ties), or -1 when none is chosen. Colours are 0x00BBGGRR.
int32_t NearestStoneColor(int32_t Color, const TFilterStones& Stones);
int32_t NearestStoneColor(int32_t Color);

// Makes the bitmap 24-bit colour (Format_RGB32) and replaces every colour byte b by 255 - b.
QImage& InvertBitmap(QImage& Bitmap);

// The chooser's stand-in for "Apply DOTs": Step white dots from Min to Max in diameter (either order),
// or one dot of Min in colour mode.
TFilterStones DotStones(double CircleMin, double CircleMax, int32_t CircleStep, int32_t StoneMode);

// Draws Picture at (0, 0), or white without one, and the enabled stones of Result over it, on a canvas
// that stands for the TrueWidth x TrueHeight frame; Rl is the radius the lattice was laid with.
void DrawImageFillResult(QImage& Canvas, const QImage* Picture, double TrueWidth, double TrueHeight,
                         const TAllStonesToDraw& Result, double Rl);

// Deep copy of the chooser: its stones, Count, Order and the six flags.
void CopyFilterStones(const TFilterStones& Source, TFilterStones& Dest);

// The picture of the window: a canvas shown at its own size inside the scroll box.
class TImageFillCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit TImageFillCanvas(QWidget* parent = nullptr);
  QImage Canvas;
  // A white canvas of this size, and the widget sized to it.
  void SetCanvasSize(QSize Size);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TGM2FBMPFm : public TMivoForm {
  Q_OBJECT
 public:
  TGM2FBMPFm();

  QToolBar* ToolBar1;
  QToolButton* ToolButton1;
  QFrame* Panel1;
  QLabel* BMF_Label1;
  QToolButton* SpeedButton2;
  QTabWidget* BMF_PageControl;
  QWidget* BM2F_Tab;
  QWidget* BM1F_Tab;
  QWidget* BM3F_Tab;
  QFrame* Panel2;
  QLabel* Label4;
  TMivoNumericEdit* Image_TrueWidth;
  TMivoNumericEdit* Image_TrueHeight;

  QComboBox* BM2F_method;
  QComboBox* BM2F_Stone;
  TMivoNumericEdit* BM2F_dx;
  TMivoNumericEdit* BM2F_dy;
  QPushButton* BMF_ApplyButton;
  QGroupBox* GroupBox1;  // "DOT Style"
  TMivoNumericEdit* CircleMin;
  TMivoNumericEdit* CircleMax;
  TMivoNumericEdit* CircleStep;
  QPushButton* BMF_DOTApply;

  QCheckBox* BM3F_UseTransparentColor;
  QPushButton* BM3F_PickTransparentColorButton;
  QLabel* BM3F_i1;
  QLabel* BM3F_Label2;
  QSlider* BM3F_ColorTolerance;
  QCheckBox* BM3F_InvertColors;
  TMivoNumericEdit* RColor;
  TMivoNumericEdit* GColor;
  TMivoNumericEdit* BColor;

  QFrame* Panel3;
  QScrollArea* ScrollBox1;
  TImageFillCanvas* Image1;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;

  // The handlers, public so that tests drive them as the buttons do.
  void FormActivate();
  void ToolButton1Click();
  void BMF_ApplyButtonClick();
  void BMF_DOTApplyClick();
  void SpeedButton2Click();
  void BM3F_UseTransparentColorClick();
  void BM3F_PickTransparentColorButtonClick();

  void done(int result) override;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildPanel1();
  void BuildFillPage();
  void BuildColorPage();
  void FormCreate();
  void FormClose();
  // Shows the message of a conversion that did not finish; true when it did.
  bool ConversionDone(TImageFillStatus Status);

  bool closing_ = false;
};

// The window, null once it is closed and freed.
extern QPointer<TGM2FBMPFm> GM2FBMPFm;

// Opens the window with its lengths shown in Units (0 mm, 1 metres, 2 inches), or focuses the open one.
void ShowImageFillWindow(int32_t Units);
// Copies the window's controls into ImageFillParams.
void ReadImageFillParams();
// Draws the picture (or white) and ImageFillResult into the window's Image1.
void DrawImageFillResult();

// The unit's start-up and clean-up. ShowPreview opens or refreshes the preview window, which lives in
// a layer above this one.
void InitGM2FBMPForm(std::function<void()> ShowPreview);
void DoneGM2FBMPForm();

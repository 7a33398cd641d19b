/*
 * Turns a picture into a lattice of stones or plain dots and lets the user drive that from a
 * window. A click on Apply reads the fields into ImageFillParams, LayLattice places the nodes, the
 * picture is scaled to about one pixel per node, and each pixel picks a stone's size or colour.
 * The outcome stays in ImageFillResult, which is drawn on the window's canvas and later copied to
 * the preview list. Dots take the same path with FilterStones swapped for a made-up list during
 * the run. The shared state is global, so the parameters must be read before a conversion, and
 * InitGM2FBMPForm must supply the preview callback before a result can open the preview.
 */
#include "GM2FBMPForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ColorPictures.h"
#include "DesignedControls.h"
#include "MivoDialogs.h"
#include "MivoFileDialogs.h"
#include "MivoNumericEdit.h"
#include "ParametersLoader.h"
#include "Paths.h"
#include "Picture.h"
#include "PictureImage.h"
#include "PixelMath.h"
#include "ScreenPixel.h"
#include "TranslateForm.h"

TImageFillParams ImageFillParams;
// Set while a window is up and cleared in FormClose, which is earlier than the window's deletion;
// GM2FBMPFm can therefore still point to a closing window while this is false.
bool ImageFillWindowOpen = false;
bool ImageLoaded = false;
// Makes a difference in colour mode alone: a dot takes the pixel's own colour there, a stone the
// colour of the nearest chosen stone.
bool DotsMode = false;
QImage ImageFillPicture;
// Keeps the last successful conversion: a run that ends with another status leaves it, and the
// radius below, as they were.
TAllStonesToDraw ImageFillResult;
double ImageFillResultRadius = 0;
QPointer<TGM2FBMPFm> GM2FBMPFm;

namespace {

constexpr char kLoadImageFirstText[] = "Load image first!";
constexpr char kPickColourText[] = "Point mouse to color and press ESC (or Space) button";
constexpr char kPreviewCaption[] = "BM3F";
constexpr char kSettingsSection[] = "BMPForm";
constexpr char kJpegFilter[] = "JPEG|*.jpg";

// This module's row of the message tables.
constexpr int kSelectStoneItem = 5;         // "Select stone!"
constexpr int kUnreadablePictureItem = 56;  // the file is not a readable JPEG
constexpr int kTooManyStonesItem = 57;
constexpr int kNoPositionItem = 58;
constexpr int kScreenUnreadableItem = 59;
constexpr int kSettingsNotSavedItem = 60;

// t = k / Count must give entry k, but Count x t lands just below k at some boundaries in doubles
// (22 x (15 / 22) is 14.999999999999998).
constexpr double kSizeIndexSlack = 1e-9;
constexpr int32_t kDotColour = 0xFFFFFF;
constexpr int32_t kDotID = 1;

constexpr int kClientWidth = 797;
constexpr int kClientHeight = 611;
constexpr int kToolBarHeight = 30;
constexpr int kPanel1Width = 250;
constexpr int kCheckRowHeight = 24;
constexpr double kMaxTrueSize = 5000;
constexpr double kMaxGap = 1000;
constexpr double kMaxDiameter = 1000;

// A local static, built at the first call, so it is ready whatever the order in which globals are
// initialised. The reference lets callers assign the callback as well as run it.
std::function<void()>& ShowPreview() {
  static std::function<void()> show;
  return show;
}

// Count and the vector's size can differ, so the smaller one bounds the indexes; a negative or
// zero Count gives 0.
size_t ChosenCount(const TFilterStones& Stones) {
  return Stones.Count > 0 ? std::min(static_cast<size_t>(Stones.Count), Stones.Stone.size()) : 0;
}

// start, start + step, ... while below end, by repeated addition as the positions were always laid.
std::vector<double> Steps(double start, double step, double end) {
  // The step must be above 0 or the loop does not end; LayLattice checks that before it calls.
  // Steps(0, 4, 10) gives 0, 4, 8, and an end that is hit exactly is left out.
  std::vector<double> v;
  for (double a = start; a < end; a += step) v.push_back(a);
  return v;
}

// The lattice: lines are rows (y) for methods 0 and 1 and columns (x) for method 2; the positions
// along a line come from `even` or, on a shifted line, from `odd`.
struct TLattice {
  TImageFillLattice Counts;
  bool Columns = false;
  std::vector<double> Lines;
  std::vector<double> Even, Odd;
  std::vector<char> LineOdd;
};

// The pitch is a stone's diameter plus the gap. With Rl = 1, gaps of 2, a 10 x 10 picture and the
// row shift, the pitch is 4: the lines lie at 0, 4, 8, even lines hold 0, 4, 8 and odd ones 2, 6.
// That makes 3 + 2 + 3 = 8 nodes and a bitmap of 3 x 3.
TLattice LayLattice(const TImageFillParams& P, double Rl) {
  TLattice l;
  const double sx = 2 * Rl + P.dx, sy = 2 * Rl + P.dy;
  const double W = P.TrueWidth, H = P.TrueHeight;
  // Written as a negation so that a NaN size is refused too, which W <= 0 would let through.
  if (!(W > 0) || !(H > 0)) {
    l.Counts.Status = TImageFillStatus::NoNode;
    return l;
  }
  // Set in advance: each return from here on reports too many nodes, until the end of the function
  // replaces the status with Done.
  l.Counts.Status = TImageFillStatus::TooManyNodes;
  // A step that does not advance, or so many lines or positions that the lattice cannot fit, is
  // refused before the coordinates are laid; each axis alone bounds its own list.
  const double limit = static_cast<double>(kImageFillMaxNodes) + 1;
  if (!(sx > 0) || !(sy > 0) || W / sx > limit || H / sy > limit) return l;
  // One less than the floor is a count the lattice surely reaches, even if a shift or rounding
  // costs a position, so this refuses nothing that would fit. The product is taken in doubles,
  // where it cannot overflow; the exact count is tested further down.
  if (std::max(std::floor(W / sx) - 1, 0.0) * std::max(std::floor(H / sy) - 1, 0.0) > limit) return l;

  l.Columns = P.Method == kImageFillColumnShift;
  const bool shifted = P.Method == kImageFillRowShift || P.Method == kImageFillColumnShift;
  const double lineStep = l.Columns ? sx : sy, lineEnd = l.Columns ? W : H;
  const double step = l.Columns ? sy : sx, end = l.Columns ? H : W;
  l.Lines = Steps(0, lineStep, lineEnd);
  l.Even = Steps(0, step, end);
  // Shifted lines start half a step in, so they may hold one position less than the others, or
  // none when the side is no longer than half a step.
  if (shifted) l.Odd = Steps(step / 2, step, end);
  l.LineOdd.resize(l.Lines.size());
  int64_t nodes = 0;
  for (size_t i = 0; i < l.Lines.size(); ++i) {
    // The line's number is found again from its coordinate. Rounding absorbs the small error that
    // repeated addition leaves, which would otherwise upset the odd and even test.
    const double k = std::nearbyint(l.Lines[i] / lineStep);
    l.LineOdd[i] = shifted && std::fmod(k, 2.0) != 0;
    nodes += static_cast<int64_t>(l.LineOdd[i] ? l.Odd.size() : l.Even.size());
  }
  if (nodes > kImageFillMaxNodes) return l;
  // The bitmap: one pixel per line, and as many along a line as the last line holds.
  const size_t last = l.LineOdd.back() ? l.Odd.size() : l.Even.size();
  const int32_t lines = static_cast<int32_t>(l.Lines.size());
  // The last line can be a shifted one without positions; a bitmap of width or height 0 would have
  // no pixel for the other lines to read.
  const int32_t along = std::max(static_cast<int32_t>(last), 1);
  l.Counts.Cols = l.Columns ? lines : along;
  l.Counts.Rows = l.Columns ? along : lines;
  l.Counts.Nodes = nodes;
  l.Counts.Status = TImageFillStatus::Done;
  return l;
}

// Puts the kept chooser back on every path out of the dots' conversion, failures included.
class ScopedChooser {
 public:
  explicit ScopedChooser(TFilterStones StandIn) {
    CopyFilterStones(FilterStones, kept_);
    FilterStones = std::move(StandIn);
  }
  ~ScopedChooser() { FilterStones = std::move(kept_); }
  ScopedChooser(const ScopedChooser&) = delete;
  ScopedChooser& operator=(const ScopedChooser&) = delete;

 private:
  TFilterStones kept_;
};

QLabel* Label(QWidget* parent, const char* name, QRect r, const QString& text) {
  return Designed<QLabel>(parent, "TLabel", name, r, text);
}

QPushButton* Button(QWidget* parent, const char* name, QRect r, const QString& text) {
  auto* b = Designed<QPushButton>(parent, "TButton", name, r, text);
  // Qt makes the push buttons of a dialog auto-default, and then Enter in an edit field would
  // click one of them.
  b->setAutoDefault(false);
  return b;
}

QCheckBox* Check(QWidget* parent, const char* name, QRect r, const QString& text, bool checked) {
  auto* box = Designed<QCheckBox>(parent, "TCheckBox", name, r, text);
  box->setChecked(checked);
  return box;
}

QComboBox* Combo(QWidget* parent, const char* name, QRect r, const QStringList& items) {
  auto* combo = Designed<QComboBox>(parent, "TComboBox", name, r);
  combo->addItems(items);
  combo->setCurrentIndex(0);
  return combo;
}

QLabel* Bold(QLabel* label) {
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// A length in millimetres, shown in the window's unit.
TMivoNumericEdit* Length(QWidget* parent, const char* name, QRect r, double value, double min, double max) {
  auto* edit = Designed<TMivoNumericEdit>(parent, "TMivoNumericEdit", name, r);
  edit->ApplyDesign(
      {.Decimal = 2, .ValueType = vtFloat, .MinValue = min, .MaxValue = max, .Value = value, .EnableConvert = true});
  return edit;
}

// Asks for no unit conversion, unlike Length: counts and colour components are plain numbers.
TMivoNumericEdit* Whole(QWidget* parent, const char* name, QRect r, double value, double min, double max) {
  auto* edit = Designed<TMivoNumericEdit>(parent, "TMivoNumericEdit", name, r);
  edit->ApplyDesign({.Decimal = 0, .ValueType = vtInteger, .MinValue = min, .MaxValue = max, .Value = value});
  return edit;
}

// Painted in code, so the button depends on no picture file.
QPixmap OpenPicture() {
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(60, 60, 60));
  p.setBrush(QColor(250, 250, 240));
  p.drawRect(1, 3, 17, 14);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 160, 230));
  p.drawRect(2, 4, 16, 6);
  p.setBrush(QColor(60, 150, 60));
  p.drawPolygon(QPolygon({QPoint(2, 16), QPoint(8, 9), QPoint(12, 13), QPoint(14, 11), QPoint(18, 16)}));
  p.setBrush(QColor(250, 210, 40));
  p.drawEllipse(QPoint(14, 6), 2, 2);
  return pm;
}

QPixmap SendPicture() {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  const QColor colours[3] = {QColor(40, 90, 200), QColor(200, 40, 60), QColor(240, 190, 40)};
  for (int i = 0; i < 3; ++i) {
    p.setBrush(colours[i]);
    p.drawEllipse(QRectF(1 + (i % 2) * 6, 2 + i * 7, 7, 7));
  }
  p.setBrush(QColor(40, 160, 60));
  p.drawPolygon(QPolygonF({QPointF(12, 9), QPointF(17, 9), QPointF(17, 5), QPointF(23, 12), QPointF(17, 19),
                           QPointF(17, 15), QPointF(12, 15)}));
  return pm;
}

}  // namespace

// ---- the conversion ----

TImageFillLattice ImageFillLattice(const TImageFillParams& Params, double Rl) { return LayLattice(Params, Rl).Counts; }

// Each refusal comes before Result is touched, so a caller can go on showing the previous stones.
// On success Result holds one entry per node, line by line, including the nodes that the
// transparent colour switches off.
TImageFillStatus ConvertImageToStones(const QImage& Picture, const TImageFillParams& Params,
                                      const TFilterStones& Stones, bool Dots, TAllStonesToDraw& Result) {
  if (Picture.isNull()) return TImageFillStatus::NoPicture;
  const size_t count = ChosenCount(Stones);
  if (count == 0) return TImageFillStatus::NoStone;
  // The radius of the last chosen stone sets the pitch for the whole lattice. Stones up to that
  // size keep at least the gap asked for; a larger one earlier in the list would reach into it.
  const TLattice lattice = LayLattice(Params, Stones.Stone[count - 1].R);
  if (lattice.Counts.Status != TImageFillStatus::Done) return lattice.Counts.Status;
  const int32_t cols = lattice.Counts.Cols, rows = lattice.Counts.Rows;

  // One pixel per node, made in memory.
  QImage bitmap = Picture.scaled(cols, rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const bool sizes = Params.StoneMode != kImageFillColours;
  // Sizes work on the inverted picture unless "Invert colors (sizes)" is checked: dark pixels get
  // the largest stones.
  const bool invert = sizes ? !Params.Invert : Params.Invert;
  // Both branches end in Format_RGB32, because the pixel reader below casts the scan lines to
  // 32-bit QRgb values.
  if (invert) InvertBitmap(bitmap);
  else bitmap.convertTo(QImage::Format_RGB32);
  const uchar* bits = bitmap.constBits();
  const qsizetype stride = bitmap.bytesPerLine();
  // Rows are stepped by the image's own stride in bytes. The pointer stays valid because the
  // bitmap is not changed after this point.
  auto pixel = [bits, stride](int x, int y) { return reinterpret_cast<const QRgb*>(bits + y * stride)[x]; };

  int lo = 255, hi = 0;
  // Size mode reads the red channel alone and stretches the range found here over all the chosen
  // stones, so even a dull picture uses the first as well as the last stone.
  if (sizes) {
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x) {
        const int r = qRed(pixel(x, y));
        lo = std::min(lo, r);
        hi = std::max(hi, r);
      }
    // A picture of one single shade would divide by zero below. With the range widened to 1 each
    // pixel gives t = 0 and so the first stone.
    if (lo == hi) hi = lo + 1;
  }

  // The transparent colour is compared with the pixel as read, so it is inverted with the picture.
  const int32_t T = Params.TransparentColor;
  // The colour is packed with red in the low byte, the order that ReadImageFillParams writes,
  // which is not the order of QRgb.
  int tr = T & 0xFF, tg = (T >> 8) & 0xFF, tb = (T >> 16) & 0xFF;
  if (invert) {
    tr = 255 - tr;
    tg = 255 - tg;
    tb = 255 - tb;
  }
  const int tolerance = Params.Tolerance;
  const bool transparent = Params.UseTransparentColor;

  // The last result's memory serves again when it is large enough: a repeated Apply touches no new
  // pages. A failed allocation leaves the result as it was.
  const size_t nodes = static_cast<size_t>(lattice.Counts.Nodes);
  std::vector<TOneStoneToDraw>& stones = Result.Stone;
  if (stones.capacity() < nodes) {
    std::vector<TOneStoneToDraw> fresh;
    fresh.reserve(nodes);
    stones.swap(fresh);
  }
  stones.clear();
  const double n = static_cast<double>(count);
  for (size_t i = 0; i < lattice.Lines.size(); ++i) {
    const std::vector<double>& along = lattice.LineOdd[i] ? lattice.Odd : lattice.Even;
    for (size_t j = 0; j < along.size(); ++j) {
      TOneStoneToDraw s;
      // Node (row r, column c) reads pixel (c - 1, height - r): the first row reads the bottom line.
      // A shifted line may hold one node more than the last line, which sized the bitmap: it reads
      // the last column (or row).
      QRgb px;
      if (lattice.Columns) {
        s.x = lattice.Lines[i];
        s.y = along[j];
        // Picture rows run downwards and y runs upwards, hence the subtraction. If the last line
        // has 2 positions and this one 3, j = 2 gives 2 - 1 - 2 = -1, which is held at 0.
        px = pixel(static_cast<int>(i), std::max(rows - 1 - static_cast<int>(j), 0));
      } else {
        s.x = along[j];
        s.y = lattice.Lines[i];
        px = pixel(std::min(static_cast<int>(j), cols - 1), rows - 1 - static_cast<int>(i));
      }
      s.UseColor = true;
      s.UseSize = true;
      s.Enable = true;
      // Taken after any inversion, so in colour mode the match, or the dot's own colour, follows
      // the inverted picture when that option is on.
      const int32_t colour = ColorRefOf(px);
      const TFilterOneStone* chosen;
      if (sizes) {
        // With lo = 50, hi = 200 and four stones, a red of 125 gives t = 0.5 and k = 2, the third
        // stone.
        const double t = static_cast<double>(qRed(px) - lo) / (hi - lo);
        // The brightest pixel has t = 1 and would give k = n, one past the end; the clamp brings
        // it back to the last stone.
        const double k = std::clamp(std::trunc(n * t + kSizeIndexSlack), 0.0, n - 1);
        chosen = &Stones.Stone[static_cast<size_t>(k)];
        s.Color = chosen->Color;
      } else if (!Dots) {
        // The index is not -1 here, since an empty chooser was refused at the top.
        chosen = &Stones.Stone[static_cast<size_t>(NearestStoneColor(colour, Stones))];
        s.Color = chosen->Color;
      } else {
        // DotStones makes a single entry for this mode, so each dot has the same ID and radius and
        // differs in colour alone.
        chosen = &Stones.Stone[0];
        s.Color = colour;
        s.UseColor = false;
      }
      s.ID = chosen->ID;
      s.R = chosen->R;
      // Counted, not short-circuited: on a photograph the outcome changes from pixel to pixel.
      const int close = int{std::abs(qRed(px) - tr) < tolerance} + int{std::abs(qGreen(px) - tg) < tolerance} +
                        int{std::abs(qBlue(px) - tb) < tolerance};
      // A node of the transparent colour is kept but disabled, so Result has as many entries as
      // the lattice has nodes. Anything that draws or counts must look at Enable.
      s.Enable = !transparent || close != 3;
      stones.push_back(s);
    }
  }
  Result.count = static_cast<int32_t>(stones.size());
  // The vector is reused between runs, but an outline left in Result must not pass for one of this
  // picture.
  Result.Path = TOneShapeData{};
  return TImageFillStatus::Done;
}

TImageFillStatus ConvertImageToStones() {
  // Has to run before the conversion: the chosen count and the last stone's radius are taken from
  // what remains in FilterStones.
  SkipGoneStones(FilterStones);
  const TImageFillStatus status =
      ConvertImageToStones(ImageFillPicture, ImageFillParams, FilterStones, DotsMode, ImageFillResult);
  if (status == TImageFillStatus::Done) ImageFillResultRadius = FilterStones.Stone[ChosenCount(FilterStones) - 1].R;
  return status;
}

// A weighted squared distance in which green counts most and blue least: a stone off by 10 in
// green scores 5,900, one off by 10 in blue 1,100, so the second one wins.
int32_t NearestStoneColor(int32_t Color, const TFilterStones& Stones) {
  const size_t count = ChosenCount(Stones);
  // An empty chooser has no index to give; callers must not use -1 as one.
  if (count == 0) return -1;
  // Every entry scores below the start, so the first is scored too; a strict comparison keeps the
  // first of equal scores. Selects rather than branches: photographs make the branch unpredictable.
  int32_t best = 0;
  int32_t bestD = std::numeric_limits<int32_t>::max();
  const int r = Color & 0xFF, g = (Color >> 8) & 0xFF, b = (Color >> 16) & 0xFF;
  for (size_t i = 0; i < count; ++i) {
    const int32_t c = Stones.Stone[i].Color;
    const int dr = (c & 0xFF) - r, dg = ((c >> 8) & 0xFF) - g, db = ((c >> 16) & 0xFF) - b;
    const int32_t d = 30 * dr * dr + 59 * dg * dg + 11 * db * db;  // at most 6,502,500
    const bool better = d < bestD;
    best = better ? static_cast<int32_t>(i) : best;
    bestD = better ? d : bestD;
  }
  return best;
}

int32_t NearestStoneColor(int32_t Color) { return NearestStoneColor(Color, FilterStones); }

// Works in place and returns the same image. The conversion to RGB32 comes first so that the
// inversion meets one known layout and touches the colour channels, not the alpha byte.
QImage& InvertBitmap(QImage& Bitmap) {
  Bitmap.convertTo(QImage::Format_RGB32);
  Bitmap.invertPixels(QImage::InvertRgb);
  return Bitmap;
}

// Diameters spread evenly from the smaller to the larger bound, whichever way round these are
// given: 1 and 5 in 3 steps make 1, 3, 5. Rising order matters, because the conversion takes its
// pitch from the last entry. Colour mode needs one size and uses CircleMin.
TFilterStones DotStones(double CircleMin, double CircleMax, int32_t CircleStep, int32_t StoneMode) {
  int32_t n = CircleStep;
  double lo = std::min(CircleMin, CircleMax), hi = std::max(CircleMin, CircleMax);
  if (StoneMode == kImageFillColours) {
    n = 1;
    lo = hi = CircleMin;
  }
  n = std::max(n, 1);
  TFilterStones dots;
  for (int32_t i = 0; i < n; ++i) {
    // With a single dot the divisor would be 0; held at 1 it leaves D at the lower bound.
    const double D = lo + (hi - lo) * i / std::max(n - 1, 1);
    dots.Stone.push_back({kDotID, D, D / 2, kDotColour});
  }
  dots.Count = n;
  return dots;
}

// The record's copy is deep: its stones are a vector of their own.
void CopyFilterStones(const TFilterStones& Source, TFilterStones& Dest) { AssignFilterStones(Source, Dest); }

// Scales each axis by itself, so a true size of other proportions than the picture still fills the
// canvas. A null Picture leaves the ground white, and disabled stones are skipped.
void DrawImageFillResult(QImage& Canvas, const QImage* Picture, double TrueWidth, double TrueHeight,
                         const TAllStonesToDraw& Result, double Rl) {
  // A null canvas has width and height 0, which the scales below divide by.
  if (Canvas.isNull()) return;
  QPainter p(&Canvas);
  p.fillRect(Canvas.rect(), Qt::white);
  if (Picture) p.drawImage(0, 0, *Picture);
  // Millimetres per pixel: 100 mm on 500 pixels is 0.2, so a stone at x = 10 with Rl = 1 is
  // centred on pixel 11 / 0.2 = 55.
  const double mx = TrueWidth / Canvas.width(), my = TrueHeight / Canvas.height();
  const int height = Canvas.height();
  p.setPen(Qt::black);
  for (const TOneStoneToDraw& s : Result.Stone) {
    if (!s.Enable) continue;
    // The first node lies at 0; adding Rl moves it inwards so that a stone of that radius touches
    // the canvas edge instead of being cut in half.
    const int X = ToPixel((s.x + Rl) / mx);
    const int Y = height - ToPixel((s.y + Rl) / my);
    // Measured with the horizontal scale alone, so stones stay round when the two scales differ.
    // The lower limit keeps tiny stones visible.
    const int D = std::max(ToPixel(2 * s.R / mx), kMinStonePixels);
    const int h = D / 2;
    p.setBrush(ColorRefColor(s.Color));
    p.drawEllipse(EdgeRect(X - h - 1, Y - h - 1, X + h + 1, Y + h + 1));
  }
}

// ---- the window ----

TImageFillCanvas::TImageFillCanvas(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// Replaces the canvas, so whatever was drawn is gone and the caller has to paint again. The widget
// takes the same size, which is what the scroll area scrolls over.
void TImageFillCanvas::SetCanvasSize(QSize Size) {
  QImage canvas(Size, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  Canvas = canvas;
  resize(Size);
}

void TImageFillCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The widget is declared opaque, so Qt clears nothing behind it and each pixel has to be painted
  // here, also outside the canvas.
  p.fillRect(rect(), Qt::white);
  p.drawImage(0, 0, Canvas);
}

TGM2FBMPFm::TGM2FBMPFm() : TMivoForm(nullptr) {
  DeclareForm(this, "TGM2FBMPFm");
  setWindowTitle(QStringLiteral("Glimra"));
  SetDesignedFont();
  SetFixedClientSize(kClientWidth, kClientHeight);
  SetStayOnTop();

  ToolBar1 = Designed<QToolBar>(this, "TToolBar", "ToolBar1", {0, 0, kClientWidth, kToolBarHeight});
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolButton1 = Designed<QToolButton>(ToolBar1, "TToolButton", "ToolButton1", {0, 0, 130, 26},
                                      QStringLiteral("Open Jpeg image"));
  ToolButton1->setIcon(OpenPicture());
  ToolButton1->setIconSize(QSize(20, 20));
  ToolButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ToolButton1->setAutoRaise(true);
  ToolBar1->addWidget(ToolButton1);

  // Must come before the connections below: SpeedButton2, both Apply buttons and the colour
  // controls are created in there.
  BuildPanel1();

  const int panel3Height = kClientHeight - kToolBarHeight;
  const int panel3Width = kClientWidth - kPanel1Width;
  Panel3 = Designed<QFrame>(this, "TPanel", "Panel3", {0, kToolBarHeight, panel3Width, panel3Height});
  ScrollBox1 = Designed<QScrollArea>(Panel3, "TScrollBox", "ScrollBox1",
                                     {0, 0, panel3Width, panel3Height - kCheckRowHeight});
  Image1 = Designed<TImageFillCanvas>(ScrollBox1, "TImage", "Image1", {0, 0, 100, 100});
  ScrollBox1->setWidget(Image1);
  // The viewport's size without scroll bars, so the empty canvas starts without any.
  Image1->SetCanvasSize(ScrollBox1->maximumViewportSize());
  const int checkY = panel3Height - kCheckRowHeight + 3;
  CheckBox1 = Check(Panel3, "CheckBox1", {8, checkY, 160, 18}, QStringLiteral("Show original image"), true);
  CheckBox2 = Check(Panel3, "CheckBox2", {176, checkY, 160, 18}, QStringLiteral("Show stones"), true);
  CheckBox2->setEnabled(false);

  connect(ToolButton1, &QToolButton::clicked, this, &TGM2FBMPFm::ToolButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TGM2FBMPFm::SpeedButton2Click);
  connect(BMF_ApplyButton, &QPushButton::clicked, this, &TGM2FBMPFm::BMF_ApplyButtonClick);
  connect(BMF_DOTApply, &QPushButton::clicked, this, &TGM2FBMPFm::BMF_DOTApplyClick);
  connect(BM3F_UseTransparentColor, &QCheckBox::toggled, this, &TGM2FBMPFm::BM3F_UseTransparentColorClick);
  connect(BM3F_PickTransparentColorButton, &QPushButton::clicked, this,
          &TGM2FBMPFm::BM3F_PickTransparentColorButtonClick);
  // Changes the window's height, so it has to precede the centring.
  FormCreate();
  CentreOnScreen();
}

// LoadSaveParameters is handed this panel for loading and for saving, so the window's settings
// belong beneath it; the check boxes of Panel3 lie outside.
void TGM2FBMPFm::BuildPanel1() {
  const int panelHeight = kClientHeight - kToolBarHeight;
  Panel1 = Designed<QFrame>(this, "TPanel", "Panel1",
                            {kClientWidth - kPanel1Width, kToolBarHeight, kPanel1Width, panelHeight});
  Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  BMF_Label1 = Bold(Label(Panel1, "BMF_Label1", {8, 6, 234, 18}, QStringLiteral("Fill Images")));
  SpeedButton2 = Designed<QToolButton>(Panel1, "TSpeedButton", "SpeedButton2", {6, 28, 238, 34},
                                       QStringLiteral("Send result to Preview Window"));
  SpeedButton2->setIcon(SendPicture());
  SpeedButton2->setIconSize(QSize(24, 24));
  SpeedButton2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButton2->setAutoRaise(true);

  BMF_PageControl = Designed<QTabWidget>(Panel1, "TPageControl", "BMF_PageControl", {4, 68, 242, 400});
  BMF_PageControl->setUsesScrollButtons(false);
  BM2F_Tab = AddTabSheet(BMF_PageControl, "BM2F_Tab", QStringLiteral("Fill Bitmaps"));
  BM1F_Tab = AddTabSheet(BMF_PageControl, "BM1F_Tab", QString());
  BMF_PageControl->setTabVisible(BMF_PageControl->indexOf(BM1F_Tab), false);
  BM3F_Tab = AddTabSheet(BMF_PageControl, "BM3F_Tab", QStringLiteral("Colors"));
  BuildFillPage();
  BuildColorPage();

  Panel2 = Designed<QFrame>(Panel1, "TPanel", "Panel2", {4, 474, 242, 100});
  Panel2->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  Label4 = Bold(Label(Panel2, "Label4", {8, 6, 226, 18}, QStringLiteral("Image true size")));
  Label(Panel2, "Label5", {8, 35, 120, 17}, QStringLiteral("Width"));
  Image_TrueWidth = Length(Panel2, "Image_TrueWidth", {140, 32, 90, 21}, 100, 1, kMaxTrueSize);
  Label(Panel2, "Label6", {8, 64, 120, 17}, QStringLiteral("Height"));
  Image_TrueHeight = Length(Panel2, "Image_TrueHeight", {140, 61, 90, 21}, 100, 1, kMaxTrueSize);
}

void TGM2FBMPFm::BuildFillPage() {
  QWidget* page = BM2F_Tab;
  Label(page, "BM2F_methodLabel", {8, 8, 220, 17}, QStringLiteral("Offset type"));
  // The item's index is stored as Method, so the order here is part of the conversion: 0 plain, 1
  // shifted rows, 2 shifted columns.
  BM2F_method = Combo(page, "BM2F_method", {8, 26, 222, 22},
                      {QStringLiteral("Grid"), QStringLiteral("Grid w/ horizontal shift"),
                       QStringLiteral("Grid w/ vertical shift")});
  Label(page, "BM2F_StoneLabel", {8, 54, 220, 17}, QStringLiteral("Stone"));
  // The index becomes StoneMode and is compared with kImageFillColours, so these items cannot be
  // reordered alone either.
  BM2F_Stone =
      Combo(page, "BM2F_Stone", {8, 72, 222, 22}, {QStringLiteral("Change size"), QStringLiteral("Change colour")});
  Label(page, "BM2F_dxLabel", {8, 107, 128, 17}, QStringLiteral("Horizontal distance"));
  // A gap may be 0, in which case the pitch equals the diameter and neighbouring stones touch.
  BM2F_dx = Length(page, "BM2F_dx", {140, 104, 90, 21}, 2, 0, kMaxGap);
  Label(page, "BM2F_dyLabel", {8, 133, 128, 17}, QStringLiteral("Vertical distance"));
  BM2F_dy = Length(page, "BM2F_dy", {140, 130, 90, 21}, 2, 0, kMaxGap);
  BMF_ApplyButton = Button(page, "BMF_ApplyButton", {8, 162, 222, 26}, QStringLiteral("Apply"));

  GroupBox1 = Designed<QGroupBox>(page, "TGroupBox", "GroupBox1", {4, 200, 228, 150}, QStringLiteral("DOT Style"));
  Label(GroupBox1, "CircleMinLabel", {8, 27, 124, 17}, QStringLiteral("Minimum diameter"));
  CircleMin = Length(GroupBox1, "CircleMin", {136, 24, 84, 21}, 1, 0.001, kMaxDiameter);
  Label(GroupBox1, "CircleMaxLabel", {8, 53, 124, 17}, QStringLiteral("Maximum diameter"));
  CircleMax = Length(GroupBox1, "CircleMax", {136, 50, 84, 21}, 5, 0.002, kMaxDiameter);
  Label(GroupBox1, "CircleStepLabel", {8, 79, 124, 17}, QStringLiteral("Stones count"));
  CircleStep = Whole(GroupBox1, "CircleStep", {136, 76, 84, 21}, 2, 2, 256);
  BMF_DOTApply = Button(GroupBox1, "BMF_DOTApply", {8, 110, 212, 26}, QStringLiteral("Apply DOTs"));
}

void TGM2FBMPFm::BuildColorPage() {
  QWidget* page = BM3F_Tab;
  BM3F_UseTransparentColor =
      Check(page, "BM3F_UseTransparentColor", {8, 10, 222, 18}, QStringLiteral("Use transparent colour"), false);
  BM3F_PickTransparentColorButton =
      Button(page, "BM3F_PickTransparentColorButton", {8, 36, 170, 26}, QStringLiteral("Set transparent colour"));
  BM3F_i1 = Designed<QLabel>(page, "TImage", "BM3F_i1", {186, 36, 44, 26});
  BM3F_Label2 = Label(page, "BM3F_Label2", {8, 72, 222, 17}, QStringLiteral("Accuracy"));
  BM3F_ColorTolerance = Designed<QSlider>(page, "TTrackBar", "BM3F_ColorTolerance", {8, 90, 222, 26});
  BM3F_ColorTolerance->setOrientation(Qt::Horizontal);
  // The same scale as a colour channel. The start value of 10 accepts differences of up to 9 in
  // red, green and blue.
  BM3F_ColorTolerance->setRange(0, 255);
  BM3F_ColorTolerance->setValue(10);
  BM3F_InvertColors =
      Check(page, "BM3F_InvertColors", {8, 128, 222, 18}, QStringLiteral("Invert colors (sizes)"), false);
  // The three hidden fields store the picked transparent colour; the swatch and
  // ReadImageFillParams both take it from them.
  RColor = Whole(page, "RColor", {8, 160, 60, 21}, 0, 0, 255);
  GColor = Whole(page, "GColor", {76, 160, 60, 21}, 0, 0, 255);
  BColor = Whole(page, "BColor", {144, 160, 60, 21}, 0, 0, 255);
  for (QWidget* hidden : {static_cast<QWidget*>(RColor), static_cast<QWidget*>(GColor), static_cast<QWidget*>(BColor)})
    hidden->hide();
  // Matches the unchecked box above. The toggled signal switches them later, also when code rather
  // than the user checks the box.
  for (QWidget* w : {static_cast<QWidget*>(BM3F_PickTransparentColorButton), static_cast<QWidget*>(BM3F_i1),
                     static_cast<QWidget*>(BM3F_Label2), static_cast<QWidget*>(BM3F_ColorTolerance)})
    w->setEnabled(false);
}

void TGM2FBMPFm::FormCreate() {
  SetToolWindow();
  SetClientHeight(height() + 1);
}

// Repaints the swatch from the hidden fields, so it must be called after they change. Values are
// rounded and held within 0 to 255, outside which QColor is invalid.
void TGM2FBMPFm::FormActivate() {
  auto component = [](const TMivoNumericEdit* e) {
    return static_cast<int>(std::clamp(std::nearbyint(e->Value()), 0.0, 255.0));
  };
  QPixmap swatch(BM3F_i1->size());
  swatch.fill(QColor(component(RColor), component(GColor), component(BColor)));
  QPainter p(&swatch);
  p.setPen(Qt::black);
  p.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
  // The painter has to let go of the pixmap before the label takes it.
  p.end();
  BM3F_i1->setPixmap(swatch);
}

void TGM2FBMPFm::changeEvent(QEvent* event) {
  TMivoForm::changeEvent(event);
  // The event arrives when the window loses activation as well as when it gains it; the second
  // test keeps the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TGM2FBMPFm::showEvent(QShowEvent* event) {
  TMivoForm::showEvent(event);
  FormActivate();
}

void TGM2FBMPFm::ToolButton1Click() {
  // The window shrinks to its title while the dialog is open, so that it hides no picture.
  const int designed = height();
  SetClientHeight(20);
  TFileDialogOptions options;
  options.Filter = kJpegFilter;
  const std::optional<std::string> path = DlgOpenFile(options);
  // Restored before any of the returns below, so a cancelled dialog or an unreadable file does not
  // leave the window shrunk.
  SetClientHeight(designed);
  if (!path || path->empty() || !plat::FileExists(*path)) return;
  plat::PictureResult picture = plat::LoadJpegFile(*path);
  if (!picture.image) {
    // The previous picture stays.
    DlgShowCaption(kUnreadablePictureItem, "\n" + *path + "\n" + picture.error);
    return;
  }
  // The image is moved out, so picture.image must not be read after this line.
  ImageFillPicture = PictureImage(std::move(*picture.image));
  // A JPEG has no transparency: every pixel is opaque already.
  ImageFillPicture.reinterpretAsFormat(QImage::Format_RGB32);
  // From now on one canvas pixel is one picture pixel. It must precede the painter below, because
  // it replaces the image that is painted on.
  Image1->SetCanvasSize(ImageFillPicture.size());
  {
    QPainter p(&Image1->Canvas);
    p.drawImage(0, 0, ImageFillPicture);
  }
  Image1->update();
  // The pixel counts serve as the starting size, 800 x 600 pixels as 800 and 600, until the user
  // enters the real measures.
  Image_TrueWidth->SetValue(ImageFillPicture.width());
  Image_TrueHeight->SetValue(ImageFillPicture.height());
  // Reached after a successful load alone. A later failed load leaves it set, and rightly so,
  // since the earlier picture is still there.
  ImageLoaded = true;
}

// Maps each refusal to its message, so callers need to act on success only. A new status needs a
// case here, or it would fail without a word.
bool TGM2FBMPFm::ConversionDone(TImageFillStatus Status) {
  switch (Status) {
    case TImageFillStatus::Done:
      return true;
    case TImageFillStatus::NoPicture:
      DlgShowMessage(kLoadImageFirstText);
      break;
    case TImageFillStatus::NoStone:
      DlgShowCaption(kSelectStoneItem);
      break;
    case TImageFillStatus::NoNode:
      DlgShowCaption(kNoPositionItem);
      break;
    case TImageFillStatus::TooManyNodes:
      DlgShowCaption(kTooManyStonesItem);
      break;
  }
  return false;
}

void TGM2FBMPFm::BMF_ApplyButtonClick() {
  DotsMode = false;
  if (!ImageLoaded) {
    DlgShowMessage(kLoadImageFirstText);
    return;
  }
  // The conversion works from ImageFillParams, not from the fields, so this has to come first for
  // the user's latest entries to count.
  ReadImageFillParams();
  ClearListOfStonesToDraw();
  PreviewOn = true;
  // After a refusal nothing is drawn and the canvas keeps the previous result.
  if (ConversionDone(ConvertImageToStones())) DrawImageFillResult();
}

void TGM2FBMPFm::BMF_DOTApplyClick() {
  DotsMode = true;
  if (!ImageLoaded) {
    DlgShowMessage(kLoadImageFirstText);
    return;
  }
  // Needed before the call below, which reads StoneMode to decide how many dot sizes to make.
  ReadImageFillParams();
  const TImageFillStatus status = ConvertImageToDots(CircleMin->Value(), CircleMax->Value(),
                                                     static_cast<int32_t>(std::trunc(CircleStep->Value())));
  if (ConversionDone(status)) DrawImageFillResult();
}

// Sends the stored result as it is, without converting again, so fields changed since the last
// Apply have no effect. The stones are copied, and ImageFillResult keeps its own.
void TGM2FBMPFm::SpeedButton2Click() {
  ClearListOfStonesToDraw();
  PreviewOn = true;
  AllStonesToDraw.count = ImageFillResult.count;
  AllStonesToDraw.Stone = ImageFillResult.Stone;
  // The stones have no shape of their own; the last tool's outline must not come with them.
  AllStonesToDraw.Path = TOneShapeData{};
  AddToListOfStonesToDraw(AllStonesToDraw);
  AddPreview(kPreviewCaption);
  // The callback is empty before InitGM2FBMPForm and after DoneGM2FBMPForm, and calling an empty
  // std::function throws.
  if (ShowPreview()) ShowPreview()();
  Close();
}

void TGM2FBMPFm::BM3F_UseTransparentColorClick() {
  const bool on = BM3F_UseTransparentColor->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(BM3F_PickTransparentColorButton), static_cast<QWidget*>(BM3F_i1),
                     static_cast<QWidget*>(BM3F_Label2), static_cast<QWidget*>(BM3F_ColorTolerance)})
    w->setEnabled(on);
}

void TGM2FBMPFm::BM3F_PickTransparentColorButtonClick() {
  // The message holds up the code until it is closed, and the pixel is read where the mouse is at
  // that moment. Closing it by key leaves the mouse on the colour.
  DlgShowMessage(kPickColourText);
  const std::optional<QRgb> colour = ReadScreenPixelUnderCursor();
  // When the screen cannot be read, the colour picked earlier stays.
  if (!colour) {
    DlgShowCaption(kScreenUnreadableItem);
    return;
  }
  RColor->SetValue(qRed(*colour));
  GColor->SetValue(qGreen(*colour));
  BColor->SetValue(qBlue(*colour));
  FormActivate();
}

void TGM2FBMPFm::FormClose() {
  // Cleared before the save, so a failure there cannot keep the next window from opening.
  ImageFillWindowOpen = false;
  try {
    LoadSaveParameters(Panel1, ConfIniPath, kSettingsSection, true, ParamsSave);
  } catch (const std::exception& e) {
    DlgShowCaption(kSettingsNotSavedItem, std::string("\n") + e.what());
  }
}

void TGM2FBMPFm::done(int result) {
  // Guards against a second entry, for instance while a message of FormClose is open, so that the
  // settings are saved once. Deletion is deferred because this can run inside one of the window's
  // own button handlers.
  if (!closing_) {
    closing_ = true;
    FormClose();
  }
  TMivoForm::done(result);
  // A closed window is never shown again; the next opening builds a new one.
  deleteLater();
}

// ---- the unit ----

TImageFillStatus ConvertImageToDots(double CircleMin, double CircleMax, int32_t CircleStep) {
  DotsMode = true;
  // Stays in force until the function returns, so the conversion and the radius it records both
  // see the dots. The user's chooser comes back even if something throws.
  ScopedChooser dots(DotStones(CircleMin, CircleMax, CircleStep, ImageFillParams.StoneMode));
  ClearListOfStonesToDraw();
  PreviewOn = true;
  const TImageFillStatus status = ConvertImageToStones();
  // The conversion sets these flags node by node according to the mode; for dots both go off in
  // either mode.
  if (status == TImageFillStatus::Done)
    for (TOneStoneToDraw& s : ImageFillResult.Stone) s.UseColor = s.UseSize = false;
  return status;
}

void ShowImageFillWindow(int32_t Units) {
  // Both tests are needed: a closed window awaiting deletion still has a valid pointer but a
  // cleared flag, and must not be raised again.
  if (ImageFillWindowOpen && GM2FBMPFm) {
    GM2FBMPFm->raise();
    GM2FBMPFm->activateWindow();
    return;
  }
  ImageFillWindowOpen = true;
  auto* fm = new TGM2FBMPFm;
  GM2FBMPFm = fm;
  try {
    static constexpr TMivoConvertType units[] = {ctMM, ctM, ctInch};
    // Units is 0 for millimetres, 1 for metres and 2 for inches; any other value leaves the fields
    // in the unit they were designed with.
    if (Units >= 0 && Units <= 2) SetNumericEditUnits(fm, units[Units], 2);
    LoadSaveParameters(fm->Panel1, ConfIniPath, kSettingsSection, true, ParamsLoad);
  } catch (const std::exception& e) {
    // A window that could not be restored is freed, so the next opening builds one.
    ImageFillWindowOpen = false;
    // Deleting the window also resets GM2FBMPFm, a QPointer, to null.
    delete fm;
    DlgShowMessage(e.what());
    return;
  }
  // A new window starts with an empty canvas, so Apply asks for a picture even if ImageFillPicture
  // still holds one from the last time.
  ImageLoaded = false;
  fm->show();
}

// Without a window the parameters keep their values, so a conversion can also run on ones set
// directly.
void ReadImageFillParams() {
  const TGM2FBMPFm* fm = GM2FBMPFm;
  if (!fm) return;
  auto whole = [](const TMivoNumericEdit* e) { return static_cast<int32_t>(std::trunc(e->Value())); };
  TImageFillParams& p = ImageFillParams;
  p.dx = fm->BM2F_dx->Value();
  p.dy = fm->BM2F_dy->Value();
  p.Method = fm->BM2F_method->currentIndex();
  p.StoneMode = fm->BM2F_Stone->currentIndex();
  p.Invert = fm->BM3F_InvertColors->isChecked();
  p.UseTransparentColor = fm->BM3F_UseTransparentColor->isChecked();
  // Packs red lowest: red 255, green 128 and blue 0 give 255 + 128 x 256 = 33,023.
  p.TransparentColor = whole(fm->RColor) + whole(fm->GColor) * 256 + whole(fm->BColor) * 65536;
  p.Tolerance = fm->BM3F_ColorTolerance->value();
  p.TrueWidth = fm->Image_TrueWidth->Value();
  p.TrueHeight = fm->Image_TrueHeight->Value();
}

// Takes the true size from the fields as they stand now, while the stones and their radius come
// from the last conversion.
void DrawImageFillResult() {
  TGM2FBMPFm* fm = GM2FBMPFm;
  if (!fm) return;
  DrawImageFillResult(fm->Image1->Canvas, fm->CheckBox1->isChecked() ? &ImageFillPicture : nullptr,
                      fm->Image_TrueWidth->Value(), fm->Image_TrueHeight->Value(), ImageFillResult,
                      ImageFillResultRadius);
  fm->Image1->update();
}

// Returns the shared state to its starting point and takes over the callback that opens the
// preview.
void InitGM2FBMPForm(std::function<void()> ShowPreviewWindow) {
  ImageFillWindowOpen = false;
  ImageLoaded = false;
  DotsMode = false;
  ImageFillPicture = QImage();
  ImageFillParams = TImageFillParams{};
  ImageFillResult = TAllStonesToDraw{};
  ImageFillResultRadius = 0;
  ShowPreview() = std::move(ShowPreviewWindow);
}

void DoneGM2FBMPForm() {
  // Widgets cannot be destroyed properly once the application object is gone, so the window is
  // deleted only while that exists. A null pointer does no harm here.
  if (QCoreApplication::instance()) delete GM2FBMPFm.data();
  ImageFillWindowOpen = false;
  ImageFillResult = TAllStonesToDraw{};
  ImageFillPicture = QImage();
  // Drops whatever the callback has captured, so nothing of it outlives this call.
  ShowPreview() = nullptr;
}

// The image fill's conversion without its window: the lattice and the resampled bitmap, sizes by
// brightness, colours by the nearest chosen stone, dots, the transparent colour and the drawing.
// Test pictures are built in memory at the lattice's size, so resampling leaves every pixel as it is.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <vector>

#include "GM2FBMPForm.h"

namespace {

int32_t Ref(int r, int g, int b) { return r | g << 8 | b << 16; }

// A chooser of stones given as {radius, colour}; IDs count from 101.
TFilterStones Chooser(const std::vector<std::pair<double, int32_t>>& stones) {
  TFilterStones f;
  int32_t id = 101;
  for (const auto& [r, colour] : stones) f.Stone.push_back({id++, 2 * r, r, colour});
  f.Count = static_cast<int32_t>(f.Stone.size());
  return f;
}

// A picture of cols x rows whose pixel at (x, y), y counted from the top, is colour(x, y).
QImage Picture(int cols, int rows, const std::function<QRgb(int, int)>& colour) {
  QImage img(cols, rows, QImage::Format_RGB32);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) img.setPixel(x, y, colour(x, y));
  return img;
}

// A lattice of cols x rows stones of radius r with no gaps: the frame is 2r cols x 2r rows.
TImageFillParams Frame(int cols, int rows, double r) {
  TImageFillParams p;
  p.dx = p.dy = 0;
  p.TrueWidth = 2 * r * cols;
  p.TrueHeight = 2 * r * rows;
  return p;
}

TAllStonesToDraw Convert(const QImage& picture, const TImageFillParams& p, const TFilterStones& stones,
                         bool dots = false) {
  TAllStonesToDraw result;
  EXPECT_EQ(ConvertImageToStones(picture, p, stones, dots, result), TImageFillStatus::Done);
  EXPECT_EQ(result.count, static_cast<int32_t>(result.Stone.size()));
  return result;
}

// The chooser position of each stone, by ID.
std::vector<int> Entries(const TAllStonesToDraw& result) {
  std::vector<int> out;
  for (const TOneStoneToDraw& s : result.Stone) out.push_back(s.ID - 101);
  return out;
}

std::vector<bool> Enabled(const TAllStonesToDraw& result) {
  std::vector<bool> out;
  for (const TOneStoneToDraw& s : result.Stone) out.push_back(s.Enable);
  return out;
}

TEST(ImageFillLattice, SizesOfTheLatticeAndTheBitmap) {
  const struct {
    const char* name;
    int32_t method;
    double W, H;
    int32_t cols, rows;
    int64_t nodes;
  } cases[] = {
      // Step 4 (radius 1, gaps 2): a row of a 100 mm frame holds x = 0, 4, ... 96.
      {"grid", kImageFillGrid, 100, 100, 25, 25, 625},
      {"grid, a frame just past a step", kImageFillGrid, 100.5, 96, 26, 24, 26 * 24},
      // Shifted rows start at 2; the even rows hold one node more than the last (odd) row, which
      // sizes the bitmap.
      {"shifted rows", kImageFillRowShift, 98, 96, 24, 24, 12 * 25 + 12 * 24},
      {"shifted rows, last row even", kImageFillRowShift, 98, 100, 25, 25, 13 * 25 + 12 * 24},
      {"shifted columns", kImageFillColumnShift, 96, 98, 24, 24, 12 * 25 + 12 * 24},
      {"one node", kImageFillRowShift, 1, 1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    TImageFillParams p;
    p.Method = c.method;
    p.TrueWidth = c.W;
    p.TrueHeight = c.H;
    const TImageFillLattice l = ImageFillLattice(p, 1);
    EXPECT_EQ(l.Status, TImageFillStatus::Done) << c.name;
    EXPECT_EQ(l.Cols, c.cols) << c.name;
    EXPECT_EQ(l.Rows, c.rows) << c.name;
    EXPECT_EQ(l.Nodes, c.nodes) << c.name;
  }
}

TEST(ImageFillLattice, ARowOfTheHundredMillimetreFrameHoldsTwentyFiveStones) {
  TImageFillParams p;  // 100 x 100 mm, gaps 2
  const TAllStonesToDraw result = Convert(Picture(25, 25, [](int, int) { return qRgb(9, 9, 9); }), p,
                                          Chooser({{1, 0}}));
  ASSERT_EQ(result.count, 625);
  for (int i = 0; i < 25; ++i) {
    EXPECT_DOUBLE_EQ(result.Stone[i].x, 4.0 * i);
    EXPECT_DOUBLE_EQ(result.Stone[i].y, 0);
  }
  EXPECT_DOUBLE_EQ(result.Stone[25].y, 4);
  EXPECT_TRUE(result.Path.Sbp.empty());
}

TEST(ImageFillLattice, RefusesAFrameWithoutPositionsAndALatticeBeyondTheCap) {
  const struct {
    const char* name;
    double W, H, dx, r;
    TImageFillStatus status;
  } cases[] = {
      {"no width", 0, 100, 2, 1, TImageFillStatus::NoNode},
      {"negative height", 100, -1, 2, 1, TImageFillStatus::NoNode},
      {"not a number", NAN, 100, 2, 1, TImageFillStatus::NoNode},
      {"a step of zero never advances", 100, 100, 0, 0, TImageFillStatus::TooManyNodes},
      {"25 million nodes", 5000, 5000, 0, 0.5, TImageFillStatus::TooManyNodes},
      {"one axis far beyond the cap", 1e12, 1, 0, 0.5, TImageFillStatus::TooManyNodes},
      {"exactly the cap", 10000, 1000, 0, 0.5, TImageFillStatus::Done},
      {"one row more than the cap", 10000, 1001, 0, 0.5, TImageFillStatus::TooManyNodes},
  };
  for (const auto& c : cases) {
    TImageFillParams p;
    p.TrueWidth = c.W;
    p.TrueHeight = c.H;
    p.dx = p.dy = c.dx;
    EXPECT_EQ(ImageFillLattice(p, c.r).Status, c.status) << c.name;
  }
  // The conversion refuses them too and leaves the last result as it was.
  TAllStonesToDraw result;
  result.count = 1;
  result.Stone.resize(1);
  TImageFillParams p;
  p.TrueWidth = 0;
  const QImage pixel = Picture(1, 1, [](int, int) { return qRgb(0, 0, 0); });
  EXPECT_EQ(ConvertImageToStones(pixel, p, Chooser({{1, 0}}), false, result), TImageFillStatus::NoNode);
  EXPECT_EQ(ConvertImageToStones(pixel, TImageFillParams{}, TFilterStones{}, false, result),
            TImageFillStatus::NoStone);
  EXPECT_EQ(ConvertImageToStones(QImage(), TImageFillParams{}, Chooser({{1, 0}}), false, result),
            TImageFillStatus::NoPicture);
  EXPECT_EQ(result.count, 1);
}

// Each node reads the pixel of its row and column, the first row the bitmap's bottom line; a shifted
// line's extra node reads the last column (or row). Dots in colour mode take the pixel's colour, so
// the stones show which pixel each node read.
TEST(ImageFillLattice, EachNodeReadsItsPixelFromTheBottomLineUp) {
  const auto code = [](int x, int y) { return qRgb(x, y, 77); };
  const TFilterStones dot = Chooser({{1, 0}});
  for (int32_t method : {kImageFillGrid, kImageFillRowShift, kImageFillColumnShift}) {
    TImageFillParams p;
    p.Method = method;
    p.StoneMode = kImageFillColours;
    p.TrueWidth = method == kImageFillColumnShift ? 96 : 98;
    p.TrueHeight = method == kImageFillColumnShift ? 98 : 96;
    const TImageFillLattice l = ImageFillLattice(p, 1);
    const TAllStonesToDraw result = Convert(Picture(l.Cols, l.Rows, code), p, dot, true);
    ASSERT_EQ(result.count, l.Nodes);
    for (const TOneStoneToDraw& s : result.Stone) {
      // Row and column from the position: steps of 4, shifted lines start at 2.
      const int row = static_cast<int>(std::floor(s.y / 4)), col = static_cast<int>(std::floor(s.x / 4));
      const int x = std::min(col, l.Cols - 1), y = std::max(l.Rows - 1 - row, 0);
      ASSERT_EQ(s.Color, Ref(x, y, 77)) << "method " << method << " at " << s.x << ", " << s.y;
      EXPECT_FALSE(s.UseColor);
      EXPECT_EQ(s.ID, 101);
    }
  }
}

TEST(ImageFillSizes, DarkPixelsGetTheLargestStonesUnlessInverted) {
  const TFilterStones three = Chooser({{1, 11}, {2, 22}, {3, 33}});  // ascending, as the chooser sorts
  const TImageFillParams frame = Frame(3, 1, 3);
  const struct {
    const char* name;
    std::vector<QRgb> pixels;
    bool invert;
    std::vector<int> entries;
  } cases[] = {
      {"graded", {qRgb(0, 50, 50), qRgb(128, 0, 0), qRgb(255, 9, 9)}, false, {2, 1, 0}},
      {"graded, inverted", {qRgb(0, 50, 50), qRgb(128, 0, 0), qRgb(255, 9, 9)}, true, {0, 1, 2}},
      {"uniform", {qRgb(90, 90, 90), qRgb(90, 90, 90), qRgb(90, 90, 90)}, false, {0, 0, 0}},
      {"uniform, inverted", {qRgb(90, 90, 90), qRgb(90, 90, 90), qRgb(90, 90, 90)}, true, {0, 0, 0}},
      // Only red counts: green and blue make no difference.
      {"only red counts", {qRgb(0, 0, 0), qRgb(0, 255, 0), qRgb(0, 128, 255)}, false, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    TImageFillParams p = frame;
    p.Invert = c.invert;
    const TAllStonesToDraw result = Convert(Picture(3, 1, [&](int x, int) { return c.pixels[x]; }), p, three);
    EXPECT_EQ(Entries(result), c.entries) << c.name;
    for (const TOneStoneToDraw& s : result.Stone) {
      const TFilterOneStone& chosen = three.Stone[static_cast<size_t>(s.ID - 101)];
      EXPECT_EQ(s.R, chosen.R);
      EXPECT_EQ(s.Color, chosen.Color);
      EXPECT_TRUE(s.UseColor && s.UseSize && s.Enable);
    }
  }
}

TEST(ImageFillSizes, ABrightnessAtAnExactBoundaryGivesItsOwnEntry) {
  // 22 stones and reds 0, 10, ... 220: red 10 k is t = k / 22 and must give entry k (22 x (15 / 22) is
  // 14.999999999999998 in doubles); the brightest is clamped to the last entry.
  std::vector<std::pair<double, int32_t>> stones(22, {0.5, 0});
  const TFilterStones chooser = Chooser(stones);
  TImageFillParams p = Frame(23, 1, 0.5);
  p.Invert = true;
  const TAllStonesToDraw result = Convert(Picture(23, 1, [](int x, int) { return qRgb(10 * x, 0, 0); }), p, chooser);
  std::vector<int> expected;
  for (int k = 0; k <= 22; ++k) expected.push_back(std::min(k, 21));
  EXPECT_EQ(Entries(result), expected);
}

TEST(ImageFillColours, TheNearestChosenColourWinsAndTheFirstOnTies) {
  const int32_t red = Ref(255, 0, 0), blue = Ref(0, 0, 255);
  const struct {
    const char* name;
    std::vector<int32_t> chosen;
    int32_t colour;
    int32_t nearest;
  } cases[] = {
      {"red picks the first entry", {red, blue}, Ref(250, 10, 0), 0},
      {"blue", {red, blue}, Ref(10, 0, 200), 1},
      // Euclidean distance would take the green stone; blue weighs least.
      {"weighted", {Ref(0, 50, 0), Ref(0, 0, 100)}, Ref(0, 0, 0), 1},
      {"a tie goes to the first", {Ref(16, 0, 0), Ref(48, 0, 0)}, Ref(32, 0, 0), 0},
      {"a tie goes to the first, reversed", {Ref(48, 0, 0), Ref(16, 0, 0)}, Ref(32, 0, 0), 0},
      {"an exact match", {red, Ref(1, 2, 3), blue}, Ref(1, 2, 3), 1},
      {"nothing chosen", {}, red, -1},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<double, int32_t>> stones;
    for (int32_t colour : c.chosen) stones.push_back({1, colour});
    EXPECT_EQ(NearestStoneColor(c.colour, Chooser(stones)), c.nearest) << c.name;
  }

  // In colour mode each stone is the entry of the nearest colour, with that entry's own colour.
  TImageFillParams p = Frame(3, 1, 1);
  p.StoneMode = kImageFillColours;
  const TAllStonesToDraw result =
      Convert(Picture(3, 1, [](int x, int) { return x == 1 ? qRgb(0, 0, 255) : qRgb(255, 0, 0); }), p,
              Chooser({{1, red}, {1, blue}}));
  EXPECT_EQ(Entries(result), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(result.Stone[1].Color, blue);
  EXPECT_TRUE(result.Stone[1].UseColor);
}

TEST(ImageFillTransparency, PixelsCloseToTheColourDropTheirStones) {
  // One white catalogue stone: the stones' own colour is far from the transparent colour, so only the
  // pixels can match it.
  const TFilterStones white = Chooser({{1, 0xFFFFFF}});
  const std::vector<QRgb> pixels = {qRgb(10, 20, 30), qRgb(12, 22, 32), qRgb(15, 20, 30), qRgb(200, 200, 200)};
  const struct {
    const char* name;
    int32_t mode;
    bool invert;
    int32_t tolerance;
    std::vector<bool> enabled;
  } cases[] = {
      {"colours", kImageFillColours, false, 3, {false, false, true, true}},
      {"a difference equal to the tolerance keeps its stone", kImageFillColours, false, 5, {false, false, true, true}},
      {"a tolerance of 0 drops nothing", kImageFillColours, false, 0, {true, true, true, true}},
      {"colours on the inverted picture", kImageFillColours, true, 3, {false, false, true, true}},
      {"sizes (the picture inverted)", kImageFillSizes, false, 3, {false, false, true, true}},
      {"sizes, not inverted", kImageFillSizes, true, 6, {false, false, false, true}},
  };
  for (const auto& c : cases) {
    TImageFillParams p = Frame(4, 1, 1);
    p.StoneMode = c.mode;
    p.Invert = c.invert;
    p.UseTransparentColor = true;
    p.TransparentColor = Ref(10, 20, 30);
    p.Tolerance = c.tolerance;
    const TAllStonesToDraw result = Convert(Picture(4, 1, [&](int x, int) { return pixels[x]; }), p, white);
    EXPECT_EQ(Enabled(result), c.enabled) << c.name;
  }
  TImageFillParams off = Frame(4, 1, 1);
  off.TransparentColor = Ref(10, 20, 30);
  off.Tolerance = 255;
  EXPECT_EQ(Enabled(Convert(Picture(4, 1, [&](int x, int) { return pixels[x]; }), off, white)),
            (std::vector<bool>{true, true, true, true}))
      << "unused";
}

TEST(ImageFillDots, GradedWhiteDotsFromTheTwoDiameters) {
  const struct {
    const char* name;
    double min, max;
    int32_t step, mode;
    std::vector<double> diameters;
  } cases[] = {
      {"1 to 5 in 3", 1, 5, 3, kImageFillSizes, {1, 3, 5}},
      {"swapped", 5, 1, 3, kImageFillSizes, {1, 3, 5}},
      {"two", 2, 4, 2, kImageFillSizes, {2, 4}},
      {"colour mode: one dot of the minimum", 5, 1, 3, kImageFillColours, {5}},
  };
  for (const auto& c : cases) {
    const TFilterStones dots = DotStones(c.min, c.max, c.step, c.mode);
    ASSERT_EQ(dots.Count, static_cast<int32_t>(c.diameters.size())) << c.name;
    ASSERT_EQ(dots.Stone.size(), c.diameters.size()) << c.name;
    for (size_t i = 0; i < c.diameters.size(); ++i) {
      EXPECT_DOUBLE_EQ(dots.Stone[i].D, c.diameters[i]) << c.name;
      EXPECT_DOUBLE_EQ(dots.Stone[i].R, c.diameters[i] / 2) << c.name;
      EXPECT_EQ(dots.Stone[i].ID, 1);
      EXPECT_EQ(dots.Stone[i].Color, 0xFFFFFF);
    }
  }
}

class ImageFillGlobals : public testing::Test {
 protected:
  void SetUp() override {
    InitGM2Vars();
    InitGM2FBMPForm(nullptr);
    FilterStones = Chooser({{1, Ref(1, 2, 3)}, {2, Ref(4, 5, 6)}});
    FilterStones.Order = 3;
    FilterStones.Tangent = true;
  }
  void TearDown() override {
    DoneGM2FBMPForm();
    DoneGM2Vars();
  }
  static void ExpectChooserKept() {
    ASSERT_EQ(FilterStones.Count, 2);
    EXPECT_EQ(FilterStones.Stone[1].ID, 102);
    EXPECT_EQ(FilterStones.Stone[1].R, 2);
    EXPECT_EQ(FilterStones.Order, 3);
    EXPECT_TRUE(FilterStones.Tangent);
  }
};

TEST_F(ImageFillGlobals, DotsReplaceTheChooserForOneConversionOnly) {
  ImageFillPicture = Picture(4, 2, [](int x, int y) { return qRgb(60 * x, 100 * y, 7); });
  // Colour mode: one dot of the minimum, 1 mm, so a 4 x 2 mm frame is 4 x 2 dots.
  ImageFillParams = Frame(4, 2, 0.5);
  ImageFillParams.StoneMode = kImageFillColours;
  ASSERT_EQ(ConvertImageToDots(1, 5, 3), TImageFillStatus::Done);
  ExpectChooserKept();
  EXPECT_TRUE(DotsMode);
  EXPECT_TRUE(PreviewOn);
  ASSERT_EQ(ImageFillResult.count, 8);
  EXPECT_DOUBLE_EQ(ImageFillResultRadius, 0.5);
  for (const TOneStoneToDraw& s : ImageFillResult.Stone) {
    EXPECT_EQ(s.R, 0.5);
    EXPECT_EQ(s.ID, 1);
    EXPECT_FALSE(s.UseColor);
    EXPECT_FALSE(s.UseSize);
  }
  EXPECT_EQ(ImageFillResult.Stone[0].Color, Ref(0, 100, 7)) << "the bottom line first";

  // Sizes: the lattice is laid with the largest dot, radius 2.5, and every dot is one of the set.
  ImageFillParams = Frame(4, 2, 2.5);
  ASSERT_EQ(ConvertImageToDots(5, 1, 3), TImageFillStatus::Done);
  ExpectChooserKept();
  for (const TOneStoneToDraw& s : ImageFillResult.Stone) EXPECT_TRUE(s.R == 0.5 || s.R == 1.5 || s.R == 2.5) << s.R;
  EXPECT_DOUBLE_EQ(ImageFillResultRadius, 2.5);
}

TEST_F(ImageFillGlobals, AFailedDotsConversionPutsTheChooserBackAndKeepsTheResult) {
  ImageFillPicture = Picture(2, 2, [](int, int) { return qRgb(1, 1, 1); });
  ImageFillParams = Frame(2, 2, 2.5);
  ASSERT_EQ(ConvertImageToDots(1, 5, 3), TImageFillStatus::Done);
  const int32_t kept = ImageFillResult.count;
  for (double width : {0.0, 5000.0}) {
    ImageFillParams.TrueWidth = ImageFillParams.TrueHeight = width;
    EXPECT_NE(ConvertImageToDots(0.001, 0.002, 2), TImageFillStatus::Done) << width;
    ExpectChooserKept();
    EXPECT_EQ(ImageFillResult.count, kept);
  }
}

TEST(ImageFillDrawing, StonesSitOnTheCanvasOverThePictureOrWhite) {
  QImage canvas(40, 20, QImage::Format_RGB32);
  const QImage green = Picture(40, 20, [](int, int) { return qRgb(0, 160, 0); });
  TAllStonesToDraw result;
  result.Stone = {{}, {}, {}};
  result.count = 3;
  auto set = [](TOneStoneToDraw& s, double x, double y, double r, int32_t colour, bool on) {
    s.x = x;
    s.y = y;
    s.R = r;
    s.Color = colour;
    s.Enable = on;
  };
  set(result.Stone[0], 8, 6, 4, Ref(255, 0, 0), true);
  set(result.Stone[1], 20, 10, 4, Ref(0, 0, 255), false);  // dropped: not drawn
  set(result.Stone[2], 30, 10, 0.1, Ref(255, 255, 0), true);
  for (const QImage* picture : {static_cast<const QImage*>(nullptr), &green}) {
    canvas.fill(Qt::black);
    // Half the canvas's width for twice the frame: 2 mm per pixel across, 1 mm down; Rl 2.
    DrawImageFillResult(canvas, picture, 80, 20, result, 2);
    const QRgb ground = picture ? qRgb(0, 160, 0) : qRgb(255, 255, 255);
    EXPECT_EQ(canvas.pixel(0, 0), ground);
    // X = (8 + 2) / 2 = 5, Y = 20 - (6 + 2) = 12, D = 2 r / 2 = 4: the box is (2, 9) to (8, 15).
    EXPECT_EQ(canvas.pixel(5, 12), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(2, 12), qRgb(0, 0, 0)) << "the outline";
    EXPECT_EQ(canvas.pixel(8, 12), ground);
    EXPECT_EQ(canvas.pixel(11, 8), ground) << "a dropped stone";
    // A stone under two pixels is drawn two pixels wide around X = 16, Y = 8.
    int drawn = 0;
    for (int y = 4; y <= 12; ++y)
      for (int x = 12; x <= 20; ++x) drawn += canvas.pixel(x, y) != ground;
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(canvas.pixel(13, 8), ground);
    EXPECT_EQ(canvas.pixel(18, 8), ground);
  }
}

}  // namespace

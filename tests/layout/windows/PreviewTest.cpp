#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "ShapeFixtures.h"
#include "WindowsFixture.h"

using namespace windows_test;

namespace {

constexpr int32_t kRed = 0x0000FF;  // 0x00BBGGRR
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kGreen = 0x00FF00;
const QSize kCanvas(573, 412);  // the picture of the window

TOneStoneToDraw Stone(double x, double y, double r, int32_t color, bool enable = true) {
  TOneStoneToDraw s;
  s.x = x;
  s.y = y;
  s.R = r;
  s.Color = color;
  s.ID = 1;
  s.UseColor = s.UseSize = true;
  s.Enable = enable;
  return s;
}

void AddEntry(const std::string& caption, std::vector<TOneStoneToDraw> stones, TOneShapeData path = {}) {
  TAllStonesToDraw group;
  group.Stone = std::move(stones);
  group.count = static_cast<int32_t>(group.Stone.size());
  group.Path = std::move(path);
  TListOfStonesToDraw list;
  list.StonesItem.push_back(group);
  list.count = 1;
  AppendPreviewEntry(list, caption);
}

// An open polyline as the collector's flattening leaves it.
TOneShapeData Line(std::initializer_list<std::pair<double, double>> points) {
  TSbpData s;
  for (auto [x, y] : points) s.Node.push_back({x, y, true, 0});
  s.NodeCount = static_cast<int32_t>(s.Node.size());
  TOneShapeData shape;
  shape.Sbp.push_back(s);
  shape.SbpCount = 1;
  return shape;
}

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
const QColor kWhite(Qt::white);

bool AllWhite(const QImage& image, QRect area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) != kWhite) return false;
  return true;
}

class PreviewTest : public WindowsTest {
 protected:
  // Red at (0, 0) and blue at (10, 5), both of radius 1: the extent is 12 x 7 mm, the scale
  // min(561 / 12, 400 / 7) = 46.75, centred vertically by 36 pixels.
  void TwoEntries() {
    AddEntry("Fill Grid", {Stone(0, 0, 1, kRed)}, Line({{-1, -1}, {11, -1}}));
    AddEntry("AlongCurve", {Stone(10, 5, 1, kBlue), Stone(5, 2, 1, kGreen, false)});
  }
  QImage canvas{kCanvas, QImage::Format_RGB32};
};

TEST_F(PreviewTest, FittingPlacesTheStonesWithMarginsAndFlipsY) {
  TwoEntries();
  DrawPreview(canvas, true);
  EXPECT_DOUBLE_EQ(PreviewScale, 46.75);
  EXPECT_TRUE(PreviewBounds.Valid);
  EXPECT_DOUBLE_EQ(PreviewBounds.MinX, -1);
  EXPECT_DOUBLE_EQ(PreviewBounds.MaxY, 6);
  // Red centre at (6 + 46, 412 - (46 + 6 + 36)); blue higher up, as y grows upward in the document.
  EXPECT_EQ(At(canvas, 52, 324), QColor(255, 0, 0));
  EXPECT_EQ(At(canvas, 520, 90), QColor(0, 0, 255));
  // A disabled stone is not drawn.
  EXPECT_EQ(At(canvas, 6 + 280, 412 - (140 + 42)), kWhite);
  // The extent keeps six pixels to the left edge; the outline of the shape is silver.
  EXPECT_TRUE(AllWhite(canvas, {0, 40, 6, 370}));
  EXPECT_NE(At(canvas, 6, 324), kWhite);
  EXPECT_EQ(At(canvas, 300, 370), QColor(192, 192, 192));
  // The hints on light pink in the top-left corner.
  EXPECT_EQ(At(canvas, 198, 32), QColor(255, 208, 208));
  EXPECT_EQ(At(canvas, 199, 33), QColor(Qt::black));
  EXPECT_EQ(At(canvas, 200, 34), kWhite);
}

TEST_F(PreviewTest, UntickingHidesAnEntryButKeepsExtentAndScale) {
  TwoEntries();
  DrawPreview(canvas, true);
  PreviewList.List[1].Enabled = false;
  DrawPreview(canvas, false);
  EXPECT_DOUBLE_EQ(PreviewScale, 46.75);
  EXPECT_EQ(At(canvas, 52, 324), QColor(255, 0, 0));
  EXPECT_EQ(At(canvas, 520, 90), kWhite);
  EXPECT_EQ(At(canvas, 198, 32), kWhite);  // a redraw without fitting paints over the hints
  PreviewList.List[0].Enabled = false;
  DrawPreview(canvas, false);
  EXPECT_TRUE(AllWhite(canvas, canvas.rect()));
}

TEST_F(PreviewTest, NothingToDrawGivesAWhitePicture) {
  DrawPreview(canvas, true);
  EXPECT_TRUE(AllWhite(canvas, canvas.rect()));
  AddEntry("Fill Island", {});
  DrawPreview(canvas, true);
  EXPECT_TRUE(AllWhite(canvas, canvas.rect()));
  EXPECT_FALSE(PreviewBounds.Valid);
}

TEST_F(PreviewTest, DegenerateAndFarAwayStonesAreDrawnSafely) {
  // A single point: no extent on either axis gives the largest scale, not a division by zero.
  AddEntry("Connect stones", {Stone(3, 4, 0, kRed)});
  DrawPreview(canvas, true);
  EXPECT_DOUBLE_EQ(PreviewScale, kPreviewMaxScale);
  EXPECT_NE(At(canvas, 286, 206), kWhite);  // two pixels wide, in the middle
  EXPECT_TRUE(AllWhite(canvas, {0, 40, 284, 372}));
  // A row of stones: only the other axis limits the scale.
  ClearPreviewList();
  AddEntry("AlongCurve", {Stone(0, 0, 0, kRed), Stone(100, 0, 0, kRed)});
  DrawPreview(canvas, true);
  EXPECT_DOUBLE_EQ(PreviewScale, 5.61);
  // A tiny stone in a large extent is still two pixels wide.
  ClearPreviewList();
  AddEntry("Fill Random", {Stone(0, 0, 0.0001, kGreen), Stone(1000, 1000, 1, kRed)});
  DrawPreview(canvas, true);
  EXPECT_NE(At(canvas, 86, 406), kWhite);  // at (80 + 6, 412 - 6)

  // Stones very far apart, and a pan far off: the coordinates are clamped before they become
  // pixels, so nothing wraps around into view.
  ClearPreviewList();
  AddEntry("Fill Grid", {Stone(-1e12, -1e12, 1, kRed), Stone(1e12, 1e12, 1, kBlue)});
  DrawPreview(canvas, true);
  EXPECT_DOUBLE_EQ(PreviewScale, kPreviewMinScale);
  EXPECT_TRUE(AllWhite(canvas, {0, 40, 573, 372}));
  EXPECT_TRUE(AllWhite(canvas, {210, 0, 363, 412}));
  PreviewPanX = PreviewPanY = 1e300;
  DrawPreview(canvas, false);
  EXPECT_TRUE(AllWhite(canvas, canvas.rect()));
}

TEST_F(PreviewTest, TheWindowListsTheEntriesAndFollowsTheirTicks) {
  TwoEntries();
  AddEntry("Fill Island", {});
  ShowPreviewWindow();
  ASSERT_TRUE(PreviewFm);
  TGM2PreviewFm& fm = *PreviewFm;
  EXPECT_TRUE(PreviewWindowOpen);
  EXPECT_TRUE(fm.isVisible());
  EXPECT_EQ(fm.windowTitle(), "Glimra");
  EXPECT_EQ(fm.size(), QSize(829, 418));
  EXPECT_TRUE(fm.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(fm.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_EQ(fm.Image1->size(), kCanvas);
  ASSERT_EQ(fm.PList->topLevelItemCount(), 3);
  EXPECT_EQ(fm.PList->headerItem()->text(0), "Method");
  EXPECT_EQ(fm.PList->headerItem()->text(1), "GMc");
  const char* captions[] = {"Fill Grid", "AlongCurve", "Fill Island"};
  const char* counts[] = {"1", "1", "0"};  // enabled stones only
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fm.PList->topLevelItem(i)->text(0), captions[i]);
    EXPECT_EQ(fm.PList->topLevelItem(i)->text(1), counts[i]);
    EXPECT_EQ(fm.PList->topLevelItem(i)->checkState(0), Qt::Checked);
  }
  EXPECT_EQ(At(fm.Image1->Canvas, 520, 90), QColor(0, 0, 255));
  SaveGrab(fm, "preview-two-entries");

  fm.PList->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(PreviewList.List[1].Enabled);
  EXPECT_EQ(At(fm.Image1->Canvas, 520, 90), kWhite);
  EXPECT_EQ(At(fm.Image1->Canvas, 52, 324), QColor(255, 0, 0));

  // A refresh of the open window keeps the window and fits again.
  AddEntry("Fill Grid Shift", {Stone(20, 20, 1, kRed)});
  ShowPreviewWindow();
  EXPECT_EQ(PreviewFm.data(), &fm);
  EXPECT_EQ(fm.PList->topLevelItemCount(), 4);
  EXPECT_EQ(fm.PList->topLevelItem(1)->checkState(0), Qt::Unchecked);

  // Esc closes; the entries stay, and the next opening makes a new window.
  QTest::keyClick(&fm, Qt::Key_Escape);
  EXPECT_FALSE(PreviewWindowOpen);
  EXPECT_FALSE(fm.isVisible());
  EXPECT_EQ(PreviewList.Count, 4);
  ShowPreviewWindow();
  EXPECT_TRUE(PreviewFm->isVisible());
  EXPECT_EQ(PreviewFm->PList->topLevelItemCount(), 4);
}

TEST_F(PreviewTest, DraggingMovesThePictureOnRelease) {
  TwoEntries();
  ShowPreviewWindow();
  TGM2PreviewFm& fm = *PreviewFm;
  const QImage fitted = fm.Image1->Canvas;

  // Purely along one axis: no moving outline while the button is held.
  fm.Image1MouseDown({100, 100});
  fm.Image1MouseMove({150, 100});
  EXPECT_EQ(fm.Image1->Canvas, fitted);
  fm.Image1MouseUp();
  EXPECT_DOUBLE_EQ(PreviewPanX, 50 / 46.75);
  EXPECT_EQ(At(fm.Image1->Canvas, 52 + 50, 324), QColor(255, 0, 0));
  EXPECT_EQ(At(fm.Image1->Canvas, 52, 324), kWhite);

  // A diagonal drag shows the extent's outline on grey and follows the mouse.
  fm.Image1MouseDown({100, 100});
  fm.Image1MouseMove({90, 120});
  EXPECT_EQ(At(fm.Image1->Canvas, 300, 250), QColor(208, 208, 208));
  fm.Image1MouseUp();
  const double panX = PreviewPanX, panY = PreviewPanY;
  EXPECT_DOUBLE_EQ(panY, -20 / 46.75);

  // A release with no press before it moves nothing.
  fm.Image1MouseUp();
  EXPECT_EQ(PreviewPanX, panX);
  EXPECT_EQ(PreviewPanY, panY);
}

TEST_F(PreviewTest, EverySecondWheelMessageZoomsWithinTheLimits) {
  TwoEntries();
  ShowPreviewWindow();
  TGM2PreviewFm& fm = *PreviewFm;
  fm.FormMouseWheel(true);  // not over the picture: only the skip flag flips
  fm.FormMouseWheel(true);
  EXPECT_DOUBLE_EQ(PreviewScale, 46.75);

  PreviewWheelSkip = false;
  PreviewHover = true;
  fm.Image1MouseMove({286, 206});  // the centre: zooming keeps the pan
  for (int i = 0; i < 3; ++i) fm.FormMouseWheel(true);
  EXPECT_DOUBLE_EQ(PreviewScale, 46.75 * 1.5);
  EXPECT_DOUBLE_EQ(PreviewPanX, 0);

  for (int i = 0; i < 60; ++i) fm.FormMouseWheel(true);
  EXPECT_DOUBLE_EQ(PreviewScale, kPreviewMaxScale);
  for (int i = 0; i < 200; ++i) fm.FormMouseWheel(false);
  EXPECT_DOUBLE_EQ(PreviewScale, kPreviewMinScale);
}

TEST_F(PreviewTest, ClearListAndCloseEmptiesTheList) {
  TwoEntries();
  ShowPreviewWindow();
  TGM2PreviewFm& fm = *PreviewFm;
  fm.Button0->click();
  EXPECT_EQ(PreviewList.Count, 0);
  EXPECT_EQ(fm.PList->topLevelItemCount(), 0);
  EXPECT_FALSE(PreviewWindowOpen);
  EXPECT_FALSE(fm.isVisible());
  EXPECT_TRUE(AllWhite(fm.Image1->Canvas, fm.Image1->Canvas.rect()));
}

}  // namespace

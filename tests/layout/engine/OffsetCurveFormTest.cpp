#include <gtest/gtest.h>

#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cstdlib>

#include "MivoForm.h"
#include "MivoNumericEdit.h"
#include "OffsetCurveForm.h"
#include "OffsetFixtures.h"

using namespace offset_fixtures;

namespace {

TOneShapeData Ring() {
  return ShapeOf({Closed(Square(0, 0, 20)), Closed({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, false)});
}

int CountPixels(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
  return n;
}

}  // namespace

TEST(TOffsetCurveFm, ShowsSourceAndOffsetAsDesigned) {
  TOffsetCurveFm form(Ring());
  EXPECT_EQ(form.windowTitle(), "Mivo");
  EXPECT_TRUE(form.windowFlags() & Qt::Tool);
  auto* slider = form.findChild<QSlider*>("TrackBar1");
  auto* edit = form.findChild<TMivoNumericEdit*>("Offset");
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(slider->minimum(), -100);
  EXPECT_EQ(slider->maximum(), 100);
  EXPECT_EQ(slider->value(), 10);
  EXPECT_EQ(edit->ValueType(), vtFloat);
  EXPECT_EQ(edit->ConvertTo(), ctMM);
  EXPECT_EQ(edit->text(), "4.00");  // "4,00" under a comma locale
  QStringList captions;
  for (auto* b : form.findChildren<QPushButton*>()) captions << b->text();
  captions.sort();
  EXPECT_EQ(captions, (QStringList{"+", "-", "<>"}));

  // Drawn once on creation: the 4 mm offset of the ring is its grown outline and shrunk hole.
  EXPECT_DOUBLE_EQ(form.OffsetValue(), 4);
  EXPECT_EQ(form.LastResult().SbpCount, 2);
  EXPECT_GT(CountPixels(form.Picture(), qRgb(0, 128, 0)), 0);
  EXPECT_GT(CountPixels(form.Picture(), qRgb(0, 0, 0)), 0);
  // The box fills the image less 80 pixels each side: 20 mm over 560 - 160 pixels.
  EXPECT_DOUBLE_EQ(form.Scale(), (form.Picture().height() - 160) / 20.0);

  form.show();
  if (const char* dir = std::getenv("MIVO_GRAB_DIR")) form.grab().save(QString(dir) + "/TOffsetCurveFm.png");

  // The slider sets a tenth of its position: -1 mm shrinks the ring into two loops as well.
  slider->setValue(-10);
  EXPECT_DOUBLE_EQ(form.OffsetValue(), -1);
  EXPECT_EQ(form.LastResult().SbpCount, 2);
  slider->setValue(-30);
  EXPECT_EQ(form.LastResult().SbpCount, 0);

  const double scale = form.Scale();
  form.ZoomIn();
  EXPECT_DOUBLE_EQ(form.Scale(), scale * 1.5);
  form.ZoomOut();
  EXPECT_DOUBLE_EQ(form.Scale(), scale);
}

// Dragging moves the drawing by the drag distance.
TEST(TOffsetCurveFm, PansByTheDragDistance) {
  TOffsetCurveFm form(ShapeOf({Closed(Square(0, 0, 20))}));
  const QImage before = form.Picture();
  form.Pan(QPoint(100, 100), QPoint(130, 90));
  const QImage after = form.Picture();
  // The green square's left edge moves 30 pixels right, its bottom edge 10 pixels up.
  auto leftmostGreen = [](const QImage& image) {
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == qRgb(0, 128, 0)) return QPoint(x, y);
    return QPoint(-1, -1);
  };
  EXPECT_EQ(leftmostGreen(after).x() - leftmostGreen(before).x(), 30);
}

// With Debug set the entry only shows the window, which Esc closes, and leaves the result alone.
TEST(MakeOffsetCurve, DebugOpensTheWindowOnly) {
  TOneShapeData shape = Ring();
  TOneShapeData result = ShapeOf({Closed(Square(0, 0, 1))});
  int shown = 0;
  ScopedModalHook hook([&](QWidget& w) {
    auto* form = qobject_cast<TOffsetCurveFm*>(&w);
    ASSERT_NE(form, nullptr);
    ++shown;
    EXPECT_EQ(form->LastResult().SbpCount, 2);
    QTest::keyClick(form, Qt::Key_Escape);
  });
  MakeOffsetCurve(shape, true, result, 2);
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(result.SbpCount, 1);
  EXPECT_EQ(result.Sbp[0].NodeCount, 5);
}

// The image-fill window: its designed controls and settings, opening a JPEG, the two Apply buttons,
// sending the result to the preview, and the transparent colour's picker.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include <cstdlib>

#include "EngineFixture.h"
#include "FormatSettings.h"
#include "GM2FBMPForm.h"
#include "IniFile.h"
#include "MivoNumericEdit.h"
#include "ScreenPixel.h"
#include "TranslateForm.h"

using namespace engine_test;

namespace {

// Grabs are written only when MIVO_GRAB_DIR is set and not empty, so an ordinary run leaves no
// pictures behind.
void SaveGrab(QWidget& window, const std::string& name) {
  const char* dir = std::getenv("MIVO_GRAB_DIR");
  if (dir && *dir) window.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

// Qt holds a deleteLater() until an event loop runs, and a test body never returns to one. Sending
// the posted DeferredDelete events by hand, for every receiver (nullptr), makes closed windows
// really go.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A photograph-like test picture: a sky, a sun and a hill over a dark ground.
QImage Landscape(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  // The sky is one fill per row, and integer arithmetic steps the colour: (70, 130, 230) at the
  // top, (130, 175, 230) halfway down.
  for (int y = 0; y < h; ++y) p.fillRect(0, y, w, 1, QColor(70 + 120 * y / h, 130 + 90 * y / h, 230));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 200, 40));
  p.drawEllipse(QPoint(w * 3 / 4, h / 4), h / 7, h / 7);
  p.setBrush(QColor(40, 120, 40));
  // The hill is wider than the picture so that its ends fall outside. At 120 x 80 it starts at x =
  // -30 and is 180 wide, with its top at y = 40.
  p.drawEllipse(QRect(-w / 4, h / 2, w * 3 / 2, h));
  p.setBrush(QColor(60, 40, 20));
  p.drawRect(0, h * 5 / 6, w, h);
  return img;
}

// Each test gets a fresh install root with the message tables loaded. The window itself is opened
// by the test, and its results are read from globals such as ImageFillParams and ImageFillResult.
class ImageFillWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InitMessageTables();
    // The callback stands in for the preview window: sending a result only raises the counter,
    // which the tests compare with the number of sends.
    InitGM2FBMPForm([this] { ++previewShown; });
  }
  // Undoes SetUp in reverse. Pending deletions are delivered before the tables are released, so
  // that no window outlives the texts and the base fixture's environment.
  void TearDown() override {
    DoneGM2FBMPForm();
    FlushDeletes();
    ReleaseMessageTables();
    EngineTest::TearDown();
  }

  // Units choose how lengths are shown: 0 is millimetres, 2 inches. The reference is good only
  // until the window closes; after that go through GM2FBMPFm, which then reads as null.
  TGM2FBMPFm& Open(int32_t units = 0) {
    ShowImageFillWindow(units);
    EXPECT_TRUE(GM2FBMPFm);
    return *GM2FBMPFm;
  }
  // Closing leaves the deletion pending, so the flush is needed before a test may expect GM2FBMPFm
  // to be null or open a fresh window.
  void CloseWindow() {
    if (GM2FBMPFm) GM2FBMPFm->Close();
    FlushDeletes();
  }
  // Writes the picture as a JPEG under the install root and opens it through the window's dialog.
  std::string WriteJpeg(const QImage& picture, const std::string& name = "photo.jpg") {
    const std::string path = root.Path(name);
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "JPG", 95));
    return path;
  }
  // The answer is queued first because the click runs the whole dialog before it returns. An empty
  // path plays the cancelled dialog.
  void OpenPicture(TGM2FBMPFm& fm, const std::string& path) {
    dialogs.AnswerFile(path);
    fm.ToolButton1->click();
  }
  static std::string Caption(int item) { return ProgressCaption(GlimraCaptionsRow, item); }

  int previewShown = 0;
  // Fixed formats keep texts such as "3.5" in the ini file and "0.1378" in an edit independent of
  // the machine's locale.
  plat::ScopedFormats formats{{'.', "dd.MM.yyyy", "HH:mm:ss"}};
};

TEST_F(ImageFillWindowTest, TheWindowAsDesignedOpensOnce) {
  TGM2FBMPFm& fm = Open();
  EXPECT_TRUE(ImageFillWindowOpen);
  EXPECT_TRUE(fm.isVisible());
  EXPECT_FALSE(fm.isModal());
  EXPECT_EQ(fm.windowTitle(), "Glimra");
  EXPECT_EQ(fm.size(), QSize(797, 612));
  // The mask strips the hint bits and leaves the window type alone; the stay-on-top hint is
  // therefore checked separately.
  EXPECT_EQ(fm.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(fm.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(fm.ToolButton1->text(), "Open Jpeg image");
  EXPECT_EQ(fm.SpeedButton2->text(), "Send result to Preview Window");
  EXPECT_EQ(fm.BMF_Label1->text(), "Fill Images");
  EXPECT_EQ(fm.BMF_PageControl->count(), 3);
  // The second page is hidden, not removed, so it still counts among the three and the pages after
  // it keep their indexes.
  EXPECT_FALSE(fm.BMF_PageControl->isTabVisible(1));
  EXPECT_EQ(fm.BMF_PageControl->tabText(0), "Fill Bitmaps");
  EXPECT_EQ(fm.GroupBox1->title(), "DOT Style");
  EXPECT_EQ(fm.BM2F_method->count(), 3);
  EXPECT_EQ(fm.BM2F_method->itemText(2), "Grid w/ vertical shift");
  EXPECT_EQ(fm.BM2F_Stone->itemText(1), "Change colour");
  for (auto [edit, value] : {std::pair{fm.BM2F_dx, 2.0}, std::pair{fm.BM2F_dy, 2.0}, std::pair{fm.CircleMin, 1.0},
                             std::pair{fm.CircleMax, 5.0}, std::pair{fm.CircleStep, 2.0},
                             std::pair{fm.Image_TrueWidth, 100.0}, std::pair{fm.Image_TrueHeight, 100.0},
                             std::pair{fm.RColor, 0.0}})
    EXPECT_EQ(edit->Value(), value) << edit->objectName().toStdString();
  EXPECT_EQ(fm.BM3F_ColorTolerance->value(), 10);
  EXPECT_TRUE(fm.CheckBox1->isChecked());
  EXPECT_TRUE(fm.CheckBox2->isChecked());
  EXPECT_FALSE(fm.CheckBox2->isEnabled());
  EXPECT_FALSE(fm.RColor->isVisible());
  SaveGrab(fm, "imagefill-empty");
  fm.BMF_PageControl->setCurrentWidget(fm.BM3F_Tab);
  SaveGrab(fm, "imagefill-colours-page");

  // The transparent colour's controls follow their check box.
  const std::vector<QWidget*> transparency = {fm.BM3F_PickTransparentColorButton, fm.BM3F_i1, fm.BM3F_Label2,
                                              fm.BM3F_ColorTolerance};
  for (QWidget* w : transparency) EXPECT_FALSE(w->isEnabled());
  fm.BM3F_UseTransparentColor->setChecked(true);
  for (QWidget* w : transparency) EXPECT_TRUE(w->isEnabled());
  fm.BM3F_UseTransparentColor->setChecked(false);
  for (QWidget* w : transparency) EXPECT_FALSE(w->isEnabled());

  // A second opening only focuses the window.
  ShowImageFillWindow(0);
  // Comparing addresses proves that the second call built no new window.
  EXPECT_EQ(GM2FBMPFm.data(), &fm);
  CloseWindow();
  EXPECT_FALSE(ImageFillWindowOpen);
  EXPECT_FALSE(GM2FBMPFm);
}

TEST_F(ImageFillWindowTest, SettingsComeBackFromBMPFormAndLengthsShowInTheUnit) {
  TGM2FBMPFm& fm = Open();
  fm.BM2F_method->setCurrentIndex(2);
  fm.BM2F_Stone->setCurrentIndex(1);
  fm.BM2F_dx->SetValue(3.5);
  fm.CircleStep->SetValue(7);
  fm.Image_TrueWidth->SetValue(250);
  fm.BM3F_UseTransparentColor->setChecked(true);
  fm.BM3F_InvertColors->setChecked(true);
  fm.GColor->SetValue(120);
  // Moved off its default of 10 on purpose: after reopening, 10 shows that the value was not
  // carried over, where 40 would show that it was.
  fm.BM3F_ColorTolerance->setValue(40);
  CloseWindow();
  plat::IniFile ini(ConfIniPath);
  // The default of -1 is no valid index, so a missing key cannot pass for a saved one.
  EXPECT_EQ(ini.ReadInteger("BMPForm", "BM2F_method", -1), 2);
  EXPECT_EQ(ini.ReadString("BMPForm", "BM2F_dx", ""), "3.5");
  EXPECT_EQ(ini.ReadString("BMPForm", "GColor", ""), "120");
  EXPECT_FALSE(ini.Find("BMPForm", "BM3F_ColorTolerance")) << "track bars are not saved";

  TGM2FBMPFm& again = Open(2);
  EXPECT_EQ(again.BM2F_method->currentIndex(), 2);
  EXPECT_EQ(again.BM2F_Stone->currentIndex(), 1);
  // Value() stays in millimetres whatever the unit; only the text is converted: 3.5 / 25.4 =
  // 0.13780, shown as 0.1378. CircleStep is no length and keeps its plain "7".
  EXPECT_EQ(again.BM2F_dx->Value(), 3.5);
  EXPECT_EQ(again.BM2F_dx->text(), "0.1378");  // inches, four decimals
  EXPECT_EQ(again.CircleStep->text(), "7");
  EXPECT_EQ(again.Image_TrueWidth->Value(), 250);
  EXPECT_TRUE(again.BM3F_ColorTolerance->isEnabled()) << "the check box's handler ran on loading";
  EXPECT_EQ(again.BM3F_ColorTolerance->value(), 10);
  // Copies the controls into the global ImageFillParams. The checks below also tie the combo box
  // indexes to the constants: index 2 is the column shift, index 1 the colours.
  ReadImageFillParams();
  EXPECT_EQ(ImageFillParams.Method, kImageFillColumnShift);
  EXPECT_EQ(ImageFillParams.StoneMode, kImageFillColours);
  EXPECT_TRUE(ImageFillParams.Invert);
  EXPECT_TRUE(ImageFillParams.UseTransparentColor);
  // Red is in the lowest byte, green in the next: with red and blue left at 0, a green of 120
  // gives 120 * 256 = 30720.
  EXPECT_EQ(ImageFillParams.TransparentColor, 120 * 256);
  EXPECT_EQ(ImageFillParams.TrueWidth, 250);
}

TEST_F(ImageFillWindowTest, AJpegOpensAtOnePixelPerMillimetreAndABadFileKeepsThePicture) {
  TGM2FBMPFm& fm = Open();
  const std::string photo = WriteJpeg(Landscape(120, 80));
  OpenPicture(fm, photo);
  ASSERT_EQ(dialogs.FileDialogs().size(), 1u);
  EXPECT_EQ(dialogs.FileDialogs()[0].Filter, "JPEG (*.jpg)");
  EXPECT_FALSE(dialogs.FileDialogs()[0].Save);
  EXPECT_EQ(fm.size(), QSize(797, 612)) << "the height comes back after the dialog";
  EXPECT_TRUE(ImageLoaded);
  EXPECT_EQ(ImageFillPicture.size(), QSize(120, 80));
  EXPECT_EQ(fm.Image1->size(), QSize(120, 80));
  EXPECT_EQ(fm.Image1->Canvas.size(), QSize(120, 80));
  // One pixel counts as one millimetre until the user types another size, so 120 x 80 pixels give
  // 120 x 80 mm.
  EXPECT_EQ(fm.Image_TrueWidth->Value(), 120);
  EXPECT_EQ(fm.Image_TrueHeight->Value(), 80);
  EXPECT_TRUE(dialogs.Messages().empty());

  // Damaged or not a JPEG at all: a message, and the picture stays.
  const std::string jpeg = root.ReadFile("photo.jpg");
  // Twenty bytes keep the JPEG signature but no picture data, so this file fails in decoding,
  // while the text file is not a JPEG from its first byte.
  root.WriteFile("cut.jpg", jpeg.substr(0, 20));
  root.WriteFile("text.jpg", "this is no picture");
  // A width other than the picture's own 120 shows whether a failed opening resets the size edits.
  fm.Image_TrueWidth->SetValue(90);
  for (const char* name : {"cut.jpg", "text.jpg"}) {
    OpenPicture(fm, root.Path(name));
    ASSERT_FALSE(dialogs.Messages().empty()) << name;
    // rfind with position 0 is a "starts with" test. The caption and the path are fixed; the
    // reason after the second line break may vary.
    EXPECT_EQ(dialogs.Messages().back().rfind(Caption(56) + "\n" + root.Path(name) + "\n", 0), 0u)
        << dialogs.Messages().back();
    EXPECT_EQ(ImageFillPicture.size(), QSize(120, 80));
    EXPECT_EQ(fm.Image_TrueWidth->Value(), 90);
  }
  EXPECT_EQ(dialogs.Messages().size(), 2u);
  // A cancelled dialog or a file that is not there changes nothing and says nothing.
  for (const std::string& answer : {std::string(), root.Path("gone.jpg")}) OpenPicture(fm, answer);
  EXPECT_EQ(dialogs.Messages().size(), 2u);
  EXPECT_TRUE(ImageLoaded);

  // The next opening of the window starts without a picture, though the last one is kept.
  CloseWindow();
  Open();
  // ImageLoaded is what Apply goes by, so a kept picture alone does not count as an opened one.
  EXPECT_FALSE(ImageLoaded);
  EXPECT_EQ(ImageFillPicture.size(), QSize(120, 80));
}

TEST_F(ImageFillWindowTest, ApplyNeedsAPictureAndAStoneAndRefusesAHugeLattice) {
  TGM2FBMPFm& fm = Open();
  fm.BMF_ApplyButton->click();
  fm.BMF_DOTApply->click();
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{"Load image first!", "Load image first!"}));
  OpenPicture(fm, WriteJpeg(Landscape(40, 30)));

  // Nothing chosen: Apply asks for a stone; the dots need none.
  fm.BMF_ApplyButton->click();
  EXPECT_EQ(dialogs.Messages().back(), "Select stone!");
  EXPECT_EQ(ImageFillResult.count, 0);
  fm.BMF_DOTApply->click();
  // Two "Load image first!" and one "Select stone!" make three: the dots added no message.
  EXPECT_EQ(dialogs.Messages().size(), 3u);
  // The 2.5 is the radius of the largest dot, half of the default CircleMax of 5.
  EXPECT_EQ(ImageFillResult.count, ImageFillLattice(ImageFillParams, 2.5).Nodes);
  EXPECT_EQ(FilterStones.Count, 0);
  // A chosen row whose stone has gone from the catalogue is no stone.
  FilterStones.Stone.assign(1, TFilterOneStone{});
  FilterStones.Count = 1;
  fm.BMF_ApplyButton->click();
  EXPECT_EQ(dialogs.Messages().back(), "Select stone!");
  EXPECT_EQ(ImageFillResult.count, ImageFillLattice(ImageFillParams, 2.5).Nodes) << "the dots stay";

  // Dots of a thousandth of a millimetre over 5 m: a message, and the last result and the chooser stay.
  Choose({SS6});
  const TFilterStones chosen = FilterStones;
  const int32_t kept = ImageFillResult.count;
  fm.Image_TrueWidth->SetValue(5000);
  fm.Image_TrueHeight->SetValue(5000);
  // With no gaps the pitch is the dot itself: 5000 / 0.001 is 5 million dots along each side,
  // about 2.5e13 in all, far beyond what the 32-bit count can hold.
  fm.BM2F_dx->SetValue(0);
  fm.BM2F_dy->SetValue(0);
  fm.CircleMin->SetValue(0.001);
  fm.CircleMax->SetValue(0.001);
  fm.BMF_DOTApply->click();
  EXPECT_EQ(dialogs.Messages().back(), Caption(57));
  EXPECT_EQ(ImageFillResult.count, kept);
  ASSERT_EQ(FilterStones.Count, 1);
  EXPECT_EQ(FilterStones.Stone[0].ID, chosen.Stone[0].ID);
}

TEST_F(ImageFillWindowTest, ApplyDrawsTheStonesOverThePictureAndSendingMakesAnEntryEachTime) {
  TGM2FBMPFm& fm = Open();
  OpenPicture(fm, WriteJpeg(Landscape(360, 240)));
  // Three pixels per millimetre.
  fm.Image_TrueWidth->SetValue(120);
  fm.Image_TrueHeight->SetValue(80);
  Choose({SS6, SS10, SS16});
  fm.BM2F_dx->SetValue(0.5);
  fm.BM2F_dy->SetValue(0.5);
  fm.BM2F_method->setCurrentIndex(kImageFillRowShift);
  fm.BMF_ApplyButton->click();
  ASSERT_TRUE(dialogs.Messages().empty());
  // Worked out after the click, from the parameters Apply has just used and the radius of the last
  // chosen stone, which sets the lattice's pitch.
  const TImageFillLattice lattice = ImageFillLattice(ImageFillParams, FilterStones.Stone.back().R);
  ASSERT_GT(lattice.Nodes, 100);
  EXPECT_EQ(ImageFillResult.count, lattice.Nodes);
  EXPECT_FALSE(DotsMode);
  EXPECT_TRUE(PreviewOn);
  // The first stone sits at the bottom-left corner of the picture: its centre is (0 + Rl) x 3 pixels in.
  const int c = static_cast<int>(FilterStones.Stone.back().R * 3);
  const int32_t first = ImageFillResult.Stone[0].Color;
  // Stones are placed from the bottom up but pixel rows run from the top down, hence 240 - c. The
  // stone's colour has red in its low byte and must be repacked for qRgb.
  EXPECT_EQ(fm.Image1->Canvas.pixel(c, 240 - c), qRgb(first & 0xFF, (first >> 8) & 0xFF, (first >> 16) & 0xFF));
  SaveGrab(fm, "imagefill-sizes");

  fm.BM2F_Stone->setCurrentIndex(kImageFillColours);
  fm.BM2F_dx->SetValue(4);
  fm.BM2F_dy->SetValue(4);
  fm.CircleMin->SetValue(3);
  fm.CheckBox1->setChecked(false);
  fm.BMF_DOTApply->click();
  EXPECT_TRUE(DotsMode);
  // At 3 pixels per millimetre this is about 4.7 mm right and 5 mm up. The corner dot has its
  // centre at (2.5, 2.5) and a radius of at most 2.5, and the point is 3.3 mm from that centre, so
  // it shows bare ground.
  EXPECT_EQ(fm.Image1->Canvas.pixel(14, 225), qRgb(255, 255, 255)) << "without the picture the ground is white";
  SaveGrab(fm, "imagefill-dots");
  fm.CheckBox1->setChecked(true);
  fm.BM2F_Stone->setCurrentIndex(kImageFillSizes);
  fm.BMF_ApplyButton->click();
  const int32_t stones = ImageFillResult.count;

  // The last tool's outline must not come with the stones.
  AllStonesToDraw.Path.SbpCount = 1;
  // Plants a leftover outline in the shared AllStonesToDraw; the sent group must arrive with an
  // empty Path.
  AllStonesToDraw.Path.Sbp.resize(1);
  fm.SpeedButton2->click();
  // Sending also closes the window, and its deletion has to be delivered before the null check.
  FlushDeletes();
  EXPECT_FALSE(ImageFillWindowOpen);
  EXPECT_FALSE(GM2FBMPFm);
  EXPECT_EQ(previewShown, 1);
  ASSERT_EQ(PreviewList.Count, 1);
  EXPECT_EQ(PreviewList.List[0].Caption, "BM3F");
  EXPECT_TRUE(PreviewList.List[0].Enabled);
  ASSERT_EQ(PreviewList.List[0].Stones.count, 1);
  const TAllStonesToDraw& group = PreviewList.List[0].Stones.StonesItem[0];
  EXPECT_EQ(group.count, stones);
  EXPECT_EQ(group.Path.SbpCount, 0);
  EXPECT_TRUE(group.Path.Sbp.empty());

  // The result outlives the window and can be sent again.
  Open();
  GM2FBMPFm->SpeedButton2->click();
  FlushDeletes();
  ASSERT_EQ(PreviewList.Count, 2);
  EXPECT_EQ(PreviewList.List[1].Stones.StonesItem[0].count, stones);
  EXPECT_EQ(ListOfStonesToDraw.count, 1) << "each send clears the running groups first";
  EXPECT_EQ(previewShown, 2);
}

TEST_F(ImageFillWindowTest, ThePickerTakesTheScreenColourOrSaysItCannot) {
  TGM2FBMPFm& fm = Open();
  fm.RColor->SetValue(1);
  // An empty optional plays a screen that cannot be read. The reader is global, so the previous
  // one is kept and put back below.
  TScreenPixelReader previous = SetScreenPixelReader([](QPoint) { return std::optional<QRgb>(); });
  // The handler is called directly because the button is disabled while the transparent colour is
  // off, and click() on a disabled button does nothing.
  fm.BM3F_PickTransparentColorButtonClick();
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<std::string>{"Point mouse to color and press ESC (or Space) button", Caption(59)}));
  // The 1 set above differs from the default 0, so it shows that a failed pick leaves the edits
  // alone.
  EXPECT_EQ(fm.RColor->Value(), 1);

  SetScreenPixelReader([](QPoint) { return std::optional<QRgb>(qRgb(10, 20, 30)); });
  fm.BM3F_PickTransparentColorButtonClick();
  SetScreenPixelReader(previous);
  // Only the prompt was added this time, making three messages with the two from the failed pick.
  EXPECT_EQ(dialogs.Messages().size(), 3u);
  EXPECT_EQ(fm.RColor->Value(), 10);
  EXPECT_EQ(fm.GColor->Value(), 20);
  EXPECT_EQ(fm.BColor->Value(), 30);
  const QImage swatch = fm.BM3F_i1->pixmap().toImage();
  EXPECT_EQ(swatch.pixel(swatch.width() / 2, swatch.height() / 2), qRgb(10, 20, 30));
  // The swatch has a black edge round the colour, so the corner differs from the middle.
  EXPECT_EQ(swatch.pixel(0, 0), qRgb(0, 0, 0));
}

}  // namespace

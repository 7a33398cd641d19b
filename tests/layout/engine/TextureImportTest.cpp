/*
 * Runs the texture import command in a simulated host and checks what ends up in the window, on
 * disk and in the document. The command tests pass a callback to Run, which hands it the shown
 * window. Apply picks a texture and a tiling and presses the button, after which the tiled picture
 * is written to temp/temp.bmp and placed as a raster item that Pictures finds. The tiling function
 * is also tested alone, pixel by pixel. The failure cases share one document, so their order fixes
 * the order of the expected messages.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <functional>

#include "DocumentFixture.h"
#include "GM2TextureForm.h"

using namespace engine_test;
using namespace hostsim;

namespace {

class TextureImportTest : public DocumentTest {
 protected:
  // Runs the command; `act` gets the window once it is shown.
  void Run(const std::function<void(TGM2TextureFm&)>& act) {
    // Adds up over the runs of one test, so a command that shows no window leaves the count as it
    // was.
    windows += RunWithWindow<TGM2TextureFm>(ShowTextureImport, act);
  }
  // Expects the window to be gone after the click whether or not a picture was placed, since the
  // failure cases use this helper too.
  static void Apply(TGM2TextureFm& fm, int texture, int tiling) {
    fm.TexturesCB->setCurrentIndex(texture);
    fm.TilingCB->setCurrentIndex(tiling);
    fm.Button1->click();
    EXPECT_FALSE(fm.isVisible());
  }
  std::vector<std::shared_ptr<OtherItem>> Pictures() const {
    std::vector<std::shared_ptr<OtherItem>> out;
    for (const auto& i : doc->AllItems())
      if (auto o = std::dynamic_pointer_cast<OtherItem>(i); o && o->Kind() == kRasterItem) out.push_back(o);
    return out;
  }

  int windows = 0;
};

TEST_F(TextureImportTest, TheTilingsSizeAndFillTheOutputPicture) {
  const QImage denim = TexturePicture(0);
  ASSERT_EQ(denim.size(), QSize(64, 48));
  struct Case {
    int tiling;
    QSize size;
    int copies;
  };
  // A tiling of -1, the index of a combo box with nothing selected, must give the same result as
  // x1.
  for (const Case& c : {Case{kTilingHalf, {32, 24}, 1}, Case{kTilingOne, {64, 48}, 1}, Case{kTilingTwo, {128, 96}, 2},
                        Case{kTilingFour, {256, 192}, 4}, Case{kTilingEight, {512, 384}, 8}, Case{-1, {64, 48}, 1}}) {
    SCOPED_TRACE(c.tiling);
    const QImage out = TiledTexture(denim, c.tiling);
    // An empty picture would skip the loops below and leave `same` true, so the size has to be
    // settled first.
    ASSERT_EQ(out.size(), c.size);
    // Every copy is the picture unscaled; "x0.5" keeps its top-left quarter.
    bool same = true;
    // Wrapping by 64 and 48 maps a pixel of a later copy back to the texture: (70, 50) must equal
    // (6, 2).
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x)
        same = same && out.pixel(x, y) == denim.pixel(x % 64, y % 48);
    EXPECT_TRUE(same);
  }
  QImage dot(1, 1, QImage::Format_RGB32);
  dot.fill(Qt::red);
  // Half of one pixel is zero in integer arithmetic, so the size needs a lower limit of 1.
  EXPECT_EQ(TiledTexture(dot, kTilingHalf).size(), QSize(1, 1)) << "never an empty picture";
  EXPECT_EQ(TiledTexture(dot, kTilingHalf).pixel(0, 0), QColor(Qt::red).rgb());
}

TEST_F(TextureImportTest, OpeningShowsTheFirstTextureAtOneToOneAndApplyPlacesTheTiledPicture) {
  const int redraws = app->redrawCount;
  Run([](TGM2TextureFm& fm) {
    EXPECT_EQ(fm.windowTitle(), "Glimra");
    EXPECT_EQ(fm.size(), QSize(288, 254));
    ASSERT_EQ(fm.TexturesCB->count(), 3);
    EXPECT_EQ(fm.TexturesCB->itemText(0), "Denim");
    EXPECT_EQ(fm.TexturesCB->currentIndex(), 0);
    EXPECT_EQ(fm.TilingCB->currentText(), "x1");
    EXPECT_EQ(fm.Image1->pixmap().size(), QSize(64, 48));
    EXPECT_EQ(fm.Image1->pixmap().toImage().pixel(5, 5), TexturePicture(0).pixel(5, 5));
    fm.TexturesCB->setCurrentIndex(1);  // the preview follows the list
    EXPECT_EQ(fm.Image1->pixmap().size(), QSize(64, 64));
    fm.TexturesCB->setCurrentIndex(0);
    if (const char* dir = std::getenv("MIVO_GRAB_DIR")) fm.grab().save(QString(dir) + "/TGM2TextureFm.png");
    Apply(fm, 0, kTilingFour);
  });
  EXPECT_EQ(windows, 1);
  const auto pictures = Pictures();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_DOUBLE_EQ(pictures[0]->Bounds().Width(), 256);
  EXPECT_DOUBLE_EQ(pictures[0]->Bounds().Height(), 192);
  const QImage written(QString::fromStdString(root.Path("temp/temp.bmp")));
  EXPECT_EQ(written.size(), QSize(256, 192));
  // Pixel (199, 105) lies in the fourth column and third row of copies, so it must match the
  // texture at (7, 9). A tiling that filled only the first copy would fail here.
  EXPECT_EQ(written.pixel(64 * 3 + 7, 48 * 2 + 9), TexturePicture(0).pixel(7, 9));
  EXPECT_EQ(app->redrawCount, redraws + 1);
  EXPECT_TRUE(dialogs.Messages().empty());

  // "Close" places nothing.
  Run([](TGM2TextureFm& fm) { fm.Button2->click(); });
  EXPECT_EQ(Pictures().size(), 1u);
}

TEST_F(TextureImportTest, NothingIsPlacedUnlessThisVeryPictureWasWritten) {
  // An old temp.bmp that cannot be replaced (a folder of that name stands in for a failed save), a
  // texture the library lacks, and a host that cannot place the file.
  std::filesystem::create_directories(root.Path("temp/temp.bmp/old"));
  Run([](TGM2TextureFm& fm) { Apply(fm, 0, kTilingOne); });
  // Left in place, the folder would make the third run fail at the write instead of at the
  // placing.
  std::filesystem::remove_all(root.Path("temp/temp.bmp"));

  StonesLib->AddTexture({9, "Ghost", "PngTexture_NoSuch"});
  Run([](TGM2TextureFm& fm) {
    // The added texture follows the three at 0 to 2, hence index 3.
    fm.TexturesCB->setCurrentIndex(3);
    EXPECT_TRUE(fm.Image1->pixmap().isNull());
    Apply(fm, 3, kTilingOne);
  });

  // The file can be written in this run and the failing host call comes afterwards, which leads to
  // the last of the three messages.
  doc->FailNext("GroupItems");
  Run([](TGM2TextureFm& fm) { Apply(fm, 1, kTilingOne); });

  EXPECT_TRUE(Pictures().empty());
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<std::string>{"Can not write the file C:\\Mivo\\temp\\temp.bmp",
                                      "This texture is missing from the resource library.",
                                      "The picture could not be placed in the document: C:\\Mivo\\temp\\temp.bmp"}));
}

TEST_F(TextureImportTest, WithoutADocumentTheCommandDoesNothing) {
  doc->Close();
  // The callback can stay empty: no window opens, so it is not called.
  Run([](TGM2TextureFm&) {});
  EXPECT_EQ(windows, 0);
  EXPECT_TRUE(dialogs.Messages().empty());
}

}  // namespace

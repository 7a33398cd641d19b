/*
 * Drives the model picker from the command to the opened document. The command first refuses if
 * the host has a document of the temporary folder open, then deletes the last temp.ai and only
 * then shows the window. OK with exactly one model chosen writes its data from the resource
 * library to temp.ai and has the host open that as a new document. The tests go through Run, which
 * passes the window to a lambda and counts the windows shown, so a refused command is seen as a
 * count of 0.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <filesystem>
#include <functional>

#include "AIFileReader.h"
#include "DocumentFixture.h"
#include "GM2ModelForm.h"
#include "Paths.h"
#include "PeFile.h"

using namespace engine_test;
using namespace hostsim;

namespace {

class ModelPickerTest : public DocumentTest {
 protected:
  // Checks inside the lambda run only if the window appears, so a test that relies on them should
  // also check the count or an effect of the choice.
  void Run(const std::function<void(TGM2ModelFm&)>& act) {
    windows += RunWithWindow<TGM2ModelFm>(ShowModelPicker, act);
  }
  // The list allows several rows at once, so the old selection is cleared first; an empty list of
  // rows means OK with nothing chosen.
  static void Choose(TGM2ModelFm& fm, std::initializer_list<int> rows) {
    fm.ListView1->clearSelection();
    for (int r : rows) fm.ListView1->item(r)->setSelected(true);
    fm.Button1->click();
    EXPECT_FALSE(fm.isVisible()) << "OK closes the window in every case";
  }
  bool TempAIExists() const { return std::filesystem::exists(root.Path("temp/temp.ai")); }
  // Reads the DLL itself instead of asking StonesLib, which gives the written file an independent
  // source to be compared with. A missing resource gives an empty string.
  static std::string LibraryData(const std::string& name) {
    plat::PeFile lib;
    EXPECT_TRUE(lib.Open(LibraryDllPath));
    return lib.RawData(name).value_or("");
  }

  int windows = 0;
};

TEST_F(ModelPickerTest, TheModelsAreIconsInCatalogueOrderAndTheChosenOneOpensAsANewDocument) {
  Run([](TGM2ModelFm& fm) {
    EXPECT_EQ(fm.windowTitle(), "Glimra");
    EXPECT_EQ(fm.size(), QSize(477, 360));
    ASSERT_EQ(fm.ListView1->count(), 2);
    EXPECT_EQ(fm.ListView1->item(0)->text(), "T-shirt");
    EXPECT_EQ(fm.ListView1->item(1)->text(), "Cap");
    EXPECT_EQ(fm.ListView1->iconSize(), QSize(90, 100));
    const QImage icon = fm.ListView1->item(0)->icon().pixmap(90, 100).toImage();
    // The icon's ground is white, so any other colour at the centre of the 90 x 100 icon comes
    // from the preview.
    EXPECT_NE(icon.pixel(45, 50), QColor(Qt::white).rgb()) << "the preview is drawn on the icon";
    if (const char* dir = std::getenv("MIVO_GRAB_DIR")) fm.grab().save(QString(dir) + "/TGM2ModelFm.png");
    Choose(fm, {1});
  });
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(root.ReadFile("temp/temp.ai"), LibraryData(StonesLib->GetModel(1).AIName));
  ASSERT_EQ(app->Documents().size(), 2u);
  const auto opened = app->ActiveDocument();
  EXPECT_NE(opened, doc);
  EXPECT_EQ(opened->fullName, plat::MapPath(TempAIPath));
  EXPECT_FALSE(opened->AllItems().empty());
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(ModelPickerTest, OkWithNoneOrSeveralChosenWritesNothing) {
  Run([](TGM2ModelFm& fm) { Choose(fm, {}); });
  Run([](TGM2ModelFm& fm) { Choose(fm, {0, 1}); });
  EXPECT_EQ(windows, 2);
  EXPECT_FALSE(TempAIExists());
  EXPECT_EQ(app->Documents().size(), 1u);
}

TEST_F(ModelPickerTest, ADocumentOfTheTemporaryFolderBlocksThePickerBeforeAnythingIsDeleted) {
  root.WriteFile("temp/temp.ai", "the last model");
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
  // The same folder in two spellings: the path under the test root, and the host's Windows form in
  // another letter case.
  for (const std::string& path : {root.Path("temp/other.svg"), std::string("C:\\MIVO\\Temp\\other.svg")}) {
    SCOPED_TRACE(path);
    root.WriteFile("temp/other.svg", svg);
    auto other = app->OpenDocument(path);
    // Makes the fixture's document active again, so the picker must look through all open
    // documents and not just the active one.
    app->Activate(*doc);
    Run([](TGM2ModelFm&) {});
    other->Close();
  }
  EXPECT_EQ(windows, 0);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>(2, kCloseTempFileText));
  EXPECT_EQ(root.ReadFile("temp/temp.ai"), "the last model") << "the host may still show it";
}

TEST_F(ModelPickerTest, TheTemporaryFolderIsTheFolderItselfInAnySpelling) {
  std::filesystem::create_directories(root.Path("temp/sub"));
  for (const std::string& path : {root.Path("temp/x.ai"), std::string("c:\\mivo\\TEMP\\x.ai"), root.Path("temp/./x.ai"),
                                  root.Path("temp/sub/../x.ai")})
    EXPECT_TRUE(IsInTempFolder(path)) << path;
  // A subfolder is not the folder itself, "temp2" catches a plain comparison of prefixes, and a
  // bare name or an empty path names no folder.
  for (const std::string& path : {root.Path("temp/sub/x.ai"), root.Path("temp2/x.ai"), root.Path("x.ai"),
                                  std::string("x.ai"), std::string()})
    EXPECT_FALSE(IsInTempFolder(path)) << path;
}

TEST_F(ModelPickerTest, ATempFileThatCannotBeDeletedIsTold) {
  // A folder with something in it stands where the file should be, and a plain delete cannot
  // remove that.
  std::filesystem::create_directories(root.Path("temp/temp.ai/in-the-way"));
  Run([](TGM2ModelFm&) {});
  EXPECT_EQ(windows, 0);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kCloseTempFileText});
}

TEST_F(ModelPickerTest, AModelTheLibraryLacksIsListedWithoutPictureAndToldWhenChosen) {
  root.WriteFile("temp/temp.ai", "the last model");
  // Neither resource name exists in the library: the missing picture leaves the icon white, and
  // the missing AI data is reported only on OK.
  StonesLib->AddModel({9, "Ghost", "PngModel_NoSuch", "AiModel_NoSuch"});
  Run([](TGM2ModelFm& fm) {
    ASSERT_EQ(fm.ListView1->count(), 3);
    const QImage icon = fm.ListView1->item(2)->icon().pixmap(90, 100).toImage();
    EXPECT_EQ(icon.pixel(45, 50), QColor(Qt::white).rgb());
    Choose(fm, {2});
  });
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"This model is missing from the resource library."});
  EXPECT_FALSE(TempAIExists()) << "the last model's file went when the picker opened";
  EXPECT_EQ(app->Documents().size(), 1u);
}

TEST_F(ModelPickerTest, AHostThatCannotOpenTheModelIsTold) {
  app->FailNext("Open");
  Run([](TGM2ModelFm& fm) { Choose(fm, {0}); });
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{"The file could not be opened as a new document: C:\\Mivo\\temp\\temp.ai"});
  EXPECT_EQ(app->Documents().size(), 1u);
}

TEST_F(ModelPickerTest, WithoutADocumentTheCommandDoesNothing) {
  doc->Close();
  Run([](TGM2ModelFm&) {});
  EXPECT_EQ(windows, 0);
  EXPECT_TRUE(dialogs.Messages().empty());
}

}  // namespace

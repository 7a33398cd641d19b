/*
 * Drives the catalogue editor's add and edit dialogs, its picture and folder lists and its screen
 * colour picker, and checks the results in the StonesLib list, in the widgets and on disk in the
 * sandboxed root. Dialog tests push a function to formAnswers before calling the dialog; the
 * fixture's hook takes one entry per form shown, runs it on the open form and ends the form with
 * its result. Other tests build the form themselves and queue replies in dialogs before each
 * click. EditedColor is shared by all of these forms, and the colour and picture controls write to
 * it at once.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>

#include "ColorPictures.h"
#include "EditorFixture.h"
#include "MivoNumericEdit.h"
#include "Paths.h"
#include "PeFile.h"
#include "ScreenPixel.h"

using namespace catalogue_test;
namespace fs = std::filesystem;

namespace {

using EditorDialogsTest = EditorTest;

// A JPEG of the sample library, to put into the picture folder.
std::string SampleJpeg() {
  // Reads the picture out of the library that the fixture's SetUp installed, so this works only
  // inside an EditorDialogsTest. Without the resource it returns an empty string, which would make
  // the written files undecodable.
  plat::PeFile lib;
  EXPECT_TRUE(lib.Open(LibraryDllPath));
  return lib.RawData("JpgImage_3").value_or("");
}

// Returns the first item whose whole caption matches, or null. The tests call methods on the
// result directly, so they check the list's count first or have just built the list.
QListWidgetItem* ItemNamed(QListWidget* list, const char* caption) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == caption) return list->item(i);
  return nullptr;
}

// Looks at direct children only, by the text of column 0. A folder below another needs one call
// per level, and the tests expand a node before searching it.
QTreeWidgetItem* ChildNamed(QTreeWidgetItem* node, const char* name) {
  for (int i = 0; i < node->childCount(); ++i)
    if (node->child(i)->text(0) == name) return node->child(i);
  return nullptr;
}

// Colours are held with blue in the high byte and red in the low one, and the text is that number
// in hex with no bytes swapped: 255 is 0000FF and shows as pure red.
TEST(ColourValueTest, HexIsBlueGreenRedBothWays) {
  // Short text is read as a number, so 12 gives 0x12. Empty text and anything that is not plain
  // hex, a leading $ included, fall back to white instead of failing.
  const struct {
    const char* text;
    int32_t color;
  } cases[] = {{"0000FF", 0x0000FF}, {"FF0000", 0xFF0000}, {"00ff00", 0x00FF00}, {"FFFFFF", 0xFFFFFF},
               {"12", 0x12},         {"", 0xFFFFFF},       {"zz", 0xFFFFFF},     {"$12", 0xFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(HexToColor(c.text), c.color) << c.text;
  EXPECT_EQ(ColorToHex(255), "0000FF");
  // Three different bytes reveal a swap, which would give 563412 here; the next case checks the
  // padding to six digits.
  EXPECT_EQ(ColorToHex(0x123456), "123456");
  EXPECT_EQ(ColorToHex(0x0A), "00000A");
  // The swatch is 50 by 21 pixels, so (0, 0) and (49, 20) are its opposite corners. They belong to
  // the black frame, and the middle carries the colour.
  const QImage red = ColorValueSwatch(255, {50, 21}).toImage();
  EXPECT_EQ(red.pixelColor(25, 10), QColor(Qt::red));
  EXPECT_EQ(red.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(red.pixelColor(49, 20), QColor(Qt::black));
}

// The conversion subtracts 0x20 from a code point and ignores Unicode case rules: 0xF7 (the
// division sign) becomes 0xD7 (the multiplication sign) and 0xFF becomes 0xDF. Letters beyond
// Latin-1, such as 0x101, stay as they are.
TEST(PictureNameTest, UpperCaseTextLowersOnlyItsTwoRanges) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"abz.jpg", "ABZ.JPG"}, {"\u00e0\u00e9\u00fe", "\u00c0\u00c9\u00de"}, {"\u00f7", "\u00d7"},
               {"\u00ff", "\u00df"},   {"\u0101\u00c4Z9_", "\u0101\u00c4Z9_"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(UpperCaseText(c.in), c.out) << c.in;
  // Only the last extension counts, in any case, and it must be exactly jpg after a dot; a bare
  // "jpg" has no extension.
  for (const char* listed : {"a.jpg", "PICTURE.Jpg", "x.y.JPG"}) EXPECT_TRUE(IsListedPictureFile(listed)) << listed;
  for (const char* left : {"picture.jpeg", "a.png", "jpg", "a.jpg.bak"}) EXPECT_FALSE(IsListedPictureFile(left)) << left;
}

// A stored name is the folder, a backslash and the file. The folder already ends in its own
// backslash, hence the doubled one below the root and the single leading one at the root.
// Comparison therefore has to ignore case, repeated separators and "." steps, or one file would
// count as several pictures.
TEST(PictureNameTest, NamesAreBuiltAndReadAsTheCatalogueStoresThem) {
  EXPECT_EQ(UserPictureName("", "Blue.jpg"), "\\Blue.jpg");
  EXPECT_EQ(UserPictureName("Red\\", "Blue.jpg"), "Red\\\\Blue.jpg");
  EXPECT_EQ(UserPictureName("Red\\Dark\\", "Blue.jpg"), "Red\\Dark\\\\Blue.jpg");
  EXPECT_EQ(UserPicturePath("Red\\\\Blue.jpg"), "c:\\Mivo\\ini\\Glimra\\img\\Red\\\\Blue.jpg");
  EXPECT_TRUE(SamePictureName("Red\\\\Blue.jpg", "red\\blue.JPG"));
  EXPECT_TRUE(SamePictureName("\\Blue.jpg", "Blue.jpg"));
  EXPECT_TRUE(SamePictureName("Red/./Blue.jpg", "Red\\\\Blue.jpg"));
  EXPECT_FALSE(SamePictureName("Red\\\\Blue.jpg", "Blue.jpg")) << "the bare file name is another picture";
  // Library resource names are not file names, and a difference in case alone keeps them apart.
  EXPECT_FALSE(SamePictureName("JpgImage_1", "jpgimage_1"));
  // A folder name must be a single path step: separators, colons, dot steps and control characters
  // are refused, while inner dots, spaces and non-ASCII letters pass.
  for (const char* good : {"New Folder", "a.b", "Ünïcode"}) EXPECT_TRUE(IsFolderNameValid(good)) << good;
  for (const char* bad : {"", ".", "..", "a\\b", "a/b", "c:", "tab\tin", "\x7f"}) EXPECT_FALSE(IsFolderNameValid(bad)) << bad;
}

TEST_F(EditorDialogsTest, AColourAddedUntouchedIsWhiteNewColorWithTheSecondLibraryPicture) {
  const int32_t star = AddUserSeries("Star", 1, 0);
  // Taken before the dialog runs, because adding the colour raises the maximum.
  const int32_t id = StonesLib->ColorsListMaxID() + 1;
  // Has to be on disk before the dialog creates its form, which takes its captions from there.
  root.WriteFile("ini/LangAI.ini", "[TGM2UserCatAddFm]\n0034195=Gut\n");  // Button1
  formAnswers.push_back({[](TGM2UserCatAddFm& fm) {
    EXPECT_EQ(fm.Button1->text(), "Gut");
    // The form fits the visible group box: 674 by 263 plus 12 across, 6 on each side, and 55 down
    // for the buttons.
    EXPECT_EQ(fm.size(), QSize(674 + 12, 263 + 55));
    EXPECT_EQ(fm.ColorGroupBox->pos(), QPoint(6, 6));
    EXPECT_FALSE(fm.ColorGroupBox->isHidden());
    EXPECT_TRUE(fm.SeriesGroupBox->isHidden() && fm.SizeGroupBox->isHidden());
    EXPECT_EQ(fm.PageControl1->currentWidget(), fm.TabSheet2);
    EXPECT_EQ(fm.ListView1->count(), 12);
    // List rows count from 0 and resource names from 1, so row 1 stands for JpgImage_2, the name
    // the untouched colour ends up with.
    EXPECT_EQ(fm.ListView1->item(1)->text(), "Light Siam");
    EXPECT_EQ(fm.ColColorHex->text(), "FFFFFF");
    EXPECT_FALSE(fm.Image1->pixmap().isNull());
    // QRect's bottomRight is the last pixel inside, so in a form 686 wide an x of 679 leaves a
    // margin of 6 pixels; below the button 8 remain.
    EXPECT_EQ(fm.Button2->geometry().bottomRight(), QPoint(fm.width() - 7, fm.height() - 9));
    SaveGrab(fm, "dialog-add-color");
    fm.PageControl1->setCurrentWidget(fm.TabSheet1);
    SaveGrab(fm, "dialog-add-color-library");
  }});
  AddColorDialog(star);
  ASSERT_EQ(StonesLib->ColorsCount(), 13);
  // The sample catalogue has 12 colours, so the new one sits at position 12.
  const TOneColor c = StonesLib->GetColor(12);
  EXPECT_EQ(c.ID, id);
  EXPECT_EQ(c.SeriesID, star);
  EXPECT_EQ(c.Name, "New Color");
  EXPECT_EQ(c.Color, 0xFFFFFF);
  EXPECT_EQ(c.JPGName, "JpgImage_2");
  EXPECT_TRUE(c.UseToGetColor);
  // The global pointer to the form must be empty again once the dialog has ended.
  EXPECT_FALSE(UserCatAddFm);
}

TEST_F(EditorDialogsTest, SeriesAndSizeDialogsAddAndEditOnlyWithANameAndADiameter) {
  formAnswers.push_back({[](TGM2UserCatAddFm& fm) {
    EXPECT_EQ(fm.size(), QSize(243 + 12, 84 + 55));
    EXPECT_EQ(fm.SeriesName->text(), "New Series");
    EXPECT_EQ(fm.SeriesType->currentText(), "Circle");
    SaveGrab(fm, "dialog-add-series");
    fm.SeriesType->setCurrentIndex(3);
  }});
  AddSeriesDialog();
  ASSERT_EQ(StonesLib->SeriesCount(), 2);
  const TOneSeries added = StonesLib->GetSeries(1);
  EXPECT_EQ(added.ID, 2);
  EXPECT_EQ(added.Name, "New Series");
  EXPECT_EQ(added.Type_, kSeriesUser);

  // The group box keeps the title "Add series" when editing too.
  formAnswers.push_back({[](TGM2UserCatAddFm& fm) {
    EXPECT_EQ(fm.SeriesType->currentText(), "Custom");
    EXPECT_EQ(fm.SeriesGroupBox->title(), "Add series");
    SaveGrab(fm, "dialog-edit-series");
    fm.SeriesName->clear();
  }});
  // The series is given by its ID (2, at list position 1), whereas the size and colour edit
  // dialogs below take a list position.
  EditSeriesDialog(2);
  EXPECT_EQ(StonesLib->GetSeries(1).Name, "New Series");
  formAnswers.push_back({[](TGM2UserCatAddFm& fm) { fm.SeriesName->setText("Stars"); }, mrCancel});
  EditSeriesDialog(2);
  EXPECT_EQ(StonesLib->GetSeries(1).Name, "New Series");

  // A size of 0 is no size; a name must be given.
  const int32_t nextSize = StonesLib->SizesListMaxID() + 1;
  formAnswers.push_back({[](TGM2UserCatAddFm& fm) {
    EXPECT_EQ(fm.SizeD->text(), "2.00");
    SaveGrab(fm, "dialog-add-size");
    fm.SizeD->SetValue(0);
  }});
  AddSizeDialog(2);
  formAnswers.push_back({[](TGM2UserCatAddFm& fm) { fm.SizeName->clear(); }});
  AddSizeDialog(2);
  EXPECT_EQ(StonesLib->SizesCount(), 7);
  // Typed text goes through the number parser, which relies on the point set as decimal separator
  // by the fixture's formats.
  formAnswers.push_back({[](TGM2UserCatAddFm& fm) { fm.SizeD->setText("2.5"); }});
  AddSizeDialog(2);
  ASSERT_EQ(StonesLib->SizesCount(), 8);
  EXPECT_EQ(StonesLib->GetSize(7).ID, nextSize);
  EXPECT_EQ(StonesLib->GetSize(7).SeriesID, 2);
  EXPECT_EQ(StonesLib->GetSize(7).Name, "New size");
  EXPECT_EQ(StonesLib->GetSize(7).D, 2.5);

  // One bad field rejects the whole edit: the diameter of -1 also discards the valid name SS99.
  formAnswers.push_back({[](TGM2UserCatAddFm& fm) {
    EXPECT_EQ(fm.SizeName->text(), "New size");
    EXPECT_EQ(fm.SizeD->Value(), 2.5);
    SaveGrab(fm, "dialog-edit-size");
    fm.SizeName->setText("SS99");
    fm.SizeD->SetValue(-1);
  }});
  EditSizeDialog(7);
  EXPECT_EQ(StonesLib->GetSize(7).Name, "New size");
  formAnswers.push_back({[](TGM2UserCatAddFm& fm) { fm.SizeName->setText("SS99"); }});
  EditSizeDialog(7);
  EXPECT_EQ(StonesLib->GetSize(7).Name, "SS99");
  // One series added, two series edits, three sizes added and two size edits make eight. A refused
  // input closes the dialog like any other and does not bring it up again.
  EXPECT_EQ(formsShown.size(), 8u);
}

TEST_F(EditorDialogsTest, EditingAColourShowsItsValueAndPictureAndTheHexFieldSetsIt) {
  // The two new colours land at positions 12 and 13, after the 12 of the sample.
  const int32_t star = AddUserSeries("Star", 1, 2);
  root.WriteFile("ini/Glimra/img/Red/Blue.jpg", SampleJpeg());
  TOneColor c = StonesLib->GetColor(13);
  c.JPGName = "Red\\\\Blue.jpg";
  c.Color = 0x00FF00;
  StonesLib->SetColor(13, c);
  formAnswers.push_back({[](TGM2UserCatAddFm& fm) {
    EXPECT_EQ(fm.ColColorHex->text(), "00FF00");
    EXPECT_EQ(fm.ColorName->text(), "Colour 2");
    // The picture comes from a file, so no library row may be selected; otherwise the dialog would
    // show the wrong source.
    EXPECT_TRUE(fm.ListView1->selectedItems().isEmpty());
    EXPECT_FALSE(fm.Image1->pixmap().isNull()) << "the file picture is shown";
    SaveGrab(fm, "dialog-edit-color");
    fm.ColColorHex->setText("0000FF");
    EXPECT_EQ(fm.ColColor->pixmap().toImage().pixelColor(25, 10), QColor(Qt::red));
    fm.ColorName->setText("Ruby");
  }});
  EditColorDialog(13);
  c = StonesLib->GetColor(13);
  EXPECT_EQ(c.Color, 255);
  EXPECT_EQ(c.Name, "Ruby");
  // No picture was chosen in the dialog, so the stored name must come back exactly as it was,
  // doubled backslash included.
  EXPECT_EQ(c.JPGName, "Red\\\\Blue.jpg");
  EXPECT_EQ(c.SeriesID, star);

  // A library picture is found and selected; choosing another takes its resource name.
  formAnswers.push_back({[](TGM2UserCatAddFm& fm) {
    ASSERT_EQ(fm.ListView1->selectedItems().size(), 1);
    EXPECT_EQ(fm.ListView1->selectedItems().front()->text(), "Crystal");
    fm.ListView1->setCurrentRow(5);
    // Selecting a row changes EditedColor while the form is still open; the catalogue gets the
    // name only when the dialog ends with OK.
    EXPECT_EQ(EditedColor.JPGName, "JpgImage_6");
  }});
  EditColorDialog(12);
  EXPECT_EQ(StonesLib->GetColor(12).JPGName, "JpgImage_6");
}

TEST_F(EditorDialogsTest, TheFolderTreeListsJpgPicturesAndNamesThemByTheirPlace) {
  const std::string jpeg = SampleJpeg();
  for (const char* f : {"ini/Glimra/img/Blue.jpg", "ini/Glimra/img/PICTURE.Jpg", "ini/Glimra/img/picture.jpeg",
                        "ini/Glimra/img/Red/Dark/Deep.jpg", "ini/Glimra/img/Red/Rose.JPG"})
    root.WriteFile(f, jpeg);
  // Has the right extension but cannot be decoded, so it must be missing from the list below, as
  // picture.jpeg is for its extension.
  root.WriteFile("ini/Glimra/img/broken.jpg", "not a picture");
  root.WriteFile("ini/Glimra/img/Green/readme.txt", "x");
  root.WriteFile("ini/Glimra/img/..\\..\\Odd/x.jpg", jpeg);  // one folder here, two levels up elsewhere
  TGM2UserCatAddFm fm;
  fm.FillLibraryImageList();
  QStringList top;
  for (int i = 0; i < fm.ListView2->count(); ++i) top << fm.ListView2->item(i)->text();
  EXPECT_EQ(top, QStringList({"Blue.jpg", "PICTURE.Jpg"}));
  // The pictures run parallel to the list rows, one for each file shown.
  EXPECT_EQ(fm.ImageList2.size(), 2u);

  QTreeWidgetItem* rootNode = fm.TreeView1->topLevelItem(0);
  EXPECT_EQ(rootNode->text(0), "USER");
  rootNode->setExpanded(true);
  // Red and Green only: the folder with backslashes in its name is left out of the tree.
  ASSERT_EQ(rootNode->childCount(), 2);
  QTreeWidgetItem* red = ChildNamed(rootNode, "Red");
  ASSERT_TRUE(red);
  // The expand mark depends on subfolders, not files: Red contains Dark, while Green holds just a
  // text file.
  EXPECT_EQ(red->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  EXPECT_EQ(ChildNamed(rootNode, "Green")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
  red->setExpanded(true);
  QTreeWidgetItem* dark = ChildNamed(red, "Dark");
  ASSERT_TRUE(dark);
  // The trailing backslash is part of the folder text that picture names are built from; the root
  // yields an empty text.
  EXPECT_EQ(fm.FolderOfNode(dark), "Red\\Dark\\");
  EXPECT_EQ(fm.FolderOfNode(rootNode), "");

  fm.TreeView1->setCurrentItem(red);
  // Just the files directly in the folder are listed, so Rose.JPG appears and Deep.jpg from
  // Red\Dark does not.
  ASSERT_EQ(fm.ListView2->count(), 1);
  fm.ListView2->setCurrentRow(0);
  EXPECT_EQ(EditedColor.JPGName, "Red\\\\Rose.JPG");
  fm.TreeView1->setCurrentItem(rootNode);
  fm.ListView2->setCurrentRow(0);
  EXPECT_EQ(EditedColor.JPGName, "\\Blue.jpg");
  EXPECT_FALSE(fm.Image1->pixmap().isNull());
  fm.ShowBox(fm.ColorGroupBox);
  SaveGrab(fm, "dialog-picture-folders");
}

TEST_F(EditorDialogsTest, APictureInUseIsDeletedOnlyAfterTheQuestion) {
  const std::string jpeg = SampleJpeg();
  root.WriteFile("ini/Glimra/img/Red/Blue.jpg", jpeg);
  root.WriteFile("ini/Glimra/img/Red/Free.jpg", jpeg);
  AddUserSeries("Star", 1, 1);
  TOneColor c = StonesLib->GetColor(12);
  c.JPGName = "red\\blue.jpg";  // the same picture, written another way
  StonesLib->SetColor(12, c);
  EXPECT_TRUE(IsPictureUsed("Red\\\\Blue.jpg"));
  EXPECT_FALSE(IsPictureUsed("Red\\\\Free.jpg"));

  TGM2UserCatAddFm fm;
  fm.FillLibraryImageList();
  fm.TreeView1->topLevelItem(0)->setExpanded(true);
  fm.TreeView1->setCurrentItem(ChildNamed(fm.TreeView1->topLevelItem(0), "Red"));
  ASSERT_EQ(fm.ListView2->count(), 2);

  ItemNamed(fm.ListView2, "Blue.jpg")->setSelected(true);
  // Replies are queued before the click, since the question is asked and answered inside the call.
  dialogs.Answer(mrCancel);
  fm.RemImgClick();
  ASSERT_EQ(dialogs.Dialogs().size(), 1u);
  EXPECT_EQ(dialogs.Dialogs()[0].Text, "This image is used! Continue?");
  EXPECT_EQ(dialogs.Dialogs()[0].Caption, "Glimra");
  EXPECT_TRUE(fs::exists(root.Path("ini/Glimra/img/Red/Blue.jpg")));
  // After the refusal the row is still selected, so the second click asks about the same picture.
  dialogs.Answer(mrYes);
  fm.RemImgClick();
  EXPECT_FALSE(fs::exists(root.Path("ini/Glimra/img/Red/Blue.jpg")));
  EXPECT_EQ(fm.ListView2->count(), 1);
  EXPECT_EQ(StonesLib->GetColor(12).JPGName, "red\\blue.jpg") << "the colour keeps its name";

  ItemNamed(fm.ListView2, "Free.jpg")->setSelected(true);
  fm.RemImgClick();
  EXPECT_EQ(dialogs.Dialogs().size(), 2u) << "no question for a picture nobody uses";
  EXPECT_FALSE(fs::exists(root.Path("ini/Glimra/img/Red/Free.jpg")));
  EXPECT_EQ(fm.ListView2->count(), 0);
  // Deleting a file must drop its picture along with its row, or the two lists would no longer
  // match by index.
  EXPECT_TRUE(fm.ImageList2.empty());
}

TEST_F(EditorDialogsTest, AddedPicturesAreCopiedUnderTheirOwnNameWithTheirDate) {
  // Creates the folder Red, so that the tree has a node to select.
  root.WriteFile("ini/Glimra/img/Red/.keep", "");
  root.WriteFile("elsewhere/deep/Shiny.jpg", SampleJpeg());
  const std::string source = root.Path("elsewhere/deep/Shiny.jpg");
  // A date well in the past tells a preserved time from the time of copying.
  const auto date = fs::file_time_type::clock::now() - std::chrono::hours(50);
  fs::last_write_time(source, date);
  TGM2UserCatAddFm fm;
  fm.FillLibraryImageList();
  fm.TreeView1->topLevelItem(0)->setExpanded(true);
  fm.TreeView1->setCurrentItem(ChildNamed(fm.TreeView1->topLevelItem(0), "Red"));
  dialogs.AnswerFile(source);
  // An empty file name stands for a cancelled file dialog: the second click opens it but adds
  // nothing and reports nothing.
  dialogs.AnswerFile("");
  fm.AddImgClick();
  fm.AddImgClick();
  ASSERT_EQ(dialogs.FileDialogs().size(), 2u);
  EXPECT_EQ(dialogs.FileDialogs()[0].Filter, "JPG image (*.jpg)");
  EXPECT_FALSE(dialogs.FileDialogs()[0].Save);
  const std::string copy = root.Path("ini/Glimra/img/Red/Shiny.jpg");
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(fs::last_write_time(copy), fs::last_write_time(source));
  ASSERT_EQ(fm.ListView2->count(), 1);
  // Each row carries the full stored name as its data, while its text is the bare file name.
  EXPECT_EQ(fm.ListView2->item(0)->data(Qt::UserRole).toString(), "Red\\\\Shiny.jpg");
  EXPECT_EQ(fm.ListView1->count(), 12);
  EXPECT_TRUE(dialogs.Messages().empty());

  // A file name that would be a path here goes nowhere.
  root.WriteFile("elsewhere/..\\..\\..\\evil.jpg", SampleJpeg());
  dialogs.AnswerFile(root.Path("elsewhere/..\\..\\..\\evil.jpg"));
  fm.AddImgClick();
  EXPECT_EQ(dialogs.Messages().size(), 1u);
  // Read as a path from ini/Glimra/img/Red, three steps up would end in ini.
  EXPECT_FALSE(fs::exists(root.Path("ini/evil.jpg")));
  EXPECT_FALSE(fs::exists(root.Path("evil.jpg")));
  EXPECT_EQ(fm.ListView2->count(), 1);
}

TEST_F(EditorDialogsTest, NewFoldersAreOneNameAndRemovedFoldersGoWithEverythingInThem) {
  TGM2UserCatAddFm fm;
  fm.FillLibraryImageList();
  QTreeWidgetItem* rootNode = fm.TreeView1->topLevelItem(0);
  // Each of these would leave the chosen folder or name more than one level, so each gets the same
  // message, five in all.
  for (const char* bad : {"..", "a\\b", "../../escape", "c:x", "/tmp/x"}) {
    dialogs.AnswerInput(bad);
    fm.Addcatalog1Click();
  }
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>(5, Item(62)));
  // The picture folder does not exist yet, and a refused name must not create it either.
  EXPECT_FALSE(fs::exists(root.Path("ini/Glimra/img")));
  EXPECT_FALSE(fs::exists(root.Path("escape")));
  // Empty input counts as a cancelled question, so the number of messages stays at five.
  dialogs.AnswerInput("");
  fm.Addcatalog1Click();
  EXPECT_EQ(dialogs.Messages().size(), 5u);

  dialogs.AnswerInput("Red");
  fm.Addcatalog1Click();
  EXPECT_EQ(dialogs.Dialogs().back().Text, "Input folder name");
  EXPECT_TRUE(fs::is_directory(root.Path("ini/Glimra/img/Red")));
  ASSERT_EQ(rootNode->childCount(), 1);
  EXPECT_TRUE(rootNode->isExpanded());
  // The current node decides the parent, so Dark is created inside Red.
  fm.TreeView1->setCurrentItem(rootNode->child(0));
  dialogs.AnswerInput("Dark");
  fm.Addcatalog1Click();
  EXPECT_TRUE(fs::is_directory(root.Path("ini/Glimra/img/Red/Dark")));
  root.WriteFile("ini/Glimra/img/Red/Dark/x.jpg", "x");

  // The root is never removed; No keeps the folder.
  fm.TreeView1->setCurrentItem(rootNode);
  // No reply is queued here, as the root is turned down before any question.
  fm.Removefolder1Click();
  fm.TreeView1->setCurrentItem(rootNode->child(0));
  dialogs.Answer(mrCancel);
  fm.Removefolder1Click();
  EXPECT_TRUE(fs::exists(root.Path("ini/Glimra/img/Red/Dark/x.jpg")));
  fm.TreeView1->setCurrentItem(rootNode->child(0));
  dialogs.Answer(mrYes);
  fm.Removefolder1Click();
  EXPECT_EQ(dialogs.Dialogs().back().Text, "Remove folder?");
  EXPECT_FALSE(fs::exists(root.Path("ini/Glimra/img/Red")));
  EXPECT_TRUE(fs::is_directory(root.Path("ini/Glimra/img")));
  EXPECT_EQ(rootNode->childCount(), 0);
}

TEST_F(EditorDialogsTest, DeleteFolderTreeTakesEverythingAndFollowsNoLink) {
  root.WriteFile("ini/Glimra/img/Red/a.jpg", "a");
  root.WriteFile("ini/Glimra/img/Red/Dark/Deeper/b.jpg", "b");
  root.WriteFile("ini/Glimra/img/Red/Locked/c.jpg", "c");
  root.WriteFile("outside/precious.jpg", "keep");
  // Links to a folder and to a file must be removed themselves; following either would destroy
  // what lies in outside.
  fs::create_directory_symlink(root.Path("outside"), root.Path("ini/Glimra/img/Red/link"));
  fs::create_symlink(root.Path("outside/precious.jpg"), root.Path("ini/Glimra/img/Red/Dark/file-link.jpg"));
  // Permissions are taken away last, after all files are in place. On POSIX systems, deleting an
  // entry needs write access to its folder, so Locked has to be made writable before c.jpg can go.
  fs::permissions(root.Path("ini/Glimra/img/Red/a.jpg"), fs::perms::owner_read);
  fs::permissions(root.Path("ini/Glimra/img/Red/Locked/c.jpg"), fs::perms::owner_read);
  fs::permissions(root.Path("ini/Glimra/img/Red/Locked"), fs::perms::owner_read | fs::perms::owner_exec);

  EXPECT_TRUE(DeleteFolderTree("c:\\Mivo\\ini\\Glimra\\img\\Red\\"));
  // symlink_status looks at the entry itself, so a link left behind would be noticed even if its
  // target were gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root.Path("ini/Glimra/img/Red"))));
  EXPECT_TRUE(fs::is_directory(root.Path("ini/Glimra/img")));
  EXPECT_EQ(root.ReadFile("outside/precious.jpg"), "keep");
  EXPECT_TRUE(dialogs.Messages().empty());

  // A link given as the folder itself goes as a link.
  fs::create_directory_symlink(root.Path("outside"), root.Path("ini/Glimra/img/Alias"));
  EXPECT_TRUE(DeleteFolderTree("c:\\Mivo\\ini\\Glimra\\img\\Alias\\"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root.Path("ini/Glimra/img/Alias"))));
  EXPECT_EQ(root.ReadFile("outside/precious.jpg"), "keep");
}

TEST_F(EditorDialogsTest, ThePickerTakesTheScreenColourOrSaysTheScreenCannotBeRead) {
  TGM2UserCatAddFm fm;
  fm.ShowBox(fm.ColorGroupBox);
  fm.ColColorHex->setText("FFFFFF");
  // The reader is global and the call returns the previous one, which the last line puts back so
  // that later tests do not inherit a stub.
  const TScreenPixelReader platform = SetScreenPixelReader([](QPoint) { return std::optional<QRgb>(); });
  fm.Button3->click();
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{Item(63)});
  // The failed read is noticed before the chart opens, so the pages stay visible.
  EXPECT_FALSE(fm.PageControl1->isHidden());
  EXPECT_TRUE(fm.HSVImage->isHidden());

  SetScreenPixelReader([](QPoint) { return std::optional<QRgb>(qRgb(255, 0, 0)); });
  fm.Button3->click();
  EXPECT_TRUE(fm.PageControl1->isHidden());
  EXPECT_FALSE(fm.HSVImage->isHidden());
  SaveGrab(fm, "dialog-color-chart");
  // The colour comes from the reader, not from the chart's own pixels, so the position does not
  // matter with this stub. Pure red must arrive as 0000FF, red being the low byte.
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(fm.HSVImage, &move);
  EXPECT_EQ(fm.ColColorHex->text(), "0000FF");
  EXPECT_EQ(EditedColor.Color, 255);
  SetScreenPixelReader([](QPoint) { return std::optional<QRgb>(); });
  QCoreApplication::sendEvent(fm.HSVImage, &move);
  EXPECT_EQ(fm.ColColorHex->text(), "0000FF") << "a pixel that cannot be read changes nothing";
  // Letting go of the button ends picking and brings the pages back. The reader still fails at
  // this point, so leaving the chart must not depend on a readable pixel.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(fm.HSVImage, &release);
  EXPECT_FALSE(fm.PageControl1->isHidden());
  EXPECT_TRUE(fm.HSVImage->isHidden());
  SetScreenPixelReader(platform);
}

}  // namespace

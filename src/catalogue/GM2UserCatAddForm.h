#pragma once
// The six dialogs of the catalogue editor, all on one form: a series, a size or a colour is added or
// changed through one of its three group boxes. The colour box chooses the colour value (hexadecimal
// BBGGRR text or a pixel of the screen) and a picture: one of the resource library's or a JPEG file
// of the user's picture folder c:\Mivo\ini\Glimra\img\, whose sub-folders and pictures it manages.
//
// Each dialog creates the form, translates it, shows only its box, shows the form modally and
// changes StonesLib only when the form ends with OK and the name is not empty.

#include <QPixmap>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GM2Types.h"
#include "MivoForm.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class TMivoNumericEdit;

// The picture folder's own module path, without the trailing backslash.
inline constexpr char kPictureFolderPath[] = "c:\\Mivo\\ini\\Glimra\\img";

// A swatch of a colour value (0x00BBGGRR): filled with it inside a one-pixel black frame.
QPixmap ColorValueSwatch(int32_t Color, QSize Size);
// The colour value as six hexadecimal digits, blue first: 255 (red) is "0000FF".
std::string ColorToHex(int32_t Color);
// Hexadecimal text read as a colour value; anything that is no hexadecimal number gives white.
int32_t HexToColor(std::string_view Text);

// A copy of S in which the code units a..z and 224..255 are lowered by 32 (so 247 becomes 215 and 255
// becomes 223); nothing else changes.
std::string UpperCaseText(std::string_view S);
// Whether a file of the picture folder is listed: its extension in upper case is ".JPG".
bool IsListedPictureFile(std::string_view FileName);

// The picture name of a file of a sub-folder: the folder (each name followed by a backslash, empty
// for the top folder), a backslash, the file name. "Blue.jpg" at the top is "\Blue.jpg".
std::string UserPictureName(std::string_view Folder, std::string_view FileName);
// Whether a colour of the catalogue names this picture (compared as SamePictureName does).
bool IsPictureUsed(std::string_view PictureName);

// Whether a name is one component of the picture folder: no separator, not "." or "..", no drive
// colon, no control character, not empty. New folders, added pictures and the names listed keep to it.
bool IsFolderNameValid(std::string_view Name);

// Deletes a folder with everything below it, whatever the attributes of its files and folders; a
// symbolic link is removed as a link and never followed. The first entry that cannot be deleted is
// reported ("Could NOT delete " and its path) and ends the deletion: false then. Path is a module or
// native path.
bool DeleteFolderTree(const std::string& Path);

// Position of the last series with this ID in the catalogue, -1 when there is none.
int32_t PositionOfLastSeries(int32_t id);

// The colour being added or edited; the colour box writes its Color and JPGName.
extern TOneColor EditedColor;

class TGM2UserCatAddFm : public TMivoForm {
  Q_OBJECT
 public:
  TGM2UserCatAddFm();
  ~TGM2UserCatAddFm() override;

  // Shows one box at the top left and sizes the client around it and the buttons.
  void ShowBox(QGroupBox* Box);

  // The colour value.
  void ColColorHexChange();
  void SelectClick();                          // Button3: the colour chart instead of the pictures
  void HSVImagePick(std::optional<uint32_t> Rgb);  // the pixel under the cursor while on the chart
  void HSVImageClick();                        // the chart gives way to the pictures again

  // The pictures.
  void FillLibraryImageList();
  void ListView1Click();
  void TreeView1Expanding(QTreeWidgetItem* Node);
  void FillFolderNode(QTreeWidgetItem* Node);
  void TreeView1Click();
  void ListView2Click();
  void AddImgClick();
  void RemImgClick();
  void Addcatalog1Click();
  void Removefolder1Click();
  // The path of a node below the picture folder, each name followed by a backslash; empty for the
  // root and for none. FolderOfNode() is that of the selected node.
  std::string FolderOfNode(QTreeWidgetItem* Node) const;
  std::string FolderOfNode() const;
  // Shows a picture of the library in Image1 / selects the library item of that name.
  void ShowPicture(const QImage& Picture);
  bool SelectLibraryPicture(const std::string& ResourceName);
  void SelectLibraryItem(int Index);

  QPushButton* Button1;
  QPushButton* Button2;
  QFrame* Bevel1;

  QGroupBox* SeriesGroupBox;
  QLabel* Label1;
  QLineEdit* SeriesName;
  QLabel* Label2;
  QComboBox* SeriesType;

  QGroupBox* SizeGroupBox;
  QLabel* Label3;
  QLineEdit* SizeName;
  QLabel* Label4;
  TMivoNumericEdit* SizeD;

  QGroupBox* ColorGroupBox;
  QLabel* Label5;
  QLineEdit* ColorName;
  QLabel* Label6;
  QLabel* ColColor;
  QLineEdit* ColColorHex;
  QPushButton* Button3;
  QLabel* Label7;
  QLabel* Image1;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QListWidget* ListView1;
  QWidget* TabSheet2;
  QTreeWidget* TreeView1;
  QListWidget* ListView2;
  QToolButton* AddImg;
  QToolButton* RemImg;
  QMenu* PopupMenu1;
  QAction* Addcatalog1;
  QAction* Removefolder1;
  QLabel* HSVImage;

  // The 32 x 32 pictures of ListView1 and ListView2, by item.
  std::vector<QPixmap> ImageList1;
  std::vector<QPixmap> ImageList2;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void BuildSeriesBox();
  void BuildSizeBox();
  void BuildColorBox();
  void BuildPicturePages();
  void DrawColColor(int32_t Color);
  void FillUserImageList();
  // Hides the form without ending its modal loop, for the time a window of its own needs the screen.
  void HideForAWhile();
  void ShowAgain();
};

// The dialog form in use, null between dialogs.
extern TGM2UserCatAddFm* UserCatAddFm;

// The six dialogs. The add dialogs give the new record the kind's highest ID + 1 and the series
// given; the edit dialogs change the series with an ID (the last of several) or the size or colour
// at a list position. The editor passes only IDs and positions that exist.
void AddSeriesDialog();
void EditSeriesDialog(int32_t SeriesID);
void AddSizeDialog(int32_t SeriesID);
void EditSizeDialog(int32_t SizeIndex);
void AddColorDialog(int32_t SeriesID);
void EditColorDialog(int32_t ColorIndex);

#pragma once
// The catalogue editor: a modal window in which the user adds, edits and removes series, sizes and
// colours (through the dialogs of GM2UserCatAddForm), creates and removes stones, and sets a stone's
// price, memo and visibility. Every change goes straight into StonesLib. The Close button saves the
// catalogue files; Esc and the close box keep the changes in memory unsaved. The main series (ID 1)
// and its sizes, colours and stones cannot be changed here, only its stones' properties.
//
// The lists carry the IDs of their items; every handler reads the four selections first
// (CollectCatalogSelection) and finds records by ID in list order, so nothing depends on the ID maps
// between a change and the next SortCatalog.

#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

#include "GM2Types.h"
#include "MivoForm.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;
class QTreeWidget;
class TMivoNumericEdit;
class TUserCatStoneModel;

// The IDs of the selected items of the four lists, in item order.
extern std::vector<int32_t> SelectedSeriesIDs;
extern std::vector<int32_t> SelectedSizeIDs;
extern std::vector<int32_t> SelectedColorIDs;
extern std::vector<int32_t> SelectedStoneIDs;
// The rows of the stone list; the list shows all of them.
extern TLIRows StoneRows;
// The stone shown in the property group.
extern int32_t CurrentStoneID;

// The words of the series types shown in the series list.
std::string SeriesTypeWord(int32_t Type);

class TGM2UserCatFm : public TMivoForm {
  Q_OBJECT
 public:
  TGM2UserCatFm();
  ~TGM2UserCatFm() override;

  void FormCreate();
  void FSeriesChange();
  void FSizesClick();
  void FListChange();
  void AddSerBtnClick();
  void EdtSerBtnClick();
  void RemSerBtnClick();
  void AddSizBtnClick();
  void EdtSizBtnClick();
  void RemSizBtnClick();
  void AddColBtnClick();
  void EdtColBtnClick();
  void RemColBtnClick();
  void AddStnBtnClick();
  void RemStnBtnClick();
  void IPriceChange();
  void IMemoExit();
  void IShowInCatalogClick();
  void N1Click();
  void N2Click();
  void N3Click();
  void Button1Click();

  void CollectCatalogSelection();
  void FillSeriesList();
  void FillSizeList();
  // Mode 0 fills the list and its swatches; mode 1 only redraws the swatches.
  void FillColorList(int Mode);
  // Shows a colour's picture in Image2; a picture that cannot be read leaves Image2 as it was.
  void DrawColorSwatch(const std::string& PictureName);

  // Selects the stone row at a position (the last row when there are fewer); none without rows.
  void SelectStoneRow(int Row);
  int StoneRowCount() const;

  QGroupBox* GroupBox1;
  QTreeWidget* FSeries;
  QPushButton* AddSerBtn;
  QPushButton* RemSerBtn;
  QPushButton* EdtSerBtn;
  QGroupBox* GroupBox2;
  QTreeWidget* FSizes;
  QPushButton* AddSizBtn;
  QPushButton* RemSizBtn;
  QPushButton* EdtSizBtn;
  QGroupBox* GroupBox3;
  QTreeWidget* FColors;
  QPushButton* AddColBtn;
  QPushButton* RemColBtn;
  QPushButton* EdtColBtn;
  QGroupBox* GroupBox4;
  QTreeView* FList;
  QPushButton* AddStnBtn;
  QPushButton* RemStnBtn;
  QGroupBox* GroupBox5;
  QLabel* Label3;
  TMivoNumericEdit* IPrice;
  QLabel* Label1;
  QLineEdit* IMemo;
  QCheckBox* IShowInCatalog;
  QFrame* Panel1;
  QLabel* Image2;
  QPushButton* Button1;
  QMenu* PopupMenu1;
  QAction* N1;
  QAction* N2;
  QAction* N3;
  // The 12 x 12 swatches of the colour list, by item position.
  std::vector<QPixmap> ImageList1;

 protected:
  void done(int result) override;

 private:
  void BuildLists();
  void BuildProperties();
  void ConnectHandlers();
  void SetPropertyInputsEnabled(bool On);
  void ClearStoneList();
  // The stone whose properties the inputs may change: exactly one row selected, and it still exists.
  int32_t EditableStonePosition() const;
  void SetShowInCatalogOfSelected(bool Show);
  void SelectLastOrAt(QTreeWidget* List, int Position);

  TUserCatStoneModel* FListModel;
  bool filling_ = false;  // the property inputs are being filled from the stone
};

// The editor window while it is open.
extern QPointer<TGM2UserCatFm> UserCatFm;

// Creates the editor without an owner, translates it, shows it modally and frees it.
void ShowCatalogEditor();

// The unit's clean-up: releases the rows and the selections.
void DoneGM2UserCatForm();

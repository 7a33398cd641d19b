#pragma once
// "Set shape to series": the one selected outline becomes the stone outline of a series, written to
// the series' .shp file (GM2ShapeOutline.h), which the stones of a user series then take.
//
// ShowSetShapeWindow collects the selection quietly with geometry. One shape of one subpath is
// usable: it is scaled so that the longer side of its box is 10 units, and the window offers the
// series list and "Set". Anything else gets the window's explanatory page only.

#include <QPixmap>

#include <cstdint>
#include <string>

#include "MivoForm.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// Set once the outline file has been written by the last command.
extern bool ShapeAssigned;

inline constexpr const char* kShapeAssignedText = "Shape is assigned to series";
inline constexpr const char* kCannotAssignShapeText = "Can not assing shape to this series! Try to rename series.";

// The whole command.
void ShowSetShapeWindow();

// One shape of exactly one subpath in CollectedShapes.
bool SetShapeSelectionUsable();
// Scales the ordered control points of the first shape's first subpath and the collection's box so
// that the longer side of the box is 10 units long (a box with both sides below 0.0001 is scaled as
// one of 0.0001).
void NormaliseCollectedShape();
// The outline file of the normalised collection.
std::string CollectedShapeFileBytes();

class TGM2FSetShapeFm : public TMivoForm {
  Q_OBJECT

 public:
  TGM2FSetShapeFm();
  ~TGM2FSetShapeFm() override;

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLabel* Image1;
  QGroupBox* GroupBox2;
  QLabel* Label2;
  QTreeWidget* FSeries;
  QPushButton* Button2;  // "Set"
  QPushButton* Button1;  // "Close"

  // Shows the series page (true) or the explanatory page with "Set" hidden (false).
  void ShowPage(bool Usable);
  void FillShapeSeriesList();
  void Button2Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void FormActivate();
};

// The series list of the window being shown: one row per catalogue series (name, type word, and the
// ID as a second sub-item without a column).
void FillShapeSeriesList();

// The window while it is shown, else null.
extern TGM2FSetShapeFm* SetShapeFm;

// The explanatory picture of the first page.
QPixmap SetShapeExplanation(QSize Size);

#pragma once
// The edit commands: the tools that work on stone objects already in the document, each run inside
// the small progress window TGM2FEditFm.
//
// An entry stores its arguments in the unit state (before it asks the host, so they are stored even
// when the check fails), checks the host status and shows the message of a failed check without
// opening a window; after a passed check it sets EditMode and shows the window modally. The window
// runs the runner of EditMode once, swallowing its exceptions, and closes itself.
//
// What the conversion and replacement modes do to each selected object:
//   2 convert to stones: every object that is not a stone object becomes the chosen stone whose
//     diameter is nearest to the mean of its width and height, at the centre of its bounds, with
//     both flags set; the object is deleted.
//   3 convert to primitives: every stone object becomes an unnamed circle of the stone's diameter
//     (its own larger side when the catalogue does not give it) at its centre, black outline of
//     width 1, no fill; the stone object is deleted.
//   4 replace stones: every stone object becomes the stone ReplaceStoneID at its centre and turn,
//     its flags kept: a flag that is set takes the new stone's catalogue colour or size, a flag that
//     is clear keeps the object's own fill colour or size.
//   5 change colour / 6 change size: every stone object becomes the catalogue stone of its series
//     and size in colour ReplaceColorID (5), or of its series and colour in size ReplaceSizeID (6),
//     at its centre and turn; the changed property is then the catalogue's (its flag set), the other
//     is kept as in mode 4. Where the catalogue has no such stone the object is left as it is, and
//     the entry says afterwards how many were left.
//   13 stencil for cutting: see GM2StencilForm.h.
//   14 convert shapes to stones: every selected closed shape (a closed path, or a compound path of
//     closed paths; the members of a selected group too) that is not a stone object becomes the
//     chosen stone whose diameter is nearest to the larger of its width and height, the first of
//     equal ones, at the centre of its bounds, with both flags set, on top of the shape's own layer;
//     the shape is deleted. A shape more than 50% off that stone's diameter is left alone, and
//     counted.
// A new object goes on top of the current layer (mode 14: of the shape's layer) and is selected in
// place of the one it replaces; when it cannot be made, the old object stays. Objects that are not
// stone objects are left alone by modes 3 to 6; stone objects are left alone by modes 2 and 14.

#include <cstdint>

#include "ProgressForm.h"

enum : int32_t {
  kEditRemoveCloseStones = 0,
  kEditSetStones = 2,
  kEditSetCircles = 3,
  kEditReplaceStones = 4,
  kEditReplaceColor = 5,
  kEditReplaceSize = 6,
  kEditSelectStonesUnder = 9,
  kEditAlignStones = 10,
  kEditCreatePreviewStones = 11,
  kEditConnectStones = 12,
  kEditMakeStencil = 13,
  kEditShapesToStones = 14,
};

class TGM2FEditFm : public TProgressForm {
  Q_OBJECT

 public:
  TGM2FEditFm();
  ~TGM2FEditFm() override;

 protected:
  void RunJob() override;
};

// The window of the running command, else null.
extern TGM2FEditFm* EditFm;
extern int32_t EditMode;
extern int32_t EditKind;
extern double EditGap;  // millimetres
extern int32_t ReplaceStoneID;
extern int32_t ReplaceColorID;
extern int32_t ReplaceSizeID;
// What the last run of mode 14 did: shapes converted, and closed shapes left alone (too far from
// every chosen size, or the stone could not be made).
extern int32_t ShapesConverted;
extern int32_t ShapesLeftAlone;
// Stone objects the last run of mode 5 or 6 could not change.
extern int32_t EditUnchangedCount;

// The item of this module's message-table row the colour and size changes show when some stones
// could not be changed; the count follows it.
inline constexpr int kStonesNotChangedItem = 36;

// Entries. Each needs at least one selected object ("Select objects!"); convert to stones also a
// chosen stone ("Select stone!"); connect an open document ("Create document!"); remove close stones
// at least two selected objects; align and select-under exactly one ("Select ONE shape!" for more).
// Kinds: remove close stones 0 select, 1 and 2 delete, Gap in millimetres; select-under 0 outline,
// 1 fill; align 0 to the path, 1 along the curve, 2 between two selected anchors.
void RunRemoveCloseStones(int32_t Kind, double Gap);
void RunSelectStonesUnder(int32_t Kind);
void RunAlignStones(int32_t Kind);
void RunSetStones();
void RunSetCircles();
void RunReplaceStones(int32_t StoneID);
void RunReplaceColor(int32_t StoneID);
void RunReplaceSize(int32_t StoneID);
void RunConnectStones(double Gap);
// "Stencil for cutting": needs an open document ("Create document!"); asks for the settings in the
// stencil window and, when the document has a "Stencil" layer, whether to replace it; makes the
// stencil (mode 13) and tells how many stones, holes and too-close pairs there are, offering to
// select the stones of those pairs.
void RunMakeStencil();
// "Convert shapes to stones": needs a selected object ("Select objects!") and a chosen stone ("Select
// stone!"); converts (mode 14) and tells how many shapes were converted and how many left alone.
void RunShapesToStones();
// The preview window's "Create stones and close window": with an open document creates the stones
// of the checked preview entries and returns how many stone objects it made; without one shows
// "Create document!" and returns 0. The preview list is never changed, so nothing of a layout that
// was not created is lost.
int32_t RunCreateCheckedPreviewStones();

// Runners, called inside the window.
void SetStonesWorker();
void SetCirclesWorker();
void ReplaceStonesWorker();
void ReplaceColorWorker();
void ReplaceSizeWorker();
// Mode 11: switches preview off and hands every checked preview entry to the output step; a failing
// entry ends quietly and the next one goes on.
void CreateCheckedPreviewStones();
// Mode 14: collects the selection and converts it (ConvertCollectedShapesToStones).
void ShapesToStonesWorker();
// Mode 14 on the shapes already collected.
void ConvertCollectedShapesToStones();
// Mode 12: a straight row of the chosen stones between the two selected stone objects, EditGap apart
// and EditGap from each end stone, handed to the output step as "Connect stones".
void ConnectStonesWorker();

// Moves the window's progress bar (when there is a window) and lets events run.
void EditSetProgress(int32_t Position);
// The same, only when the position changes: for the runners that step once per page item.
void EditStepProgress(int32_t Position);

// The unit's start-up and clean-up: the unit state back to its first values.
void InitGM2FEditForm();
void DoneGM2FEditForm();

#pragma once
// The stone selection scan: walks every page item of the active document and adds the stone objects
// that match to the host's selection (nothing is ever deselected), inside the small progress form
// TGM2FSelFm. The same entry and form run the statistics job (GM2StatForm.h).
//
// What the modes select, among the page items whose name is a stone name (GM2StoneObject.h):
//   3 all stones: every one.
//   0 same colour: the reference and the item both carry the colour flag (bit value 2) and the
//     item's catalogue stone has the reference's colour.
//   1 same size: the same with the size flag (bit value 1) and the catalogue size.
//   2 identical: the same ID and the same flag byte.
// The reference of modes 0 to 2 is the first selected object, which must be a stone object. Modes 0
// and 1 compare catalogue colours and sizes, so a stone the catalogue does not know has none: as an
// item it is passed over, as the reference it selects nothing. Mode 2 compares names only.

#include <cstdint>

#include "ProgressForm.h"

enum : int32_t {
  kScanStatistics = -1,
  kScanSameColor = 0,
  kScanSameSize = 1,
  kScanIdentical = 2,
  kScanAllStones = 3,
};

class TGM2FSelFm : public TProgressForm {
  Q_OBJECT

 public:
  TGM2FSelFm();
  ~TGM2FSelFm() override;

 protected:
  // Mode -1: StoneStatisticsWorker; any other: SelectMatchingStonesWorker.
  void RunJob() override;
};

// The mode of the current run.
extern int32_t ScanMode;
// The form of the running scan, else null.
extern TGM2FSelFm* SelFm;

// The entry: keeps Mode; unless Mode is 3, at least one selected object is needed ("Select
// objects!", and no window opens); then shows TGM2FSelFm modally.
void RunStoneScan(int32_t Mode);

// The job of modes 0 to 3, with ScanMode. Modes 0 to 2 say "Select stone!" when the first selected
// object is no stone object, or when the selection yields nothing to take it from.
void SelectMatchingStonesWorker();

// Moves the scan form's progress bar (when there is a form) and lets events run.
void ScanSetProgress(int32_t Position);
// The same only when the position changes: for steps far cheaper than a pass of events.
void ScanStepProgress(int32_t Position);

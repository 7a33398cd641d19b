#pragma once
// The along-curve command: stones along the selected paths ("Stones on line"), or in rows of offset
// outlines inside, outside or on both sides of them. RunAlongCurve checks the host, collects and
// flattens the selection and runs AlongCurveWorker inside TGM2FLineFm; the job leaves one group per
// filled subpath and one preview entry "AlongCurve".
//
// The chooser (FilterStones) is the same after the run as before it, also when the rows narrow it
// to one stone per row.

#include <cstdint>

#include "ProgressForm.h"

enum : int32_t { kDirectionInside = 0, kDirectionOutside = 1, kDirectionBoth = 2 };

// The settings of one run, stored by RunAlongCurve and read by the job.
struct TAlongCurveSettings {
  bool StartAtFirst = true;
  bool FinishAtLast = true;
  bool Sharp = true;
  double Gap = 2;
  double FirstOffset = 2;
  double RowDistance = 2;
  bool StonesOnLine = false;
  int32_t Direction = kDirectionInside;
  int32_t Steps = 1;
  int32_t CornerStyle = 0;  // stored; the offset engine has one corner style
  bool ChangeOrderInDepth = true;
  bool Tangent = false;  // the chooser's flag, copied when the command starts
};

extern TAlongCurveSettings AlongCurveSettings;

void RunAlongCurve(bool StartAtFirst, bool FinishAtLast, bool Sharp, double Gap, double FirstOffset,
                   double RowDistance, bool StonesOnLine, int32_t Direction, int32_t Steps, int32_t CornerStyle,
                   bool ChangeOrderInDepth);

// The stretch between two selected anchors, as 1-based edge numbers of one subpath.
struct TAnchorStretch {
  bool Found = false;
  int32_t SbpIndex = -1;
  int32_t FirstSegment = -1;
  int32_t LastSegment = -1;
};

// With exactly one collected shape holding exactly two selected anchors (the closing copy of a
// closed subpath's first node does not count) in one subpath: the edges between them.
TAnchorStretch FindAnchorStretch();

class TGM2FLineFm : public TProgressForm {
  Q_OBJECT

 public:
  TGM2FLineFm();

 protected:
  void RunJob() override;
};

// The job: groups for every collected shape, then AddPreview("AlongCurve"). Progress goes to form
// when there is one.
void AlongCurveWorker(TProgressForm* form);

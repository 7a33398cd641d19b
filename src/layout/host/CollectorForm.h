#pragma once
// The selection collector: reads the objects selected in the host's active document into
// CollectedShapes, under the small modal progress form TCollectorFm.
//
// Mode 1 walks the selection through automation: each selected top-level object becomes one shape,
// the paths inside a compound path or a group (to any depth) its subpaths; objects of other kinds
// become their bounding rectangle. Mode 2 has the host save the selection as a temporary AI file and
// reads that back (AIFileReader.h). Lengths are converted from points to millimetres; y grows upward.
//
// Tools call SetCollectorOptions right before RunCollector and then read CollectedShapes.

#include <cstdint>

#include "Automation.h"
#include "ProgressForm.h"
#include "ShapeGeometry.h"

extern bool CollectorQuiet;         // no message when nothing is selected
extern bool CollectorReadLengths;   // read each path's length from the host
extern bool CollectorReadGeometry;  // read the nodes and build the control-point lists and segments
extern bool CollectorJitterOn;      // add a tiny random offset to every coordinate read
extern int32_t CollectorMode;       // the mode of the current RunCollector

void SetCollectorOptions(bool Quiet, bool ReadLengths, bool ReadGeometry, bool Jitter, bool Reserved);
// 1: through automation, 2: through a temporary AI file; any other value only opens and closes the
// form. Returns once the form has closed.
void RunCollector(int32_t Mode);
// 0 to 0.00999 mm in steps of 0.00001 when the jitter is on, else 0. It draws from the module's one
// generator (plat::Rng), which is seeded once; tests seed it.
double CollectorJitter();

// Mode 1. Exceptions from reading the file path or the page area leave this function (the form's
// guard swallows them); everything after that is guarded here.
void CollectViaAutomation();

// The colour of a page item as R + 256 G + 65536 B: its fill as RGB, then as CMYK, then its stroke
// likewise, else 0. Never throws.
TColor CollectorItemColor(const plat::Variant& item);

// The host bounds of a page item in millimetres (Position is its top-left corner). Throws when the
// host fails.
TBoundRect CollectorItemBounds(const plat::Variant& item);

// count 0, no shapes, NotCurves 0.
void ClearCollectedShapes();
// The start of both modes: empties the collection and asks the host; when nothing is selected shows
// "Select objects!" unless quiet and returns false.
bool CollectorStart();
// Asks the host; true when at least Count objects are selected, else shows "Select objects!".
bool SelectionAtLeast(int32_t Count);

class TCollectorFm : public TProgressForm {
  Q_OBJECT

 public:
  TCollectorFm();
  ~TCollectorFm() override;

 protected:
  void RunJob() override;
};

// The collector's form while a run is in progress, else null.
extern TCollectorFm* CollectorFm;

// Moves the collector form's progress bar (when there is a form) and lets events run.
void CollectorSetProgress(int32_t Position);
// The same, only when the position changes.
void CollectorStepProgress(int32_t Position);

#pragma once
// What a placement command tells the user when its run placed no stone: the reason, as far as the
// command can tell, from this module's row of the message tables. The run's entry still goes to the
// output step; the main window opens the preview only for a run that has stones.

#include <cstdint>

enum class TEmptyReason {
  NoClosedOutline,   // nothing selected encloses an area: open paths are not filled
  TooSmall,          // the shapes are too small for the stone
  InsetLeftNothing,  // the distance from the outline left nothing of the shapes
  MasterOutside,     // the master shape's stones all fall outside the selected shapes
  Unknown,           // a failure, or nothing the command can name
};

// This module's row items of the texts (ProgressCaptions row 32).
inline constexpr int kEmptyReasonFirstItem = 45;
int EmptyReasonItem(TEmptyReason Reason);

// The reason of an empty fill from what its run knows, in the order that explains most: a failure,
// then no closed outline, then an inset that left nothing, then too small.
TEmptyReason FillEmptyReason(bool Failed, bool AnyClosedOutline, bool InsetLeftNothing);

// Shows the reason's text.
void ShowEmptyReason(TEmptyReason Reason);
// Shows the reason's text when ListOfStonesToDraw holds no enabled stone; true when it did.
bool ReportEmptyResult(TEmptyReason Reason);

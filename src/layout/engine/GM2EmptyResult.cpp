/*
 * Picks the reason why a run placed no stone and shows its text; ReportEmptyResult stays silent as
 * soon as one enabled stone exists.
 */
#include "GM2EmptyResult.h"

#include "GM2Vars.h"
#include "MivoDialogs.h"
#include "TranslateForm.h"

// The enumerators' order must match the order of the texts: TooSmall is 45 + 1 = 46.
int EmptyReasonItem(TEmptyReason Reason) { return kEmptyReasonFirstItem + static_cast<int>(Reason); }

TEmptyReason FillEmptyReason(bool Failed, bool AnyClosedOutline, bool InsetLeftNothing) {
  if (Failed) return TEmptyReason::Unknown;
  if (!AnyClosedOutline) return TEmptyReason::NoClosedOutline;
  if (InsetLeftNothing) return TEmptyReason::InsetLeftNothing;
  return TEmptyReason::TooSmall;
}

void ShowEmptyReason(TEmptyReason Reason) { DlgShowMessage(ProgressCaption(GlimraCaptionsRow, EmptyReasonItem(Reason))); }

bool ReportEmptyResult(TEmptyReason Reason) {
  if (EnabledStoneCount(ListOfStonesToDraw) > 0) return false;
  ShowEmptyReason(Reason);
  return true;
}

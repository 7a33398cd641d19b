/*
 * Runs one job over the active document behind a small progress form: selecting the stone objects
 * that match a mode, or the statistics. RunStoneScan stores the mode in the global ScanMode and
 * shows the form, whose RunJob reads it back to choose the worker. The selecting worker has the
 * selection collected first, takes its reference stone from there, and then tests the page items
 * one by one. Progress calls find the form through SelFm.
 */
#include "GM2FSelForm.h"

#include <string>

#include "CollectorForm.h"
#include "Events.h"
#include "GM2LibVars.h"
#include "GM2StatForm.h"
#include "GM2StoneObject.h"
#include "IllustratorTLB.h"
#include "MivoDialogs.h"
#include "TranslateForm.h"

using namespace plat::literals;
using plat::Variant;

int32_t ScanMode = 0;
TGM2FSelFm* SelFm = nullptr;

namespace {

constexpr int kErrSelectObjects = 1;
constexpr int kCaptionSelectStone = 5;

// What the items are compared with in modes 0 to 2.
struct TScanReference {
  TStoneName Fields;
  bool UseColor = false;  // bit value 2 of its flag byte
  bool UseSize = false;   // bit value 1
  bool InCatalog = false;
  int32_t ColorsID = -1;
  int32_t SizesID = -1;
};

// Fails on an empty collection or when the first shape's name is no stone name. A stone unknown to
// the catalogue still succeeds with both IDs left at -1, because mode 2 needs just the ID and
// flags from the name.
bool ReadReference(TScanReference& Ref) {
  if (CollectedShapes.count < 1 || CollectedShapes.Shape.empty()) return false;
  if (!IsStoneObjectName(CollectedShapes.Shape[0].Name, Ref.Fields)) return false;
  Ref.UseColor = (Ref.Fields.Flags & kStoneFlagUseColor) != 0;
  Ref.UseSize = (Ref.Fields.Flags & kStoneFlagUseSize) != 0;
  Ref.InCatalog = StonesLib && StonesLib->IsStoneExistsByStoneID(Ref.Fields.ID);
  if (Ref.InCatalog) {
    const TOneStone stone = StonesLib->GetStonebyID(Ref.Fields.ID);
    Ref.ColorsID = stone.ColorsID;
    Ref.SizesID = stone.SizesID;
  }
  return true;
}

bool InCatalog(int32_t ID) { return StonesLib && StonesLib->IsStoneExistsByStoneID(ID); }

bool Matches(int32_t Mode, const TScanReference& Ref, const TStoneName& Item) {
  switch (Mode) {
    case kScanSameColor:
      // InCatalog stands before GetStonebyID because it also covers a null StonesLib.
      return Ref.UseColor && (Item.Flags & kStoneFlagUseColor) != 0 && InCatalog(Item.ID) &&
             StonesLib->GetStonebyID(Item.ID).ColorsID == Ref.ColorsID;
    case kScanSameSize:
      return Ref.UseSize && (Item.Flags & kStoneFlagUseSize) != 0 && InCatalog(Item.ID) &&
             StonesLib->GetStonebyID(Item.ID).SizesID == Ref.SizesID;
    case kScanIdentical:
      // The whole flag byte has to agree: the same ID with flags 3 does not match a reference with
      // flags 2.
      return Item.ID == Ref.Fields.ID && Item.Flags == Ref.Fields.Flags;
    case kScanAllStones:
      return true;
    default:
      return false;
  }
}

}  // namespace

TGM2FSelFm::TGM2FSelFm() : TProgressForm({"Glimra", 300, 35, false}) {
  setObjectName("GM2FSelFm");
  SelFm = this;
}

TGM2FSelFm::~TGM2FSelFm() {
  if (SelFm == this) SelFm = nullptr;
}

void TGM2FSelFm::RunJob() {
  if (ScanMode == kScanStatistics)
    StoneStatisticsWorker();
  else
    SelectMatchingStonesWorker();
}

void ScanSetProgress(int32_t Position) {
  if (SelFm)
    SelFm->SetProgress(Position);
  else
    plat::ProcessMessages();
}

void ScanStepProgress(int32_t Position) {
  if (SelFm) SelFm->StepProgress(Position);
}

void RunStoneScan(int32_t Mode) {
  ScanMode = Mode;
  THostState state;
  ConnectToHost(state);
  if (state.SelectionCount < 1 && Mode != kScanAllStones) {
    DlgShowMessage(Errors[kErrSelectObjects]);
    return;
  }
  RunProgressForm<TGM2FSelFm>();
}

void SelectMatchingStonesWorker() {
  // A local copy keeps the mode fixed for the whole walk, although events run between items.
  const int32_t mode = ScanMode;
  SetCollectorOptions(true, false, false, false, false);
  RunCollector(1);

  TScanReference ref;
  if (mode != kScanAllStones) {
    if (!ReadReference(ref)) {
      DlgShowCaption(kCaptionSelectStone);
      return;
    }
    // Without a catalogue stone the reference has no colour or size to compare.
    if ((mode == kScanSameColor || mode == kScanSameSize) && !ref.InCatalog) return;
  }

  const Variant items = HostApp.Get("aiAD"_id).Get("caAT"_id);
  // The count is read again for every item: the document may change while events run.
  for (int32_t i = 1;; ++i) {
    const int32_t count = items.Get("cnte"_id).ToInt();
    if (i > count) break;
    // The product is widened to 64 bits so that i * 100 cannot overflow; item 7 of 350 gives 2.
    // The count is at least 1 here, since i starts at 1 and has passed the test above.
    ScanSetProgress(static_cast<int32_t>(int64_t{i} * 100 / count));
    const Variant item = items.Item(i);
    TStoneName fields;
    if (!IsStoneObjectName(item.Get("Name").ToString(), fields)) continue;
    if (Matches(mode, ref, fields)) item.Put("Selected", true);
  }
}

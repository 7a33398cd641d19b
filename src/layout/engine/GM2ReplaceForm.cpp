/*
 * Remembers one page item by reference and swaps copies of it in for the selected objects. The
 * command checks the selection and the master first, sets ReplaceMode and opens the progress form,
 * whose job collects the selection and hands the shapes to ReplaceOne one by one. Errors in that
 * loop end it without a message, and the redraw follows either way.
 */
#include "GM2ReplaceForm.h"

#include "CollectorForm.h"
#include "GM2StoneObject.h"
#include "IllustratorTLB.h"
#include "MivoDialogs.h"
#include "TranslateForm.h"

using namespace plat::literals;
using plat::Variant;

Variant MasterShape;
int32_t ReplaceMode = 0;
TGM2ReplaceFm* ReplaceFm = nullptr;

namespace {

constexpr int kCaptionSelectOneShape = 12;
constexpr int kCaptionSetMasterShape = 23;

// Every host call of one object's replacement; a failure leaves the object as it was.
void ReplaceOne(const Variant& layer, const Variant& item, const TBoundRect& box, double w, double h) {
  // The box is in millimetres, Position and the master's size in points, hence the divisions by
  // MMPerPoint below. With w = 40 and h = 20 the corner lies 20 points left of the centre and 10
  // above it, since y grows upward.
  const double cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
  const Variant copy = MasterShape.Invoke("Duplicate", layer);
  try {
    // Position is the top-left corner: half the master's size off the centre.
    copy.Put("Position", Variant::Numbers({cx / MMPerPoint - w / 2, cy / MMPerPoint + h / 2}));
    // Deleting comes last: until it succeeds, removing the copy is enough to undo the step.
    item.Invoke("Delete");
  } catch (...) {
    // A failure of this clean-up is swallowed so that the caller receives the first error.
    try {
      copy.Invoke("Delete");
    } catch (...) {
    }
    throw;
  }
}

}  // namespace

void SetMasterShape() {
  THostState state;
  ConnectToHost(state);
  if (state.SelectionCount != 1) {
    DlgShowCaption(kCaptionSelectOneShape);
    return;
  }
  try {
    const Variant first = HostApp.Get("aiAD"_id).Get("sele"_id).ToArray().at(0);
    if (first.IsObject()) MasterShape = first;
  } catch (...) {
  }
}

void RunReplaceWithMasterShape() {
  if (!SelectionAtLeast(1)) return;
  try {
    // Reading a property is the probe: an empty master, or one whose object is gone, throws here
    // before the form opens.
    MasterShape.Get("Position").ToPoint();
  } catch (...) {
    DlgShowCaption(kCaptionSetMasterShape);
    return;
  }
  ReplaceMode = kReplaceWithMasterShape;
  RunProgressForm<TGM2ReplaceFm>();
}

void ReplaceWithMasterShapeWorker() {
  SetCollectorOptions(false, false, false, false, false);
  RunCollector(1);
  try {
    MasterShape.Get("Position").ToPoint();
    const double w = MasterShape.Get("Width").ToDouble();
    const double h = MasterShape.Get("Height").ToDouble();
    const Variant layer = HostApp.Get("aiAD"_id).Get("aiCL"_id);
    for (const TOneShapeData& shape : CollectedShapes.Shape) {
      const Variant item(shape.OriginalShape);
      // The master itself, when it is part of the selection, stays.
      if (plat::SameObject(item, MasterShape)) continue;
      ReplaceOne(layer, item, shape.BoundBox, w, h);
    }
  } catch (...) {
  }
  RedrawHost();
}

TGM2ReplaceFm::TGM2ReplaceFm() : TProgressForm({"Mivo", 300, 35, true}) {
  setObjectName("GM2ReplaceFm");
  ReplaceFm = this;
}

TGM2ReplaceFm::~TGM2ReplaceFm() {
  if (ReplaceFm == this) ReplaceFm = nullptr;
}

void TGM2ReplaceFm::RunJob() {
  if (ReplaceMode == kReplaceWithMasterShape) ReplaceWithMasterShapeWorker();
}

void InitGM2ReplaceForm() {
  MasterShape = Variant();
  ReplaceMode = 0;
}

void DoneGM2ReplaceForm() { MasterShape = Variant(); }

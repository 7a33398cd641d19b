#include "GM2FEditForm.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "CollectorForm.h"
#include "Events.h"
#include "GM2LibVars.h"
#include "GM2PlaceAlongPath.h"
#include "GM2StoneObject.h"
#include "GM2Vars.h"
#include "IllustratorTLB.h"
#include "MivoDialogs.h"
#include "TranslateForm.h"

using plat::Variant;

TGM2FEditFm* EditFm = nullptr;
int32_t EditMode = 0;
int32_t EditKind = 0;
double EditGap = 0;
int32_t ReplaceStoneID = 0;
int32_t ReplaceColorID = 0;
int32_t ReplaceSizeID = 0;
int32_t EditUnchangedCount = 0;

namespace {

// Message texts: Errors items and the module's own row of ProgressCaptions.
constexpr int kErrCreateDocument = 0;
constexpr int kErrSelectObjects = 1;
constexpr int kModuleCaptionRow = 32;
constexpr int kCaptionSelectMoreThanOneStone = 3;
constexpr int kCaptionSelectStone = 5;

constexpr const char* kConnectCaption = "Connect stones";
// Connect lays its row on a straight polyline of four nodes: the placement needs at least four.
constexpr double kLineInnerNodes[2] = {0.3, 0.6};

void ShowEditWindow(int32_t Mode) {
  EditMode = Mode;
  RunProgressForm<TGM2FEditFm>();
}

bool SelectionAtLeast(int32_t Count) {
  THostState state;
  ConnectToHost(state);
  if (state.SelectionCount >= Count) return true;
  DlgShowMessage(Errors[kErrSelectObjects]);
  return false;
}

bool DocumentOpen() {
  THostState state;
  ConnectToHost(state);
  if (state.HasDocument != 0) return true;
  DlgShowMessage(Errors[kErrCreateDocument]);
  return false;
}

// One shape per selected object, with its page item, name, colour and bounds.
void CollectSelection() {
  SetCollectorOptions(false, false, false, false, false);
  RunCollector(1);
}

// Runs Edit on every collected object and moves the bar; a failure on one object leaves that object
// and goes on with the next.
template <class F>
void ForEachCollected(F&& Edit) {
  const int32_t n = CollectedShapes.count;
  for (int32_t i = 0; i < n; ++i) {
    try {
      Edit(CollectedShapes.Shape[static_cast<std::size_t>(i)]);
    } catch (...) {
    }
    EditSetProgress((i + 1) * 100 / n);
  }
  RedrawHost();
}

double CentreX(const TBoundRect& b) { return (b.Left + b.Right) / 2; }
double CentreY(const TBoundRect& b) { return (b.Bottom + b.Top) / 2; }
// Half the larger side: the size of an object whose size is not the catalogue's.
double OwnRadius(const TBoundRect& b) { return std::max(b.Right - b.Left, b.Top - b.Bottom) / 2; }

TStonePlacement PlacementOf(const TOneShapeData& shape, int32_t seriesType) {
  TStonePlacement p{CentreX(shape.BoundBox), CentreY(shape.BoundBox), 0};
  try {
    ReadStonePlacement(Variant(shape.OriginalShape), seriesType, p);
  } catch (...) {
  }
  return p;
}

// The new object takes the old one's place in the selection. When the old one cannot be deleted the
// new one goes again, so the document never holds both.
bool ReplaceObject(const Variant& old, const Variant& created) {
  try {
    old.Invoke("Delete");
  } catch (...) {
    try {
      created.Invoke("Delete");
    } catch (...) {
    }
    return false;
  }
  try {
    created.Put("Selected", true);
  } catch (...) {
  }
  return true;
}

// Replaces a stone object by the stone NewID at its centre and turn. A property whose flag is given
// takes the new stone's catalogue value; without it the object keeps its own.
bool ReplaceStone(const TOneShapeData& shape, int32_t oldID, int32_t newID, bool catalogColor, bool catalogSize) {
  const TStonePlacement p = PlacementOf(shape, StoneSeriesType(oldID));
  const int32_t color = catalogColor ? StonesLib->GetColorByStoneID(newID).Color : shape.Color;
  const double r = catalogSize ? StonesLib->GetSizeByStoneID(newID).D / 2 : OwnRadius(shape.BoundBox);
  const int32_t newType = StoneSeriesType(newID);
  // A circle has no turn to keep.
  const double angle = newType == kSeriesStar || newType == kSeriesRectangle ? p.Angle : 0;
  const Variant created = CreateStoneObject(color, newID, catalogColor, p.X, p.Y, r, catalogSize, angle);
  if (!created.IsObject()) return false;
  return ReplaceObject(Variant(shape.OriginalShape), created);
}

// Modes 5 and 6: the same series with the new colour, or with the new size.
void ChangeStonesWorker(bool changeColor) {
  EditUnchangedCount = 0;
  CollectSelection();
  ForEachCollected([changeColor](const TOneShapeData& shape) {
    TStoneName fields;
    if (!IsStoneObjectName(shape.Name, fields)) return;
    bool changed = false;
    try {
      if (StonesLib->IsStoneExistsByStoneID(fields.ID)) {
        const TOneStone old = StonesLib->GetStonebyID(fields.ID);
        const int32_t target = changeColor ? StonesLib->FindStoneID(old.SeriesID, old.SizesID, ReplaceColorID)
                                           : StonesLib->FindStoneID(old.SeriesID, ReplaceSizeID, old.ColorsID);
        if (target >= 0)
          changed = ReplaceStone(shape, fields.ID, target, changeColor || (fields.Flags & kStoneFlagUseColor) != 0,
                                 !changeColor || (fields.Flags & kStoneFlagUseSize) != 0);
      }
    } catch (...) {
    }
    if (!changed) ++EditUnchangedCount;
  });
}

// The entries of modes 5 and 6 after their argument is stored: one message at the end for the stones
// that stayed as they were.
void RunChangeStones(int32_t mode) {
  if (!SelectionAtLeast(1)) return;
  EditUnchangedCount = 0;
  ShowEditWindow(mode);
  if (EditUnchangedCount > 0) DlgShowMessage(kStonesNotChangedText + std::to_string(EditUnchangedCount));
}

// Steps of connect after the collection: both ends valid stones, then the row between them.
void LayConnectingRow() {
  if (CollectedShapes.count != 2 || FilterStones.Stone.empty()) return;
  const TOneShapeData& first = CollectedShapes.Shape[0];
  const TOneShapeData& second = CollectedShapes.Shape[1];
  int32_t id1 = 0, id2 = 0;
  if (!IsSizedCatalogStone(Variant(first.OriginalShape).Get("Name").ToString(), id1)) return;
  if (!IsSizedCatalogStone(Variant(second.OriginalShape).Get("Name").ToString(), id2)) return;
  const double r1 = StonesLib->GetSizeByStoneID(id1).D / 2;
  const double r2 = StonesLib->GetSizeByStoneID(id2).D / 2;

  const double c1x = CentreX(first.BoundBox), c1y = CentreY(first.BoundBox);
  const double c2x = CentreX(second.BoundBox), c2y = CentreY(second.BoundBox);
  const double a = VectorAngle(c1x, c1y, c2x, c2y);
  const double rn = FilterStones.Stone.back().R;
  const double d1 = r1 + EditGap + rn, d2 = r2 + EditGap + rn;
  // Any closer and the row's start would lie past its end: the row would run back over both stones.
  if (ShapePointDistance(false, c1x, c1y, c2x, c2y) <= d1 + d2) return;

  const double p1x = c1x + d1 * std::cos(a), p1y = c1y + d1 * std::sin(a);
  const double p2x = c2x + d2 * std::cos(a + std::numbers::pi), p2y = c2y + d2 * std::sin(a + std::numbers::pi);
  TOneShapeData line;
  line.SbpCount = 1;
  line.Sbp.resize(1);
  TSbpData& sbp = line.Sbp[0];
  sbp.Node.push_back({p1x, p1y, false, 0});
  for (double t : kLineInnerNodes) sbp.Node.push_back({p1x + t * (p2x - p1x), p1y + t * (p2y - p1y), false, 0});
  sbp.Node.push_back({p2x, p2y, false, 0});
  sbp.NodeCount = static_cast<int32_t>(sbp.Node.size());

  TAllStonesToDraw row;
  PlaceStonesAlongPath(line, 0, true, EditGap, true, true, FilterStones.Tangent, 0, 0, row);
  AddToListOfStonesToDraw(row);
}

}  // namespace

// --- the window -----------------------------------------------------------------------------------

TGM2FEditFm::TGM2FEditFm() : TProgressForm({"Glimra", 300, 35, false}) {
  setObjectName("GM2FEditFm");
  EditFm = this;
}

TGM2FEditFm::~TGM2FEditFm() {
  if (EditFm == this) EditFm = nullptr;
}

void TGM2FEditFm::RunJob() {
  switch (EditMode) {
    case kEditSetStones: SetStonesWorker(); break;
    case kEditSetCircles: SetCirclesWorker(); break;
    case kEditReplaceStones: ReplaceStonesWorker(); break;
    case kEditReplaceColor: ReplaceColorWorker(); break;
    case kEditReplaceSize: ReplaceSizeWorker(); break;
    case kEditCreatePreviewStones: CreateCheckedPreviewStones(); break;
    case kEditConnectStones: ConnectStonesWorker(); break;
    default: break;  // modes without a runner only open and close the window
  }
}

void EditSetProgress(int32_t Position) {
  if (EditFm)
    EditFm->SetProgress(Position);
  else
    plat::ProcessMessages();
}

// --- entries --------------------------------------------------------------------------------------

void RunSetStones() {
  if (!SelectionAtLeast(1)) return;
  if (FilterStones.Stone.empty()) {
    DlgShowMessage(ProgressCaption(kModuleCaptionRow, kCaptionSelectStone));
    return;
  }
  ShowEditWindow(kEditSetStones);
}

void RunSetCircles() {
  if (!SelectionAtLeast(1)) return;
  ShowEditWindow(kEditSetCircles);
}

void RunReplaceStones(int32_t StoneID) {
  ReplaceStoneID = StoneID;
  if (!SelectionAtLeast(1)) return;
  ShowEditWindow(kEditReplaceStones);
}

void RunReplaceColor(int32_t StoneID) {
  ReplaceColorID = StonesLib->GetColorByStoneID(StoneID).ID;
  RunChangeStones(kEditReplaceColor);
}

void RunReplaceSize(int32_t StoneID) {
  ReplaceSizeID = StonesLib->GetSizeByStoneID(StoneID).ID;
  RunChangeStones(kEditReplaceSize);
}

void RunConnectStones(double Gap) {
  EditGap = Gap;
  if (!DocumentOpen()) return;
  ShowEditWindow(kEditConnectStones);
}

int32_t RunCreateCheckedPreviewStones() {
  if (!DocumentOpen()) return 0;
  const int32_t before = DocumentStonesCreated;
  ShowEditWindow(kEditCreatePreviewStones);
  return DocumentStonesCreated - before;
}

// --- runners --------------------------------------------------------------------------------------

void SetStonesWorker() {
  CollectSelection();
  ForEachCollected([](const TOneShapeData& shape) {
    TStoneName fields;
    if (IsStoneObjectName(shape.Name, fields) || FilterStones.Stone.empty()) return;
    const TBoundRect& b = shape.BoundBox;
    const double size = ((b.Right - b.Left) + (b.Top - b.Bottom)) / 2;
    const TFilterOneStone* best = &FilterStones.Stone.front();
    for (const TFilterOneStone& s : FilterStones.Stone)
      if (std::fabs(s.D - size) < std::fabs(best->D - size)) best = &s;
    const Variant created = CreateStoneObject(best->Color, best->ID, true, CentreX(b), CentreY(b), best->R, true, 0);
    if (created.IsObject()) ReplaceObject(Variant(shape.OriginalShape), created);
  });
}

void SetCirclesWorker() {
  CollectSelection();
  ForEachCollected([](const TOneShapeData& shape) {
    TStoneName fields;
    if (!IsStoneObjectName(shape.Name, fields)) return;
    const TStonePlacement p = PlacementOf(shape, StoneSeriesType(fields.ID));
    double r = OwnRadius(shape.BoundBox);
    if ((fields.Flags & kStoneFlagUseSize) != 0 && StonesLib->IsStoneExistsByStoneID(fields.ID))
      r = StonesLib->GetSizeByStoneID(fields.ID).D / 2;
    const Variant black = NewHostColor();
    const Variant circle = CreateStoneOutline(kSeriesCircle, p.X, p.Y, r);
    try {
      SetHostColor(black, 0);
      circle.Put("filled", false);
      circle.Put("stroked", true);
      circle.Put("StrokeColor", black);
      circle.Put("StrokeWidth", int32_t{1});
    } catch (...) {
      // A half-styled circle would be a shape the user did not ask for; the stone stays instead.
      try {
        circle.Invoke("Delete");
      } catch (...) {
      }
      return;
    }
    ReplaceObject(Variant(shape.OriginalShape), circle);
  });
}

void ReplaceStonesWorker() {
  CollectSelection();
  ForEachCollected([](const TOneShapeData& shape) {
    TStoneName fields;
    if (!IsStoneObjectName(shape.Name, fields)) return;
    ReplaceStone(shape, fields.ID, ReplaceStoneID, (fields.Flags & kStoneFlagUseColor) != 0,
                 (fields.Flags & kStoneFlagUseSize) != 0);
  });
}

void ReplaceColorWorker() { ChangeStonesWorker(true); }

void ReplaceSizeWorker() { ChangeStonesWorker(false); }

void CreateCheckedPreviewStones() {
  PreviewOn = false;
  for (int32_t i = 0; i < PreviewList.Count; ++i) {
    const TOnePreviewList& entry = PreviewList.List[static_cast<std::size_t>(i)];
    if (!entry.Enabled) continue;
    try {
      AssignListOfStonesToDraw(entry.Stones, ListOfStonesToDraw);
      AddPreview(entry.Caption);
    } catch (...) {
    }
    ClearListOfStonesToDraw();
    EditSetProgress(i * 100 / std::max(PreviewList.Count, 1));
  }
}

void ConnectStonesWorker() {
  ClearListOfStonesToDraw();
  THostState state;
  ConnectToHost(state);
  if (state.SelectionCount != 2) {
    DlgShowMessage(ProgressCaption(kModuleCaptionRow, kCaptionSelectMoreThanOneStone));
    return;
  }
  try {
    CollectSelection();
    LayConnectingRow();
  } catch (...) {
  }
  AddPreview(kConnectCaption);
}

// --- start-up and clean-up ------------------------------------------------------------------------

void InitGM2FEditForm() {
  EditFm = nullptr;
  EditMode = 0;
  EditKind = 0;
  EditGap = 0;
  ReplaceStoneID = 0;
  ReplaceColorID = 0;
  ReplaceSizeID = 0;
  EditUnchangedCount = 0;
}

void DoneGM2FEditForm() { InitGM2FEditForm(); }

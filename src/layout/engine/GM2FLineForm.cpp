#include "GM2FLineForm.h"

#include <cmath>
#include <exception>

#include "CollectorForm.h"
#include "Events.h"
#include "GM2EmptyResult.h"
#include "GM2PlaceAlongPath.h"
#include "GM2Vars.h"
#include "IllustratorTLB.h"
#include "MivoDialogs.h"
#include "OffsetCurveForm.h"
#include "TranslateForm.h"

TAlongCurveSettings AlongCurveSettings;

namespace {

// The host's point-selection value of a selected anchor.
constexpr int32_t kSelectedAnchor = 2;

// Walks the chooser entries one row after another, in the order's pattern.
class RowCursor {
 public:
  RowCursor(uint8_t order, int32_t count) : order_(order), last_(count - 1) {
    cursor_ = (order == kOrderBigSmall || order == kOrderBigSmallBig) ? last_ : 0;
  }
  int32_t Current() const { return cursor_; }
  void Advance() {
    switch (order_) {
      case kOrderSmallBig:
        cursor_ = NextEntry(cursor_, last_);
        break;
      case kOrderBigSmall:
        cursor_ = PreviousEntry(cursor_, last_);
        break;
      case kOrderSmallBigSmall:  // 0, 1, 2, 1, 0, 1, ...
        cursor_ += up_ ? 1 : -1;
        if (cursor_ >= last_) up_ = false;
        if (cursor_ <= 0) up_ = true;
        break;
      case kOrderBigSmallBig:  // 2, 1, 0, 1, 2, 1, ...
        cursor_ += up_ ? -1 : 1;
        if (cursor_ <= 0) up_ = false;
        if (cursor_ >= last_) up_ = true;
        break;
      default:
        break;
    }
  }

 private:
  uint8_t order_;
  int32_t last_;
  int32_t cursor_;
  bool up_ = true;  // the toggle: the order's first direction
};

void Progress(TProgressForm* form, int position) {
  if (form) form->SetProgress(position);
  else plat::ProcessMessages();
}

void PlaceOnLine(int32_t shapeIndex, const TAnchorStretch& stretch) {
  const TAlongCurveSettings& s = AlongCurveSettings;
  TOneShapeData& shape = CollectedShapes.Shape[shapeIndex];
  for (int32_t j = 0; j < shape.SbpCount; ++j) {
    if (stretch.Found && (shapeIndex != 0 || j != stretch.SbpIndex)) continue;
    TAllStonesToDraw group;
    PlaceStonesAlongPath(shape, j, s.Sharp, s.Gap, s.StartAtFirst, s.FinishAtLast, s.Tangent,
                         stretch.Found ? stretch.FirstSegment : -1, stretch.Found ? stretch.LastSegment : -1, group);
    AddToListOfStonesToDraw(group);
  }
}

// One side of the rows around a shape. The chooser may be narrowed to one entry per row. anyOutline
// tells whether some row had an outline to lay stones on.
void PlaceRows(int32_t shapeIndex, int side, const TFilterStones& work, bool& firstGroupMade, bool& anyOutline) {
  const TAlongCurveSettings& s = AlongCurveSettings;
  TOneShapeData& shape = CollectedShapes.Shape[shapeIndex];
  const bool outside = s.Direction == kDirectionOutside || (s.Direction == kDirectionBoth && side == 1);
  RowCursor cursor(work.Order, work.Count);
  double offset = 0;
  for (int32_t r = 1; r <= s.Steps; ++r) {
    if (s.ChangeOrderInDepth && work.Count > 1) {
      FilterStones.Stone.assign(1, work.Stone[cursor.Current()]);
      FilterStones.Count = 1;
      cursor.Advance();
    }
    if (FilterStones.Count < 1) return;
    const double lastR = FilterStones.Stone[FilterStones.Count - 1].R;
    offset = r == 1 ? s.FirstOffset : offset + s.RowDistance + lastR;
    if (side == 1 && offset == 0) {  // side 0 has filled the path itself
      offset += lastR;
      continue;
    }
    TOneShapeData outline;
    if (offset > 0) MakeOffsetCurve(shape, false, outline, outside ? offset : -offset);
    else CopyOneShape(shape, outline);
    offset += lastR;
    if (outline.SbpCount > 0) anyOutline = true;

    for (int32_t j = 0; j < outline.SbpCount; ++j) {
      TAllStonesToDraw group;
      PlaceStonesAlongPath(outline, j, s.Sharp, s.Gap, s.StartAtFirst, s.FinishAtLast, s.Tangent, -1, -1, group);
      group.Path = TOneShapeData{};
      if (!firstGroupMade) {
        CopyOneShape(shape, group.Path);
        firstGroupMade = true;
      }
      AddToListOfStonesToDraw(group);
    }
  }
}

}  // namespace

TAnchorStretch FindAnchorStretch() {
  TAnchorStretch stretch;
  if (CollectedShapes.count != 1) return stretch;
  const TOneShapeData& shape = CollectedShapes.Shape[0];
  auto selectedAnchor = [](const TSbpData& sbp, const TNodeData& node) {
    if (!node.Key || node.ParentIndex < 0 || node.ParentIndex >= sbp.BezierCount) return false;
    // A closed subpath repeats its first node at the end: that copy is not a second anchor.
    if (sbp.Closed && sbp.BezierCount > 1 && node.ParentIndex == sbp.BezierCount - 1) return false;
    return sbp.Bezier[node.ParentIndex].Selected == kSelectedAnchor;
  };
  int32_t total = 0;
  for (const auto& sbp : shape.Sbp)
    for (int32_t q = 0; q < sbp.NodeCount; ++q) total += selectedAnchor(sbp, sbp.Node[q]) ? 1 : 0;
  if (total != 2) return stretch;
  for (int32_t j = 0; j < shape.SbpCount; ++j) {
    const TSbpData& sbp = shape.Sbp[j];
    int32_t found[2] = {-1, -1}, n = 0;
    for (int32_t q = 0; q < sbp.NodeCount && n < 2; ++q)
      if (selectedAnchor(sbp, sbp.Node[q])) found[n++] = q;
    if (n == 2) {
      stretch = TAnchorStretch{true, j, found[0] + 1, found[1]};
      return stretch;
    }
  }
  return stretch;
}

void AlongCurveWorker(TProgressForm* form) {
  const TAlongCurveSettings& s = AlongCurveSettings;
  // The rows narrow the chooser; the caller's chooser comes back whatever happens.
  TFilterStones work;
  AssignFilterStones(FilterStones, work);
  struct Restore {
    const TFilterStones& saved;
    ~Restore() { AssignFilterStones(saved, FilterStones); }
  } restore{work};

  const TAnchorStretch stretch = FindAnchorStretch();
  const int32_t count = CollectedShapes.count;
  bool failed = false, anyOutline = s.StonesOnLine;
  for (int32_t i = 0; i < count; ++i) {
    if (s.StonesOnLine) {
      try {
        PlaceOnLine(i, stretch);
      } catch (const std::exception&) {
        failed = true;  // a failure costs only this shape
      }
    } else {
      bool firstGroupMade = false;
      for (int side = 0; side < (s.Direction == kDirectionBoth ? 2 : 1); ++side) {
        try {
          PlaceRows(i, side, work, firstGroupMade, anyOutline);
        } catch (const std::exception&) {
          failed = true;  // a failure costs only this side
        }
      }
    }
    Progress(form, static_cast<int>(std::nearbyint(static_cast<double>(i) / (count + 1) * 100)));
  }
  // Paths are laid open or closed: an empty run is too short a path or rows that came to nothing.
  ReportEmptyResult(failed ? TEmptyReason::Unknown
                    : anyOutline ? TEmptyReason::TooSmall
                                 : TEmptyReason::InsetLeftNothing);
  AddPreview("AlongCurve");
}

TGM2FLineFm::TGM2FLineFm() : TProgressForm({"Glimra", 300, 35, false}) { setObjectName("GM2FLineFm"); }

void TGM2FLineFm::RunJob() { AlongCurveWorker(this); }

void RunAlongCurve(bool StartAtFirst, bool FinishAtLast, bool Sharp, double Gap, double FirstOffset,
                   double RowDistance, bool StonesOnLine, int32_t Direction, int32_t Steps, int32_t CornerStyle,
                   bool ChangeOrderInDepth) {
  SkipGoneStones(FilterStones);
  ClearListOfStonesToDraw();
  AlongCurveSettings = TAlongCurveSettings{StartAtFirst, FinishAtLast, Sharp,     Gap,
                                           FirstOffset,  RowDistance,  StonesOnLine, Direction,
                                           Steps,        CornerStyle,  ChangeOrderInDepth, FilterStones.Tangent};

  if (!SelectionAtLeast(1)) return;
  SetCollectorOptions(false, false, true, true, false);
  RunCollector(1);
  // The collector reports an empty selection itself; one that came back empty after a host failure
  // gives no run (an empty entry would claim a result).
  if (CollectedShapes.count < 1) return;
  FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
  RunProgressForm<TGM2FLineFm>();
}

#include "GM2FFillForm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "CollectorForm.h"
#include "Events.h"
#include "FillLattice.h"
#include "FillOverlaps.h"
#include "GM2EmptyResult.h"
#include "GM2LibVars.h"
#include "GM2PlaceAlongPath.h"
#include "IllustratorTLB.h"
#include "MivoDialogs.h"
#include "OffsetCurveForm.h"
#include "Random.h"
#include "TranslateForm.h"

TFillParameters FillParameters;
TOneShapeData FillMasterShape;
TGM2FFillFm* GM2FFillFm = nullptr;

namespace {

enum : int32_t { kMethodGrid = 0, kMethodGridShift = 1, kMethodIsland = 2, kMethodShape = 3, kMethodRandom = 4 };

// Texts of this module's row of the message tables, and of the Errors table.
constexpr int kTextSelectOneStone = 2;   // "Select ONE stone in filter"
constexpr int kTextSelectOneShape = 12;  // "Select ONE shape!"
constexpr int kTextSetMasterShape = 23;  // "Set master-shape!"
// A grid whose step or node count is refused. The message tables have no entry for it.
constexpr int kGridTooFineItem = 35;

// Inset outlines are polygons: their Bezier nodes need no subdivision.
constexpr int32_t kInsetFlattenLimit = 1;
// The island fill lays at most this many rings inside the first.
constexpr int32_t kLastIslandRing = 100;
// Random points fall on a raster of 1 / kRandomRaster millimetres.
constexpr double kRandomRaster = 100;

void FillSetProgress(int32_t position) {
  if (GM2FFillFm)
    GM2FFillFm->SetProgress(position);
  else
    plat::ProcessMessages();
}

int32_t ShapeProgress(int32_t i, int32_t n) { return static_cast<int32_t>(int64_t{i} * 100 / (int64_t{n} + 1)); }

const TFilterOneStone& FirstStone() {
  if (FilterStones.Count < 1 || FilterStones.Stone.empty()) throw std::out_of_range("no stone chosen");
  return FilterStones.Stone.front();
}

const TFilterOneStone& LastStone() {
  if (FilterStones.Count < 1 || FilterStones.Stone.size() < static_cast<size_t>(FilterStones.Count))
    throw std::out_of_range("no stone chosen");
  return FilterStones.Stone[FilterStones.Count - 1];
}

// A fresh shape holding a copy of the flattened outlines only (what the preview draws).
TOneShapeData OutlineOf(const TOneShapeData& shape) {
  TOneShapeData copy;
  CopyOneShape(shape, copy);
  return copy;
}

void ResetGroup() {
  AllStonesToDraw.count = 0;
  AllStonesToDraw.Stone.clear();
}

// Puts an offset outline into a collected shape as Bezier polygons (handles on their anchors), for
// FlattenShapes to turn back into nodes. Existing subpath records are reused, added ones start
// cleared; an empty outline leaves the shape without subpaths.
void WriteInset(TOneShapeData& shape, const TOneShapeData& inset) {
  if (inset.SbpCount < 1) {
    shape.SbpCount = 0;
    shape.Sbp.clear();
    return;
  }
  shape.SbpCount = inset.SbpCount;
  shape.Sbp.resize(static_cast<size_t>(inset.SbpCount));
  for (int32_t j = 0; j < inset.SbpCount; ++j) {
    const TSbpData& from = inset.Sbp[j];
    TSbpData& to = shape.Sbp[j];
    to.IsCurve = true;
    to.BezierCount = from.NodeCount;
    to.Bezier.resize(static_cast<size_t>(from.NodeCount));
    for (int32_t k = 0; k < from.NodeCount; ++k) {
      const double x = from.Node[k].X, y = from.Node[k].Y;
      to.Bezier[k] = TBezierNodeData{x, y, x, y, x, y, 0, 0};
    }
  }
}

// Shrinks every collected shape by Distance in place and flattens again, which also recomputes the
// box of the collection from the inset outlines.
void InsetCollectedShapes(double Distance) {
  for (int32_t i = 0; i < CollectedShapes.count; ++i) {
    TOneShapeData inset;
    MakeOffsetCurve(CollectedShapes.Shape[i], false, inset, -Distance);
    WriteInset(CollectedShapes.Shape[i], inset);
  }
  FlattenShapes(kInsetFlattenLimit, kToolFlattenTolerance);
}

// The common frame of the two lattice methods.
void RunGridFill(TLatticeKind kind, double gap, double dx, double dy, const char* caption) {
  if (FilterStones.Count != 1) {
    DlgShowCaption(kTextSelectOneStone);
    return;
  }
  const int32_t id = FirstStone().ID;
  const double r = StonesLib->GetSizeByStoneID(id).D / 2;
  const int32_t color = StonesLib->GetColorByStoneID(id).Color;
  const double sx = 2 * r + dx, sy = 2 * r + dy;
  if (!(sx > kMinLatticeStep && sy > kMinLatticeStep)) {
    DlgShowCaption(kGridTooFineItem);
    return;
  }

  // The groups draw the outlines as collected: keep them aside when the inset will replace them.
  TShapeData asCollected;
  const TShapeData& outlines = gap > 0 ? asCollected : CollectedShapes;
  const bool closed = AnyEnclosedArea(CollectedShapes);
  bool ready = true, failed = false;
  try {
    if (gap > 0) {
      CopyShapeData(CollectedShapes, asCollected);
      InsetCollectedShapes(gap + r);
    }
  } catch (...) {
    ready = false;  // no shape gets a group; the entry still comes
    failed = true;
  }

  if (ready) {
    TFillLattice lattice;
    if (MakeFillLattice(kind, CollectedShapes.BoundBox, sx, sy, lattice) != TLatticeResult::Ok) {
      DlgShowCaption(kGridTooFineItem);
      return;
    }
    const int32_t n = CollectedShapes.count;
    for (int32_t i = 0; i < n; ++i) {
      FillSetProgress(ShapeProgress(i, n));
      try {
        ResetGroup();
        WalkShapeLattice(lattice, CollectedShapes.Shape[i],
                         [&](double x, double y) { AddStoneToDraw(id, color, true, x, y, 0, r, true, true); });
        AllStonesToDraw.Path = OutlineOf(outlines.Shape[i]);
        AddToListOfStonesToDraw(AllStonesToDraw);
      } catch (...) {
        failed = true;  // this shape's group is lost; the others still get theirs
      }
    }
  }
  ReportEmptyResult(FillEmptyReason(failed, closed, ready && !AnyEnclosedArea(CollectedShapes)));
  AddPreview(caption);
}

// The stones of every group in the order the shape fill's overlap pass walks them: from the last
// group to the first, each from its last stone to its first.
std::vector<TOneStoneToDraw*> LastToFirst(TListOfStonesToDraw& list) {
  std::vector<TOneStoneToDraw*> order;
  for (int32_t g = list.count - 1; g >= 0; --g) {
    TAllStonesToDraw& group = list.StonesItem[g];
    for (int32_t s = group.count - 1; s >= 0; --s) order.push_back(&group.Stone[s]);
  }
  return order;
}

// Lays the chooser's stones along every subpath of a contour of the master shape, one group each.
void LayContour(TOneShapeData& contour) {
  const TFillParameters& p = FillParameters;
  for (int32_t j = 0; j < contour.SbpCount; ++j) {
    TAllStonesToDraw group;
    PlaceStonesAlongPath(contour, j, p.FL6F_Sharp, p.FL6F_dx, true, true, FilterStones.Tangent, -1, -1, group);
    group.Path = TOneShapeData{};
    AddToListOfStonesToDraw(std::move(group));
  }
}

// Disables every stone of the run, then enables those whose centre lies inside a collected shape
// (PointInShape), each shape looked up row by row through the row index of the grid fills.
void MaskByCollectedShapes() {
  std::vector<TOneStoneToDraw*> stones;
  for (TAllStonesToDraw& group : ListOfStonesToDraw.StonesItem)
    for (TOneStoneToDraw& s : group.Stone) {
      s.Enable = false;
      if (!std::isnan(s.x) && !std::isnan(s.y)) stones.push_back(&s);  // never inside anything
    }
  std::sort(stones.begin(), stones.end(), [](const TOneStoneToDraw* a, const TOneStoneToDraw* b) {
    return a->y < b->y || (a->y == b->y && a->x < b->x);
  });
  std::vector<std::pair<double, double>> centres;
  centres.reserve(stones.size());
  for (const TOneStoneToDraw* s : stones) centres.emplace_back(s->x, s->y);
  for (int32_t i = 0; i < CollectedShapes.count; ++i)
    ForEachPointInside(CollectedShapes.Shape[i], centres, [&](size_t k) { stones[k]->Enable = true; });
}

// One shape made of every subpath of every shape, node lists only.
TOneShapeData AllOutlines(const TShapeData& shapes) {
  TOneShapeData outline;
  for (int32_t i = 0; i < shapes.count; ++i) {
    const TOneShapeData& shape = shapes.Shape[i];
    for (int32_t j = 0; j < shape.SbpCount; ++j) {
      TSbpData sbp;
      sbp.NodeCount = shape.Sbp[j].NodeCount;
      sbp.Node = shape.Sbp[j].Node;
      outline.Sbp.push_back(std::move(sbp));
    }
  }
  outline.SbpCount = static_cast<int32_t>(outline.Sbp.size());
  return outline;
}

// The number of raster steps a random coordinate may take over Span (the truncated span times the
// raster); false when the span is too short for any point.
bool RandomSteps(double span, int32_t& steps) {
  const double scaled = span * kRandomRaster;
  if (!(scaled > -1)) return false;  // truncates to a negative count (or is not a number)
  steps = TruncToFixed(scaled);      // the flattening's clamped truncation: no overflow on huge boxes
  return true;
}

// The master shape's part of a collected shape.
TOneShapeData MasterCopy(const TOneShapeData& shape) {
  TOneShapeData master;
  master.SbpCount = shape.SbpCount;
  master.BoundBox = shape.BoundBox;
  master.Sbp.resize(static_cast<size_t>(shape.SbpCount));
  for (int32_t j = 0; j < shape.SbpCount; ++j) {
    const TSbpData& from = shape.Sbp[j];
    TSbpData& to = master.Sbp[j];
    to.Closed = from.Closed;
    to.IsCurve = from.IsCurve;
    to.IsOutside = from.IsOutside;
    to.BezierCount = from.BezierCount;
    to.Bezier = from.Bezier;
    to.BoundBox = from.BoundBox;
    to.NodeCount = from.NodeCount;
    to.Node = from.Node;
  }
  return master;
}

}  // namespace

// --- the command ------------------------------------------------------------------------------------

void RunFill(int32_t Method, double FL1F_Gap, double FL1F_dx, double FL1F_dy, double FL1F_Angle, bool FL1F_AutoMatch,
             double FL2F_Gap, double FL2F_dx, double FL2F_dy, bool FL2F_Angle, double FL3F_Gap, double FL3F_dx,
             double FL3F_dy, int32_t FL3F_ContourCorners, double FL4F_dx, bool FL4F_WithFill, double FL5F_dx,
             bool FL5F_Style1, bool FL5F_Style2, double FL5F_ContourSteps, bool FL5F_Sharp, double FL6F_dx,
             double FL6F_dy, double FL6F_gap, int32_t FL6F_Method, double FL6F_MethodParameter, bool FL6F_Sharp,
             bool FL6F_CenterOnRotation, double FL7F_Gap, double FL7F_RandomStonesCount) {
  SkipGoneStones(FilterStones);
  // The two counts are truncated as the flattening truncates: clamped, so no value is out of range.
  FillParameters = TFillParameters{Method,
                                   FL1F_Gap,
                                   FL1F_dx,
                                   FL1F_dy,
                                   FL1F_Angle,
                                   FL1F_AutoMatch,
                                   FL2F_Gap,
                                   FL2F_dx,
                                   FL2F_dy,
                                   FL2F_Angle,
                                   FL3F_Gap,
                                   FL3F_dx,
                                   FL3F_dy,
                                   FL3F_ContourCorners,
                                   FL4F_dx,
                                   FL4F_WithFill,
                                   FL5F_dx,
                                   FL5F_Style1,
                                   FL5F_Style2,
                                   TruncToFixed(FL5F_ContourSteps),
                                   FL5F_Sharp,
                                   FL6F_dx,
                                   FL6F_dy,
                                   FL6F_gap,
                                   FL6F_Method,
                                   FL6F_MethodParameter,
                                   FL6F_Sharp,
                                   FL6F_CenterOnRotation,
                                   FL7F_Gap,
                                   TruncToFixed(FL7F_RandomStonesCount)};

  // The collector stays quiet: the check below reports an empty selection, once.
  SetCollectorOptions(true, false, true, true, false);
  RunCollector(1);
  FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
  ClearListOfStonesToDraw();

  if (!SelectionAtLeast(1)) return;
  // The collector empties the collection when the host fails it: there is nothing to fill.
  if (CollectedShapes.count < 1) return;
  RunProgressForm<TGM2FFillFm>();
}

TGM2FFillFm::TGM2FFillFm() : TProgressForm({"Glimra", 300, 35, true}) {
  setObjectName("GM2FFillFm");
  SetDesignedFont();
  GM2FFillFm = this;
}

TGM2FFillFm::~TGM2FFillFm() {
  if (GM2FFillFm == this) GM2FFillFm = nullptr;
}

void TGM2FFillFm::RunJob() {
  switch (FillParameters.Method) {
    case kMethodGrid: FillGrid(); break;
    case kMethodGridShift: FillGridShift(); break;
    case kMethodIsland: FillIsland(); break;
    case kMethodShape: FillWithShape(); break;
    case kMethodRandom: FillRandom(); break;
    default: break;
  }
}

// --- the methods ------------------------------------------------------------------------------------

void FillGrid() {
  const TFillParameters& p = FillParameters;
  RunGridFill(TLatticeKind::Grid, p.FL1F_Gap, p.FL1F_dx, p.FL1F_dy, "Fill Grid");
}

void FillGridShift() {
  const TFillParameters& p = FillParameters;
  RunGridFill(p.FL2F_Angle ? TLatticeKind::ShiftedColumns : TLatticeKind::ShiftedRows, p.FL2F_Gap, p.FL2F_dx,
              p.FL2F_dy, "Fill Grid Shift");
}

void FillIsland() {
  if (FilterStones.Count != 1) {
    DlgShowCaption(kTextSelectOneStone);
    return;
  }
  const TFillParameters& p = FillParameters;
  const double D = FirstStone().D;
  bool failed = false, firstRingLaid = false;
  try {
    for (int32_t i = 0; i < CollectedShapes.count; ++i) {
      TOneShapeData& shape = CollectedShapes.Shape[i];
      double d = p.FL3F_Gap;
      for (int32_t k = 0; k <= kLastIslandRing; ++k) {
        if (k > 0) d += p.FL3F_dy + D;
        TOneShapeData ring;
        if (d > 0)
          MakeOffsetCurve(shape, false, ring, -d);
        else
          ring = OutlineOf(shape);
        if (ring.SbpCount < 1) break;  // the shape is used up
        firstRingLaid = true;
        for (int32_t j = 0; j < ring.SbpCount; ++j) {
          TAllStonesToDraw group;
          PlaceStonesAlongPath(ring, j, true, p.FL3F_dx, true, true, FilterStones.Tangent, 0, 0, group);
          // One ring draws the outline, so the preview shows it once.
          group.Path = k == 1 ? OutlineOf(shape) : TOneShapeData{};
          AddToListOfStonesToDraw(std::move(group));
        }
      }
    }
  } catch (...) {
    failed = true;  // the remaining rings and shapes are lost; what was laid is still shown
  }
  ReportEmptyResult(FillEmptyReason(failed, AnyEnclosedArea(CollectedShapes), !firstRingLaid));
  AddPreview("Fill Island");
}

void FillWithShape() {
  if (FillMasterShape.SbpCount < 1) {
    DlgShowCaption(kTextSetMasterShape);
    return;
  }
  const TFillParameters& p = FillParameters;
  const double firstD = FirstStone().D;
  const double lastR = LastStone().R;
  bool masked = false, closed = false, insetEmpty = false;
  int32_t laid = 0;
  try {
    const int32_t n = TruncToFixed(p.FL6F_MethodParameter);
    for (const double side : {1.0, -1.0}) {
      double d = 0;
      for (int32_t k = 0; k <= n; ++k) {
        if (k > 0) {
          TOneShapeData contour;
          MakeOffsetCurve(FillMasterShape, false, contour, side * d);
          LayContour(contour);
        } else if (side > 0) {
          TOneShapeData contour = OutlineOf(FillMasterShape);  // the master outline, laid once
          LayContour(contour);
        }
        d += 2 * lastR + p.FL6F_dy;
      }
    }

    laid = EnabledStoneCount(ListOfStonesToDraw);
    TShapeData asCollected;
    CopyShapeData(CollectedShapes, asCollected);
    closed = AnyEnclosedArea(CollectedShapes);
    if (p.FL6F_gap > 0) InsetCollectedShapes(p.FL6F_gap + firstD);
    insetEmpty = !AnyEnclosedArea(CollectedShapes);
    MaskByCollectedShapes();
    masked = true;

    if (ListOfStonesToDraw.count > 0) ListOfStonesToDraw.StonesItem[0].Path = AllOutlines(asCollected);
  } catch (...) {
    // Unmasked contours run outside the selection: without the mask there is nothing to show.
    if (!masked) {
      ShowEmptyReason(TEmptyReason::Unknown);
      return;
    }
  }
  if (FilterStones.FixIntersections) RemoveOverlappingStones(LastToFirst(ListOfStonesToDraw));
  ReportEmptyResult(laid == 0 ? TEmptyReason::TooSmall
                    : !closed ? TEmptyReason::NoClosedOutline
                    : insetEmpty ? TEmptyReason::InsetLeftNothing
                                 : TEmptyReason::MasterOutside);
  AddPreview("Fill w/Shape");
}

void FillRandom() {
  const TFillParameters& p = FillParameters;
  const double lastR = LastStone().R;
  TShapeData asCollected;
  const bool closed = AnyEnclosedArea(CollectedShapes);
  bool ready = true, failed = false, room = false;
  try {
    CopyShapeData(CollectedShapes, asCollected);
    if (p.FL7F_Gap > 0) InsetCollectedShapes(p.FL7F_Gap + lastR);
  } catch (...) {
    ready = false;  // no shape gets a group; the entry still comes
    failed = true;
  }

  if (ready) {
    const TBoundRect box = CollectedShapes.BoundBox;
    const double m = p.FL7F_Gap + lastR;
    int32_t xSteps = 0, ySteps = 0;
    room = RandomSteps((box.Right - box.Left) - 2 * m, xSteps) && RandomSteps((box.Top - box.Bottom) - 2 * m, ySteps);
    const int32_t n = CollectedShapes.count;
    for (int32_t i = 0; i < n; ++i) {
      try {
        ResetGroup();
        FillSetProgress(ShapeProgress(i, n));
        for (int32_t t = 0; room && t < p.FL7F_RandomStonesCount; ++t) {
          const double x = plat::Random(xSteps) / kRandomRaster + (box.Left + m);
          const double y = plat::Random(ySteps) / kRandomRaster + (box.Bottom + m);
          if (!PointInShape(i, x, y)) continue;  // a lost try: the count is a maximum
          const TFilterOneStone& e = FilterStones.Stone.at(static_cast<size_t>(plat::Random(FilterStones.Count)));
          AddStoneToDraw(e.ID, e.Color, true, x, y, 0, e.R, true, true);
        }
        if (FilterStones.FixIntersections) {
          std::vector<TOneStoneToDraw*> order;
          for (TOneStoneToDraw& s : AllStonesToDraw.Stone) order.push_back(&s);
          RemoveOverlappingStones(order);
        }
        AllStonesToDraw.Path = OutlineOf(asCollected.Shape[i]);
        AddToListOfStonesToDraw(AllStonesToDraw);
      } catch (...) {
        failed = true;  // this shape's group is lost; the others still get theirs
      }
    }
  }
  // With room for a stone the tries only missed the shapes: no reason to name.
  TEmptyReason reason = FillEmptyReason(failed, closed, ready && !AnyEnclosedArea(CollectedShapes));
  if (reason == TEmptyReason::TooSmall && room) reason = TEmptyReason::Unknown;
  ReportEmptyResult(reason);
  AddPreview("Fill Random");
}

void SetFillMasterShape() {
  THostState state;
  ConnectToHost(state);
  if (state.SelectionCount != 1) {
    DlgShowCaption(kTextSelectOneShape);
    return;
  }
  try {
    SetCollectorOptions(false, false, true, true, false);
    RunCollector(1);
    FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
    // Built aside: a read that fails half way must not leave half a master shape.
    if (CollectedShapes.count == 1) {
      TOneShapeData master = MasterCopy(CollectedShapes.Shape[0]);
      FillMasterShape = std::move(master);
    }
  } catch (...) {
  }
}

void InitGM2FFillForm() {
  FillParameters = TFillParameters{};
  FillMasterShape = TOneShapeData{};
}

void DoneGM2FFillForm() { FillMasterShape = TOneShapeData{}; }

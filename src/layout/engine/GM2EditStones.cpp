#include "GM2EditStones.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "CollectorForm.h"
#include "GM2FEditForm.h"
#include "GM2LibVars.h"
#include "GM2StoneObject.h"
#include "IllustratorTLB.h"
#include "NeighbourGrid.h"

using plat::Variant;
using namespace plat::literals;

namespace {

constexpr int32_t kAlignToPath = 0;
constexpr int32_t kAlignAlongCurve = 1;
constexpr int32_t kAlignBetweenNodes = 2;
constexpr int32_t kUnderOutline = 0;
constexpr int32_t kUnderFill = 1;
constexpr int32_t kCloseSelect = 0;
constexpr int32_t kCloseDelete = 1;
constexpr int32_t kCloseDeleteHidden = 2;  // the menu's hidden item: deletes as kCloseDelete does

constexpr int32_t kSelectedAnchor = 2;  // the host's Selected of a selected anchor
// The last stone's position is a sum of gaps that lands a few ulp off the subpath's end; this close
// to the length it is the end, where the stone belongs.
constexpr double kEndTolerance = 1e-9;
// Any other stone stays this far short of the end.
constexpr double kEndClearance = 0.01;
// Remove close stones takes names that begin with these two characters.
constexpr const char* kCloseStonePrefix = "GM";

// A query of the guide index reaches this much farther than its tolerance, so that no edge whose
// computed distance is below the tolerance lies outside the query box: the line distance loses
// about (coordinate^2 x 1e-16) / (edge length) to rounding, and flattened edges are at least
// 0.0001 mm long.
constexpr double kIndexMargin = 0.01;
constexpr double kIndexMarginGrowth = 1e-11;

int32_t ProgressOf(int32_t i, int32_t scale, int32_t divisor) { return i * scale / std::max(divisor, 1); }

// Whether page item V is the collected object: by identity, which holds across layers and groups.
// Only when there is no object to compare does the host's z-order decide (for the guide: a path,
// not clipping, at the same z-order); a failed read counts as another object.
bool IsCollectedObject(const Variant& V, const plat::ObjectRef& Original, bool PathsOnly) {
  if (V.IsObject() && Original) return plat::SameObject(V, Variant(Original));
  try {
    if (PathsOnly && (V.Get("PageItemType").ToInt() != kHostPath || V.Get("Clipping").ToBool())) return false;
    return V.Get("ZOrderPosition").ToInt() == Variant(Original).Get("ZOrderPosition").ToInt();
  } catch (...) {
    return false;
  }
}

// The page items of the active document: Count and Item, both read again at every step.
Variant DocumentPageItems() { return HostApp.Get("aiAD"_id).Get("caAT"_id); }
int32_t CountOf(const Variant& items) { return items.Get("cnte"_id).ToInt(); }

// Moves a page item so that the centre of its box is (X, Y), millimetres.
void CentreItemAt(const Variant& item, double X, double Y) {
  const double w = item.Get("Width").ToDouble(), h = item.Get("Height").ToDouble();
  item.Put("Position", Variant::Numbers({X / MMPerPoint - w / 2, Y / MMPerPoint + h / 2}));
}

// --- align ------------------------------------------------------------------------------------------

// The stones near the guide, in the order of the document's page items. A failed read ends the search
// and the stones found so far are kept.
std::vector<TOneStoneP> FindStonesNearGuide(const TOneShapeData& guide, const TBoundRect& box) {
  const TGuideIndex index(guide);
  std::vector<TOneStoneP> found;
  const Variant items = DocumentPageItems();
  const int32_t n = CountOf(items);
  constexpr double k = MMPerPoint;
  try {
    for (int32_t i = 1; i <= n; ++i) {
      EditStepProgress(ProgressOf(i, 100, CountOf(items) + 1));
      const Variant V = items.Item(i);
      const auto position = V.Get("Position").ToPoint();
      const double px = position[0] * k, py = position[1] * k;
      const double w = V.Get("Width").ToDouble() * k, h = V.Get("Height").ToDouble() * k;
      if (IsCollectedObject(V, guide.OriginalShape, true)) continue;
      if (!(box.Left - w <= px && px <= box.Right + w && box.Bottom - h <= py && py <= box.Top + h)) continue;
      int32_t id = 0;
      if (!IsSizedCatalogStone(V.Get("Name").ToString(), id)) continue;
      double diameter = 0;
      try {
        diameter = StonesLib->GetSizeByStoneID(id).D;
      } catch (...) {
        continue;  // without its size the stone's diameter is unknown: it stays where it is
      }
      TOneStoneP s;
      s.x = px + w / 2;
      s.y = py - h / 2;
      s.ParOffset = std::max(w, h) / 3;
      TNearestPointData R;
      const int32_t sbp = index.FirstSubpathWithin(s.x, s.y, s.ParOffset, R);
      if (sbp < 0) continue;
      s.ID = id;
      s.D = diameter;
      s.S = V;
      s.Enable = true;
      s.x_curve = R.X;
      s.y_curve = R.Y;
      s.i_curve = sbp;
      s.o_curve = R.Pos;
      found.push_back(std::move(s));
    }
  } catch (...) {
  }
  return found;
}

bool IsSelectedAnchor(const TSbpData& sbp, const TNodeData& node) {
  const int32_t p = node.ParentIndex;
  if (p < 0 || p >= static_cast<int32_t>(sbp.Bezier.size())) return false;
  // A closed subpath repeats anchor 0 as its last node; that copy is no second anchor.
  if (sbp.Closed && p == sbp.BezierCount - 1) return false;
  return sbp.Bezier[static_cast<std::size_t>(p)].Selected == kSelectedAnchor;
}

// The arc lengths of the first two selected anchors along the flattened subpath; false when it has
// fewer than two.
bool SelectedStretch(const TSbpData& sbp, const std::vector<double>& arcs, double& La, double& Lb) {
  bool haveFirst = false;
  for (int32_t j = 0; j < sbp.NodeCount; ++j) {
    if (!IsSelectedAnchor(sbp, sbp.Node[static_cast<std::size_t>(j)])) continue;
    if (!haveFirst) {
      La = arcs[static_cast<std::size_t>(j)];
      haveFirst = true;
    } else {
      Lb = arcs[static_cast<std::size_t>(j)];
      return true;
    }
  }
  return false;
}

// Spreads the stones (sorted) from pos with equal gaps: step between the edges of neighbours.
void Spread(const TSbpData& sbp, const std::vector<double>& arcs, const std::vector<std::size_t>& group,
            const std::vector<TOneStoneP>& stones, double pos, double step, std::vector<TStoneMove>& moves) {
  for (std::size_t k = 0; k < group.size(); ++k) {
    TStoneMove m{group[k], 0, 0};
    SbpPointAtPosition(sbp, arcs, pos, m.X, m.Y);
    moves.push_back(m);
    pos = pos + stones[group[k]].D / 2 + step;
    if (k + 1 < group.size()) pos += stones[group[k + 1]].D / 2;
  }
}

}  // namespace

TOneStoneP CopyOneStoneP(const TOneStoneP& Src) { return Src; }

std::vector<double> SbpNodeArcs(const TSbpData& Sbp) {
  std::vector<double> arcs;
  arcs.reserve(static_cast<std::size_t>(std::max(Sbp.NodeCount, 0)));
  double acc = 0;
  for (int32_t j = 0; j < Sbp.NodeCount; ++j) {
    if (j > 0) {
      const TNodeData& a = Sbp.Node[static_cast<std::size_t>(j) - 1];
      const TNodeData& b = Sbp.Node[static_cast<std::size_t>(j)];
      acc += EditPointDistance(false, a.X, a.Y, b.X, b.Y);
    }
    arcs.push_back(acc);
  }
  return arcs;
}

void SbpPointAtLengthFraction(const TSbpData& Sbp, const std::vector<double>& Arcs, double& X, double& Y, double t) {
  if (Sbp.NodeCount < 1 || Sbp.Node.empty()) throw std::out_of_range("a subpath without nodes has no points");
  const double L = Sbp.Length;
  const auto lastNode = [&] {
    const TNodeData& last = Sbp.Node[static_cast<std::size_t>(Sbp.NodeCount) - 1];
    X = last.X;
    Y = last.Y;
  };
  const auto at = [&](int32_t q) {
    const TNodeData& a = Sbp.Node[static_cast<std::size_t>(q)];
    const TNodeData& b = Sbp.Node[static_cast<std::size_t>(q) + 1];
    const double acc = Arcs[static_cast<std::size_t>(q)];
    const double e = EditPointDistance(false, a.X, a.Y, b.X, b.Y);
    if (!(acc / L <= t && t < (acc + e) / L)) return false;
    const double f = (t * L - acc) / e;
    X = a.X + (b.X - a.X) * f;
    Y = a.Y + (b.Y - a.Y) * f;
    return true;
  };
  const int32_t edges = Sbp.NodeCount - 1;
  if (!(L > 0) || !std::isfinite(L)) {
    // No order to search in: the edges one by one.
    for (int32_t q = 0; q < edges; ++q)
      if (at(q)) return;
    lastNode();
    return;
  }
  // The edges' ranges [acc / L, (acc + e) / L) follow one another without overlap, each ending where
  // the next begins, so only the last edge that begins at or before t can hold it.
  int32_t lo = 0, hi = edges;  // the first edge that begins after t lies in [lo, hi]
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (Arcs[static_cast<std::size_t>(mid)] / L <= t) lo = mid + 1;
    else hi = mid;
  }
  if (lo > 0 && at(lo - 1)) return;
  lastNode();
}

void SbpPointAtLengthFraction(const TSbpData& Sbp, double& X, double& Y, double t) {
  SbpPointAtLengthFraction(Sbp, SbpNodeArcs(Sbp), X, Y, t);
}

void PointAtLengthFraction(double& X, double& Y, double t, int32_t SbpIndex) {
  if (CollectedShapes.count < 1 || SbpIndex < 0 || SbpIndex >= CollectedShapes.Shape[0].SbpCount)
    throw std::out_of_range("no such guide subpath");
  SbpPointAtLengthFraction(CollectedShapes.Shape[0].Sbp[static_cast<std::size_t>(SbpIndex)], X, Y, t);
}

void SbpPointAtPosition(const TSbpData& Sbp, const std::vector<double>& Arcs, double Pos, double& X, double& Y) {
  const double L = Sbp.Length;
  if (Pos >= L - kEndTolerance) {
    SbpPointAtLengthFraction(Sbp, Arcs, X, Y, 1);
    return;
  }
  const double clamped = std::max(std::min(Pos, L - kEndClearance), 0.0);
  try {
    SbpPointAtLengthFraction(Sbp, Arcs, X, Y, clamped / L);
  } catch (...) {
    SbpPointAtLengthFraction(Sbp, Arcs, X, Y, 1);
  }
}

void SbpPointAtPosition(const TSbpData& Sbp, double Pos, double& X, double& Y) {
  SbpPointAtPosition(Sbp, SbpNodeArcs(Sbp), Pos, X, Y);
}

// --- the guide index --------------------------------------------------------------------------------

std::vector<TGuideIndex::Edge> TGuideIndex::Edges(const TOneShapeData& Shape) {
  std::vector<Edge> edges;
  for (int32_t s = 0; s < Shape.SbpCount; ++s) {
    const TSbpData& sbp = Shape.Sbp[static_cast<std::size_t>(s)];
    double start = 0;
    for (int32_t q = 0; q + 1 < sbp.NodeCount; ++q) {
      const TNodeData& a = sbp.Node[static_cast<std::size_t>(q)];
      const TNodeData& b = sbp.Node[static_cast<std::size_t>(q) + 1];
      const double L = ShapePointDistance(false, a.X, a.Y, b.X, b.Y);
      if (L <= 0) continue;
      edges.push_back({s, a.X, a.Y, b.X, b.Y, L, start});
      start += L;
    }
  }
  return edges;
}

std::vector<TBoundRect> TGuideIndex::Boxes(const std::vector<Edge>& Edges) {
  std::vector<TBoundRect> boxes;
  boxes.reserve(Edges.size());
  for (const Edge& e : Edges)
    boxes.push_back({std::min(e.ax, e.bx), std::max(e.ax, e.bx), std::min(e.ay, e.by), std::max(e.ay, e.by)});
  return boxes;
}

TGuideIndex::TGuideIndex(const TOneShapeData& Shape) : edges_(Edges(Shape)), boxes_(Boxes(edges_)) {
  for (const Edge& e : edges_)
    extent_ = std::max({extent_, std::fabs(e.ax), std::fabs(e.ay), std::fabs(e.bx), std::fabs(e.by)});
}

int32_t TGuideIndex::FirstSubpathWithin(double X, double Y, double Tolerance, TNearestPointData& R) const {
  // Beyond the search's start distance the plain search would take a subpath without any point.
  Tolerance = std::min(Tolerance, kNearestNoDistance);
  if (!(Tolerance > 0)) return -1;
  const double reach = extent_ + std::max(std::fabs(X), std::fabs(Y));
  const double rho = Tolerance + kIndexMargin + kIndexMarginGrowth * reach * reach;
  hits_.clear();
  boxes_.Overlapping(TBoundRect{X - rho, X + rho, Y - rho, Y + rho}, [this](int32_t i) {
    hits_.push_back(i);
    return true;
  });
  // Edges are numbered subpath by subpath in order, so sorted hits give the plain search's order.
  std::sort(hits_.begin(), hits_.end());
  for (std::size_t k = 0; k < hits_.size();) {
    const int32_t sbp = edges_[static_cast<std::size_t>(hits_[k])].sbp;
    TNearestPointData best{0, 0, kNearestNoDistance, 0};
    for (; k < hits_.size() && edges_[static_cast<std::size_t>(hits_[k])].sbp == sbp; ++k) {
      const Edge& e = edges_[static_cast<std::size_t>(hits_[k])];
      NearestPointOnEdge(best, X, Y, e.ax, e.ay, e.bx, e.by, e.length, e.start);
    }
    if (best.Dist < Tolerance) {
      R = best;
      return sbp;
    }
  }
  return -1;
}

// --- align: the plan ----------------------------------------------------------------------------------

std::vector<TStoneMove> PlanAlignment(int32_t Kind, const TOneShapeData& Guide, std::vector<TOneStoneP>& Stones) {
  std::vector<TStoneMove> moves;
  if (Kind == kAlignToPath) {
    for (std::size_t i = 0; i < Stones.size(); ++i) moves.push_back({i, Stones[i].x_curve, Stones[i].y_curve});
    return moves;
  }
  if (Kind != kAlignAlongCurve && Kind != kAlignBetweenNodes) return moves;
  const bool between = Kind == kAlignBetweenNodes;
  for (int32_t s = 0; s < Guide.SbpCount; ++s) {
    const TSbpData& sbp = Guide.Sbp[static_cast<std::size_t>(s)];
    // An object that is not a path reads with length 0: there is nothing to spread along.
    if (!(sbp.Length > 0) || !std::isfinite(sbp.Length)) continue;
    const std::vector<double> arcs = SbpNodeArcs(sbp);
    double La = 0, Lb = sbp.Length;
    if (between && !SelectedStretch(sbp, arcs, La, Lb)) continue;

    std::vector<std::size_t> group;
    for (std::size_t i = 0; i < Stones.size(); ++i) {
      TOneStoneP& st = Stones[i];
      if (!st.Enable || st.i_curve != s) continue;
      st.Enable = false;
      st.offset = st.o_curve;
      st.SbpIndex = s;
      if (between && !(La - st.D / 2 <= st.offset && st.offset <= Lb + st.D / 2)) continue;
      group.push_back(i);
    }
    if (group.empty()) continue;
    std::stable_sort(group.begin(), group.end(),
                     [&](std::size_t a, std::size_t b) { return Stones[a].offset < Stones[b].offset; });

    const std::size_t n = group.size();
    double diameters = 0;
    for (std::size_t i : group) diameters += Stones[i].D;
    double free = (between ? Lb - La : sbp.Length) - diameters;
    if (n > 1 && (between || !sbp.Closed)) free += Stones[group.front()].D / 2 + Stones[group.back()].D / 2;
    const double gaps = !between && sbp.Closed ? static_cast<double>(n) : static_cast<double>(std::max<std::size_t>(n - 1, 1));
    Spread(sbp, arcs, group, Stones, between ? La : 0, free / gaps, moves);
  }
  return moves;
}

// --- remove close stones: thinning --------------------------------------------------------------------

namespace {

// The rule: the later stone j is too close to the earlier i.
bool TooClose(const TCloseStoneEntry& i, const TCloseStoneEntry& j, double g) {
  return EditPointDistance(false, i.x, i.y, j.x, j.y) < g + j.r + i.r;
}

void ReportKept(const std::vector<TCloseStoneEntry>& entries, std::size_t i,
                const std::function<void(int32_t)>& progress) {
  const int32_t n = static_cast<int32_t>(entries.size());
  if (progress && static_cast<int32_t>(i) + 1 < n) progress(static_cast<int32_t>(i) * 50 / (n + 1) + 50);
}

// Every kept entry against every later one, as the rule reads.
void ThinOutPlain(std::vector<TCloseStoneEntry>& entries, double g, const std::function<void(int32_t)>& progress) {
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    if (!entries[i].keep) continue;
    ReportKept(entries, i, progress);
    for (std::size_t j = i + 1; j < entries.size(); ++j)
      if (entries[j].keep && TooClose(entries[i], entries[j], g)) entries[j].keep = false;
  }
}

}  // namespace

void ThinOutCloseStones(std::vector<TCloseStoneEntry>& Entries, double Gap,
                        const std::function<void(int32_t)>& Progress) {
  if (Entries.size() < 2) return;
  // An entry is dropped exactly when a kept earlier one is too close: the plain rule drops it at the
  // first such one, and an entry's fate is settled before it serves as the earlier stone. So one
  // pass in order, each entry checked against the kept ones in its neighbouring cells, is the rule.
  bool finite = std::isfinite(Gap);
  double reach = 0;
  for (const TCloseStoneEntry& e : Entries) {
    finite = finite && std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.r);
    reach = std::max(reach, Gap + 2 * e.r);
  }
  if (finite && !(reach > 0)) {
    // No two centres can lie closer than a reach of 0 or less.
    for (std::size_t i = 0; i < Entries.size(); ++i) ReportKept(Entries, i, Progress);
    return;
  }
  if (!finite || !std::isfinite(reach)) {
    ThinOutPlain(Entries, Gap, Progress);
    return;
  }

  std::vector<TGridPoint> points;
  points.reserve(Entries.size());
  for (const TCloseStoneEntry& e : Entries) points.push_back({e.x, e.y, true});
  const TNeighbourGrid grid(points, reach);
  for (std::size_t j = 0; j < Entries.size(); ++j) {
    TCloseStoneEntry& e = Entries[j];
    bool close = false;
    // Only the earlier stones count, and of those only the kept ones: their fate is settled.
    grid.ForEachNear(j, [&](std::size_t i) {
      if (!close && i < j && Entries[i].keep) close = TooClose(Entries[i], e, Gap);
    });
    if (close) {
      e.keep = false;
      continue;
    }
    ReportKept(Entries, j, Progress);
  }
}

// --- the runners --------------------------------------------------------------------------------------

namespace {

// The one selected guide or shape, with the host's lengths, flattened.
void CollectFlattenedShape() {
  SetCollectorOptions(false, true, true, false, false);
  RunCollector(1);
  FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
}

}  // namespace

void AlignStonesWorker() {
  CollectFlattenedShape();
  AlignCollectedStones();
}

void AlignCollectedStones() {
  try {
    if (CollectedShapes.count < 1) return;
    const TOneShapeData& guide = CollectedShapes.Shape[0];
    std::vector<TOneStoneP> stones = FindStonesNearGuide(guide, CollectedShapes.BoundBox);
    if (stones.empty()) return;
    for (const TStoneMove& m : PlanAlignment(EditKind, guide, stones)) CentreItemAt(stones[m.Stone].S, m.X, m.Y);
  } catch (...) {
    // the stones already moved stay moved
  }
  RedrawHost();
}

void SelectStonesUnderWorker() {
  CollectFlattenedShape();
  SelectStonesUnderCollectedShape();
}

void SelectStonesUnderCollectedShape() {
  try {
    if (CollectedShapes.count < 1) return;
    const TOneShapeData& shape = CollectedShapes.Shape[0];
    const TBoundRect box = CollectedShapes.BoundBox;
    const int32_t kind = EditKind;
    std::optional<TGuideIndex> outline;
    if (kind == kUnderOutline) outline.emplace(shape);
    const Variant items = DocumentPageItems();
    const int32_t n = CountOf(items);
    constexpr double k = MMPerPoint;
    for (int32_t i = 1; i <= n; ++i) {
      EditStepProgress(ProgressOf(i, 100, CountOf(items)));
      const Variant V = items.Item(i);
      const auto position = V.Get("Position").ToPoint();
      const double width = V.Get("Width").ToDouble(), height = V.Get("Height").ToDouble();
      const double left = position[0] * k, right = (position[0] + width) * k;
      const double top = position[1] * k, bottom = (position[1] - height) * k;
      const double cx = (left + right) / 2, cy = (bottom + top) / 2;
      const double w = right - left, h = top - bottom;
      // Near the outline a stone may lie just outside the shape's box.
      const double tolerance = (w + h) / 2;
      const double grow = kind == kUnderOutline ? tolerance : 0;
      if (!(right > box.Left - grow && left < box.Right + grow && top > box.Bottom - grow && bottom < box.Top + grow))
        continue;
      if (IsCollectedObject(V, shape.OriginalShape, false)) continue;
      if (!HasStonePrefix(V.Get("name").ToString())) continue;
      bool under = false;
      if (kind == kUnderOutline) {
        TNearestPointData R;
        under = outline->FirstSubpathWithin(cx, cy, tolerance, R) >= 0;
      } else if (kind == kUnderFill) {
        under = PointInShape(0, cx, cy);
      }
      if (under) V.Put("Selected", true);
    }
  } catch (...) {
    // the stones already selected stay selected
  }
  RedrawHost();
}

void RemoveCloseStonesWorker() {
  SetCollectorOptions(false, false, false, false, false);
  RunCollector(1);
  RemoveCollectedCloseStones();
}

void RemoveCollectedCloseStones() {
  try {
    const int32_t count = CollectedShapes.count;
    std::vector<TCloseStoneEntry> entries;
    for (int32_t i = 0; i < count; ++i) {
      const TOneShapeData& shape = CollectedShapes.Shape[static_cast<std::size_t>(i)];
      if (shape.Name.size() != kStoneNameLength || !shape.Name.starts_with(kCloseStonePrefix)) continue;
      EditStepProgress(i * 50 / (count + 1));
      const TStoneName fields = ReadStoneName(shape.Name);
      if (fields.ID < 0 || fields.Flags < 0 || !StonesLib || !StonesLib->IsStoneExistsByStoneID(fields.ID)) continue;
      const TBoundRect& b = shape.BoundBox;
      entries.push_back({(b.Left + b.Right) / 2, (b.Bottom + b.Top) / 2, (b.Right - b.Left) / 2, true, i});
    }
    ThinOutCloseStones(entries, EditGap, EditStepProgress);

    const auto itemOf = [](const TCloseStoneEntry& e) {
      return Variant(CollectedShapes.Shape[static_cast<std::size_t>(e.index)].OriginalShape);
    };
    if (EditKind == kCloseSelect) {
      for (const TOneShapeData& shape : CollectedShapes.Shape) Variant(shape.OriginalShape).Put("Selected", false);
      for (const TCloseStoneEntry& e : entries)
        if (!e.keep) itemOf(e).Put("Selected", true);
    } else if (EditKind == kCloseDelete || EditKind == kCloseDeleteHidden) {
      for (const TCloseStoneEntry& e : entries)
        if (!e.keep) itemOf(e).Invoke("Delete");
    }
  } catch (...) {
  }
  RedrawHost();
}

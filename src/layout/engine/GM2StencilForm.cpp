/*
 * Asks for the hole measurements, draws one hole per stone on a fresh host layer, and finds the
 * holes that lie too close together. MakeStencilWorker drives a run: it reads the stones into
 * plain records, draws and measures the holes, then compares their gaps through a neighbour grid.
 * StencilSettings and StencilOldLayer are its inputs and must be set before it starts;
 * StencilResult is its output. SelectCloseStencilStones works from that result, so it has to come
 * before ReleaseStencilResult or the next run. Holes and stones share their index throughout,
 * which is how a close pair leads back to its stones.
 */
#include "GM2StencilForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "CollectorForm.h"
#include "DesignedControls.h"
#include "GM2FEditForm.h"
#include "GM2LibVars.h"
#include "GM2StoneObject.h"
#include "GM2Vars.h"
#include "IllustratorTLB.h"
#include "MivoNumericEdit.h"
#include "NeighbourGrid.h"
#include "ParametersLoader.h"
#include "TranslateForm.h"

using namespace plat::literals;
using plat::Variant;

TStencilSettings StencilSettings;
TStencilResult StencilResult;
// Within this unit it is only reset and used, not looked up, so the caller sets it before each
// run, for which FindStencilLayer can serve.
Variant StencilOldLayer;

namespace {

// The fields end 8 pixels before the right edge: 184 + 80 + 8 = 272.
constexpr int kClientWidth = 272;
constexpr int kClientHeight = 128;
constexpr int kFieldLeft = 184;
constexpr int kFieldWidth = 80;

// A gap this close to the minimum bridge is the minimum: what a length loses on its way through
// points and back must not make a pair too close.
constexpr double kBridgeTolerance = 1e-9;
// The gap of two outlines that cross or lie one inside the other.
constexpr double kOverlap = -1;

}  // namespace

// --- the window -------------------------------------------------------------------------------------

TGM2StencilFm::TGM2StencilFm() : TMivoForm(nullptr) {
  DeclareForm(this, "TGM2StencilFm");
  setWindowTitle(QStringLiteral("Glimra"));
  SetDesignedFont();
  SetFixedClientSize(kClientWidth, kClientHeight);

  // A length in millimetres with two decimals, 0 to 5.
  auto length = [this](const char* name, int top, double value) {
    auto* edit = Designed<TMivoNumericEdit>(this, "TMivoNumericEdit", name, {kFieldLeft, top, kFieldWidth, 21});
    edit->ApplyDesign({.Decimal = 2, .ValueType = vtFloat, .MinValue = 0, .MaxValue = kStencilMaxLength, .Value = value});
    return edit;
  };
  // The controls take their first values from the defaults of the struct, so those are written
  // down in one place only.
  const TStencilSettings designed;
  Label1 = Designed<QLabel>(this, "TLabel", "Label1", {8, 12, 170, 17}, QStringLiteral("Hole allowance (mm)"));
  HoleAllowance = length("HoleAllowance", 9, designed.Allowance);
  Label2 = Designed<QLabel>(this, "TLabel", "Label2", {8, 42, 170, 17}, QStringLiteral("Minimum bridge (mm)"));
  MinimumBridge = length("MinimumBridge", 39, designed.Bridge);
  HolesFollowOutline = Designed<QCheckBox>(this, "TCheckBox", "HolesFollowOutline", {8, 70, 256, 17},
                                           QStringLiteral("Holes follow the stone outline"));
  HolesFollowOutline->setChecked(designed.FollowOutline);
  Button1 = Designed<QPushButton>(this, "TButton", "Button1", {108, 96, 75, 25}, QStringLiteral("OK"));
  Button2 = Designed<QPushButton>(this, "TButton", "Button2", {189, 96, 75, 25}, QStringLiteral("Cancel"));
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(Button2, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

  SetToolWindow();
  SetClientHeight(height() + 1);
  SetEscCloses(true);
}

TStencilSettings TGM2StencilFm::Settings() const {
  return {HoleAllowance->Value(), MinimumBridge->Value(), HolesFollowOutline->isChecked()};
}

bool ShowStencilWindow(TStencilSettings& Settings) {
  auto fm = std::make_unique<TGM2StencilFm>();
  TranslateFormTexts(fm.get());
  // A throw here leaves the caller's Settings untouched, and the unique_ptr still frees the
  // window.
  LoadSaveParameters(fm.get(), ConfIniPath, StencilSection, true, ParamsLoad);
  if (fm->ShowModal() != mrOk) return false;
  // Taken before the save, so a failing write still hands the confirmed values to the caller.
  Settings = fm->Settings();
  try {
    LoadSaveParameters(fm.get(), ConfIniPath, StencilSection, true, ParamsSave);
  } catch (...) {
    // Settings that cannot be kept are no reason not to cut the stencil.
  }
  return true;
}

// --- gaps between holes -----------------------------------------------------------------------------

namespace {

// NodeCount alone tells the two kinds of hole apart; X, Y and R are filled in for both.
bool IsOutline(const THole& h) { return h.Outline.NodeCount > 0; }

double CircleToOutlineGap(const THole& c, const TSbpData& o) {
  if (PointInSbp(o, c.X, c.Y)) return kOverlap;
  TNearestPointData n;
  NearestPointOnSbp(o, n, c.X, c.Y);
  return n.Dist - c.R;
}

// Compares every edge of one outline with every edge of the other. It relies on the first corner
// being repeated at the end, as OutlineOf does: a square has 5 nodes, hence 4 edges, and the
// closing edge is included.
bool EdgesCross(const TSbpData& a, const TSbpData& b) {
  for (int32_t i = 0; i + 1 < a.NodeCount; ++i)
    for (int32_t j = 0; j + 1 < b.NodeCount; ++j) {
      const TNodeData &a0 = a.Node[i], &a1 = a.Node[i + 1], &b0 = b.Node[j], &b1 = b.Node[j + 1];
      TIntersectionData x;
      ShapeLineIntersection(x, a0.X, a0.Y, a1.X, a1.Y, b0.X, b0.Y, b1.X, b1.Y);
      if (!x.Parallel && x.OnBoth) return true;
    }
  return false;
}

// Outlines that neither cross nor hold one another are as far apart as the nearest corner of one is
// from the other.
double OutlineGap(const TSbpData& a, const TSbpData& b) {
  // Once no edges cross, an outline lies wholly inside or wholly outside the other, so testing one
  // corner is enough. Both directions are needed because either may be the outer one.
  if (EdgesCross(a, b) || PointInSbp(b, a.Node[0].X, a.Node[0].Y) || PointInSbp(a, b.Node[0].X, b.Node[0].Y))
    return kOverlap;
  double gap = std::numeric_limits<double>::infinity();
  // Measured both ways, because the nearest corner can belong to either outline: a corner pointing
  // at the middle of a long edge is found only from its own side.
  for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}})
    for (int32_t i = 0; i < from->NodeCount; ++i) {
      TNearestPointData n;
      NearestPointOnSbp(*to, n, from->Node[i].X, from->Node[i].Y);
      gap = std::min(gap, n.Dist);
    }
  return gap;
}

}  // namespace

double HoleGap(const THole& A, const THole& B) {
  if (!IsOutline(A) && !IsOutline(B)) return ShapePointDistance(false, A.X, A.Y, B.X, B.Y) - A.R - B.R;
  if (!IsOutline(A)) return CircleToOutlineGap(A, B.Outline);
  if (!IsOutline(B)) return CircleToOutlineGap(B, A.Outline);
  return OutlineGap(A.Outline, B.Outline);
}

// The grid narrows the candidates by centre distance and HoleGap decides. This depends on R
// covering the farthest reach of each hole, outlines included. With a largest R of 1.15 and a
// bridge of 0.30 the span is 2.6.
std::vector<std::pair<std::size_t, std::size_t>> ClosePairs(const std::vector<THole>& Holes, double Bridge) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  double reach = 0;
  for (const THole& h : Holes) reach = std::max(reach, h.R);
  // Centres farther apart than this leave more than the bridge between any two holes.
  const double span = 2 * reach + Bridge;
  // Reached for instance with no holes and a bridge of 0; the negated test also returns for a
  // bridge that is not a number.
  if (!(span > 0)) return pairs;
  std::vector<TGridPoint> points;
  points.reserve(Holes.size());
  for (const THole& h : Holes) points.push_back({h.X, h.Y, true});
  const TNeighbourGrid grid(points, span);
  for (std::size_t i = 0; i < Holes.size(); ++i)
    grid.ForEachNear(i, [&](std::size_t j) {
      // Taking only j > i drops the hole itself and the mirrored pair. For a bridge of 0.3, a gap
      // short of it by 1e-10 passes as wide enough, while one short by 1e-8 is reported.
      if (j > i && HoleGap(Holes[i], Holes[j]) < Bridge - kBridgeTolerance) pairs.emplace_back(i, j);
    });
  // i already ascends; the sort settles the order of j, which otherwise depends on how the grid
  // visits its points.
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

// --- the stencil --------------------------------------------------------------------------------------

namespace {

// What is needed of a stone once reading is over. Item stays with it so that the stone itself can
// be selected later if its hole is too close to another.
struct TStencilStone {
  Variant Item;
  int32_t Type = kSeriesCircle;
  double X = 0, Y = 0, R = 0;  // millimetres
  double Angle = 0;            // degrees
};

// The stone's catalogue radius; its own half larger side when the catalogue cannot tell.
double StoneRadius(int32_t ID, const TBoundRect& b) {
  // Only a list error falls back to the bounds; any other exception travels up to
  // MakeStencilWorker and fails the run.
  try {
    if (StonesLib && StonesLib->IsStoneExistsByStoneID(ID)) return StonesLib->GetSizeByStoneID(ID).D / 2;
  } catch (const EListError&) {
  }
  return std::max(b.Right - b.Left, b.Top - b.Bottom) / 2;
}

// Returns whether the item is a stone by its name, which also tells TakeSelected not to look
// inside it.
bool TakeIfStone(const Variant& item, std::vector<TStencilStone>& stones) {
  TStoneName fields;
  if (!IsStoneObjectName(item.Get("Name").ToString(), fields)) return false;
  TStencilStone s;
  s.Item = item;
  s.Type = StoneSeriesType(fields.ID);
  const TBoundRect b = CollectorItemBounds(item);
  s.X = (b.Left + b.Right) / 2;
  s.Y = (b.Bottom + b.Top) / 2;
  s.R = StoneRadius(fields.ID, b);
  // A star's centre is not the centre of its bounds; stars and squares also have a turn.
  if (s.Type == kSeriesStar || s.Type == kSeriesRectangle) {
    TStonePlacement p{s.X, s.Y, 0};
    // If the placement cannot be read, the centre of the bounds and an angle of 0 stand.
    if (ReadStonePlacement(item, s.Type, p)) s.X = p.X, s.Y = p.Y, s.Angle = p.Angle;
  }
  stones.push_back(std::move(s));
  return true;
}

// A stone that is itself a group counts once and is not opened; other groups are searched at any
// depth. Host collections count from 1.
void TakeSelected(const Variant& item, std::vector<TStencilStone>& stones) {
  if (TakeIfStone(item, stones) || item.Get("PageItemType").ToInt() != kHostGroup) return;
  const Variant members = item.Get("PageItems");
  const int32_t n = members.Get("Count").ToInt();
  for (int32_t j = 1; j <= n; ++j) TakeSelected(members.Item(j), stones);
}

// Progress: reading the stones is the first half, making the holes the second.
void ReadStones(const Variant& doc, std::vector<TStencilStone>& stones) {
  THostState state;
  ConnectToHost(state);
  if (state.SelectionCount > 0) {
    const plat::VariantArray selected = doc.Get("sele"_id).ToArray();
    // Keeps every selected object, stone or not, so that the whole selection can be cleared later.
    StencilResult.WereSelected = selected;
    for (std::size_t i = 0; i < selected.size(); ++i) {
      EditStepProgress(static_cast<int32_t>(i * 50 / selected.size()));
      TakeSelected(selected[i], stones);
    }
    return;
  }
  const Variant items = doc.Get("caAT"_id);
  const int32_t n = items.Get("cnte"_id).ToInt();
  for (int32_t i = 1; i <= n; ++i) {
    // Multiplied in 64 bits, since i * 50 would overflow 32 bits from about 43 million items. An
    // empty document never gets to the division.
    EditStepProgress(static_cast<int32_t>(int64_t{i} * 50 / n));
    TakeIfStone(items.Item(i), stones);
  }
}

// Needs at least one anchor, because front() of an empty list is undefined; MakeHole checks that
// first.
TSbpData OutlineOf(const std::vector<std::array<double, 2>>& anchors) {
  TSbpData o;
  o.BoundBox = TBoundRect::Empty();
  for (const auto& a : anchors) {
    o.Node.push_back({a[0], a[1], true, 0});
    o.BoundBox.Grow(a[0], a[1]);
  }
  // Repeating the first corner turns 4 anchors into 5 nodes, so loops over neighbouring nodes also
  // see the closing edge.
  o.Node.push_back(o.Node.front());
  o.NodeCount = static_cast<int32_t>(o.Node.size());
  o.Closed = true;
  return o;
}

// One hole for the stone on the current layer. Throws when the host fails.
THole MakeHole(const TStencilStone& stone, const Variant& black) {
  const TStencilSettings& set = StencilSettings;
  const bool outline = set.FollowOutline && (stone.Type == kSeriesStar || stone.Type == kSeriesRectangle);
  const int32_t type = outline ? stone.Type : kSeriesCircle;
  // The allowance belongs to the diameter, so half goes to the radius: a 2.0 mm stone with 0.30
  // allowance gets a circle of radius 1.15.
  THole hole{stone.X, stone.Y, GrownOutlineRadius(type, stone.R, set.Allowance / 2), {}};
  const Variant item = CreateStoneOutline(type, hole.X, hole.Y, hole.R);
  item.Put("Name", kHoleName);
  SetPlainOutlineStyle(item, black);
  if (!outline) return hole;
  if (stone.Angle != 0) TurnStoneOutline(item, type, hole.X, hole.Y, stone.Angle);
  // Read after the turn, so the gaps are measured on the corners as they finally lie.
  const auto anchors = ReadPathAnchors(item);
  if (anchors.empty()) throw plat::AutomationError("PathPoints", "a hole without corners");
  hole.Outline = OutlineOf(anchors);
  // Replaces the drawing radius by the true reach of the corners, from which ClosePairs derives
  // its search span.
  hole.R = 0;
  for (const auto& a : anchors) hole.R = std::max(hole.R, ShapePointDistance(false, hole.X, hole.Y, a[0], a[1]));
  return hole;
}

// The holes on a new layer on top, the old stencil layer gone once they all stand. On a failure the
// new layer goes again and the exception leaves.
std::vector<THole> MakeHoles(const Variant& doc, const std::vector<TStencilStone>& stones) {
  // Remembered before the new layer is added, so both the normal and the failure path can restore
  // it. If adding fails, there is nothing to undo yet.
  const Variant current = doc.Get("aiCL"_id);
  const Variant layer = doc.Get("Layers").Invoke("Add");
  try {
    // New outlines go on the current layer: the new one while the holes are made, then the user's
    // again, where the stones of the next layouts belong.
    doc.Put("aiCL"_id, layer);
    layer.Put("Name", kStencilLayerName);
    const Variant black = NewHostColor();
    SetHostColor(black, 0);
    std::vector<THole> holes;
    holes.reserve(stones.size());
    for (std::size_t i = 0; i < stones.size(); ++i) {
      holes.push_back(MakeHole(stones[i], black));
      EditStepProgress(static_cast<int32_t>(50 + (i + 1) * 50 / stones.size()));
    }
    doc.Put("aiCL"_id, current);
    // Last of the host calls: should the deletion throw, the handler below removes the new layer.
    if (!StencilOldLayer.IsEmpty()) StencilOldLayer.Invoke("Delete");
    return holes;
  } catch (...) {
    // Each undo step has its own try, so one failing neither stops the next nor replaces the
    // original exception, which is rethrown.
    try {
      layer.Invoke("Delete");
    } catch (...) {
    }
    try {
      doc.Put("aiCL"_id, current);
    } catch (...) {
    }
    throw;
  }
}

}  // namespace

Variant FindStencilLayer() {
  const Variant layers = HostApp.Get("aiAD"_id).Get("Layers");
  const int32_t n = layers.Get("Count").ToInt();
  // The host numbers layers from the top, so the first match is the topmost.
  for (int32_t i = 1; i <= n; ++i) {
    const Variant layer = layers.Item(i);
    if (layer.Get("Name").ToString() == kStencilLayerName) return layer;
  }
  return Variant();
}

bool LayerHoldsStones(const Variant& Layer) {
  // A lambda cannot name itself, so it receives itself as self to descend into groups. The search
  // stops at the first stone found.
  const auto holds = [](const auto& self, const Variant& items) -> bool {
    const int32_t n = items.Get("Count").ToInt();
    for (int32_t i = 1; i <= n; ++i) {
      const Variant item = items.Item(i);
      TStoneName fields;
      if (IsStoneObjectName(item.Get("Name").ToString(), fields)) return true;
      if (item.Get("PageItemType").ToInt() == kHostGroup && self(self, item.Get("PageItems"))) return true;
    }
    return false;
  };
  return holds(holds, Layer.Get("PageItems"));
}

void MakeStencilWorker() {
  ReleaseStencilResult();
  try {
    const Variant doc = HostApp.Get("aiAD"_id);
    std::vector<TStencilStone> stones;
    ReadStones(doc, stones);
    // Stored before any drawing, so the failure path can still report how many stones were read.
    StencilResult.Stones = static_cast<int32_t>(stones.size());
    // Without stones no layer is made and the old stencil stays.
    if (stones.empty()) return;
    const std::vector<THole> holes = MakeHoles(doc, stones);
    StencilResult.Holes = static_cast<int32_t>(holes.size());
    const auto pairs = ClosePairs(holes, StencilSettings.Bridge);
    StencilResult.ClosePairs = static_cast<int32_t>(pairs.size());
    // One flag per stone lists it once however many pairs it is in: pairs (0,1) and (1,2) give two
    // close pairs but three stones.
    std::vector<bool> close(stones.size(), false);
    for (const auto& [i, j] : pairs) close[i] = close[j] = true;
    for (std::size_t i = 0; i < stones.size(); ++i)
      if (close[i]) StencilResult.CloseStones.push_back(stones[i].Item);
  } catch (...) {
    // Saves the count across the reset, which drops everything else gathered so far; it is 0 if
    // reading itself failed.
    const int32_t stones = StencilResult.Stones;
    ReleaseStencilResult();
    StencilResult.Stones = stones;
    StencilResult.Failed = true;
  }
  RedrawHost();
}

void SelectCloseStencilStones() {
  // Deselecting comes first, because a stone may be in both lists and must end up selected. Each
  // object has its own try, so one the host refuses does not hold up the others.
  for (const Variant& item : StencilResult.WereSelected) {
    try {
      item.Put("Selected", false);
    } catch (...) {
    }
  }
  for (const Variant& item : StencilResult.CloseStones) {
    try {
      item.Put("Selected", true);
    } catch (...) {
    }
  }
  RedrawHost();
}

// Assigning a fresh result also zeroes the counts and clears Failed, so read those before calling
// this.
void ReleaseStencilResult() { StencilResult = TStencilResult{}; }

void InitGM2StencilForm() {
  StencilSettings = TStencilSettings{};
  StencilOldLayer = Variant();
  ReleaseStencilResult();
}

// Resetting to the start-up state also lets go of the host layer held in StencilOldLayer.
void DoneGM2StencilForm() { InitGM2StencilForm(); }

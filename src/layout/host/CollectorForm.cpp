/*
 * Fills the global CollectedShapes from the host's selection while a progress form is shown.
 * SetCollectorOptions comes first, as the readers consult its flags; RunCollector then stores the
 * mode and opens the form, whose RunJob picks the object walk or the temporary file. The walk
 * makes one shape for each selected object and flattens groups and compound paths into its
 * subpaths. A last pass derives ordered points and segments from the nodes. An error that escapes
 * the walk empties the list, so callers do not see half a selection.
 */
#include "CollectorForm.h"

#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "AIFileReader.h"
#include "Events.h"
#include "MivoDialogs.h"
#include "TranslateForm.h"
#include "IllustratorTLB.h"
#include "Random.h"

using namespace plat::literals;
using plat::Variant;

bool CollectorQuiet = false;
bool CollectorReadLengths = false;
bool CollectorReadGeometry = false;
bool CollectorJitterOn = false;
int32_t CollectorMode = 0;
TCollectorFm* CollectorFm = nullptr;

void SetCollectorOptions(bool Quiet, bool ReadLengths, bool ReadGeometry, bool Jitter, bool /*Reserved*/) {
  CollectorQuiet = Quiet;
  CollectorReadLengths = ReadLengths;
  CollectorReadGeometry = ReadGeometry;
  CollectorJitterOn = Jitter;
}

// Up to about a hundredth of a millimetre: a draw of 500 gives 0.005. When switched off it draws
// no random number.
double CollectorJitter() {
  if (!CollectorJitterOn) return 0;
  return plat::Random(1000) / 100000.0;
}

// Page size, origin, file name and overall bounds keep their old values.
void ClearCollectedShapes() {
  CollectedShapes.count = 0;
  CollectedShapes.Shape.clear();
  CollectedShapes.NotCurves = 0;
}

// --- the progress form ----------------------------------------------------------------------------

TCollectorFm::TCollectorFm() : TProgressForm({"Mivo", 300, 35, false}) {
  setObjectName("CollectorFm");
  // Registered here so that the free progress functions find the form while its job runs.
  CollectorFm = this;
}

TCollectorFm::~TCollectorFm() {
  // The test keeps the pointer of a form created later, which this one must not clear.
  if (CollectorFm == this) CollectorFm = nullptr;
}

// A mode other than 1 or 2 does nothing.
void TCollectorFm::RunJob() {
  if (CollectorMode == 1)
    CollectViaAutomation();
  else if (CollectorMode == 2)
    CollectViaTempAI();
}

void RunCollector(int32_t Mode) {
  // Passed through a global because the form is created without arguments; it must be set before
  // the form runs.
  CollectorMode = Mode;
  RunProgressForm<TCollectorFm>();
}

// Without a form it still lets the application handle its messages, whereas CollectorStepProgress
// then does nothing.
void CollectorSetProgress(int32_t Position) {
  if (CollectorFm)
    CollectorFm->SetProgress(Position);
  else
    plat::ProcessMessages();
}

void CollectorStepProgress(int32_t Position) {
  if (CollectorFm) CollectorFm->StepProgress(Position);
}

// --- colour ---------------------------------------------------------------------------------------

namespace {

int32_t Component(double v) {
  if (!(v > 0)) return 0;  // also NaN
  // Limited before the cast, since converting a double outside the int range is undefined.
  // Fractions are cut: 63.75 gives 63.
  return static_cast<int32_t>(std::min(v, 255.0));
}

// Red is the lowest byte: (255, 128, 0) gives 255 + 256 * 128 = 33023.
TColor Combine(double r, double g, double b) { return Component(r) + 256 * Component(g) + 65536 * Component(b); }

bool ReadRGB(const Variant& colour, TColor& out) {
  try {
    // All three are read before out is written, so a colour without these members throws, leaves
    // out alone and lets ReadPaint try CMYK.
    const double r = colour.Get("Red").ToDouble(), g = colour.Get("Green").ToDouble(), b = colour.Get("Blue").ToDouble();
    out = Combine(r, g, b);
    return true;
  } catch (...) {
    return false;
  }
}

bool ReadCMYK(const Variant& colour, TColor& out) {
  try {
    const double c = colour.Get("Cyan").ToDouble() / 100, m = colour.Get("Magenta").ToDouble() / 100;
    const double y = colour.Get("Yellow").ToDouble() / 100, kk = colour.Get("Black").ToDouble() / 100;
    // The members are percentages. Black first darkens the ink's share, then adds itself: cyan 50
    // with black 50 gives 1 - (0.5 * 0.5 + 0.5) = 0.25, so red is 63.
    auto channel = [kk](double v) { return (1 - ((1 - kk) * v + kk)) * 255; };
    out = Combine(channel(c), channel(m), channel(y));
    return true;
  } catch (...) {
    return false;
  }
}

// The RGB then the CMYK rule for one of the item's two paints.
bool ReadPaint(const Variant& item, const char* flag, const char* colourMember, TColor& out) {
  // False means that this paint gives no colour, whether it is off, cannot be read or fits neither
  // colour rule. The caller then moves on to the next paint.
  bool on = false;
  try {
    on = item.Get(flag).ToBool();
  } catch (...) {
    return false;
  }
  if (!on) return false;
  try {
    const Variant colour = item.Get(colourMember);
    return ReadRGB(colour, out) || ReadCMYK(colour, out);
  } catch (...) {
    return false;
  }
}

}  // namespace

// The fill wins over the stroke. With neither readable the result is 0, the same value as black.
TColor CollectorItemColor(const Variant& item) {
  TColor c = 0;
  if (ReadPaint(item, "Filled", "FillColor", c)) return c;
  if (ReadPaint(item, "Stroked", "StrokeColor", c)) return c;
  return 0;
}

// --- the walk -------------------------------------------------------------------------------------

TBoundRect CollectorItemBounds(const Variant& item) {
  const auto pos = item.Get("Position").ToPoint();
  const double w = item.Get("Width").ToDouble(), h = item.Get("Height").ToDouble();
  TBoundRect r;
  r.Left = pos[0] * MMPerPoint;
  r.Right = r.Left + w * MMPerPoint;
  r.Top = pos[1] * MMPerPoint;
  r.Bottom = r.Top - h * MMPerPoint;
  return r;
}

namespace {

constexpr int32_t kLastKnownKind = 12;

void AddSubpath(TOneShapeData& shape, TSbpData&& sbp) {
  shape.Sbp.push_back(std::move(sbp));
  shape.SbpCount = static_cast<int32_t>(shape.Sbp.size());
}

// Each coordinate gets its own jitter, so a handle that lay exactly on its anchor may no longer do
// so.
void ReadPathPoint(const Variant& point, TBezierNodeData& node) {
  const auto anchor = point.Get("Anchor").ToPoint();
  const auto left = point.Get("LeftDirection").ToPoint();
  const auto right = point.Get("RightDirection").ToPoint();
  node.x = anchor[0] * MMPerPoint + CollectorJitter();
  node.y = anchor[1] * MMPerPoint + CollectorJitter();
  node.plx = left[0] * MMPerPoint + CollectorJitter();
  node.ply = left[1] * MMPerPoint + CollectorJitter();
  node.prx = right[0] * MMPerPoint + CollectorJitter();
  node.pry = right[1] * MMPerPoint + CollectorJitter();
  node.Type_ = point.Get("PointType").ToInt();
  node.Selected = point.Get("Selected").ToInt();
}

void ReadPathSubpath(const Variant& path, TOneShapeData& shape) {
  // Without CollectorReadGeometry a subpath is still added, with no nodes and at most a length, so
  // the subpath count stays usable.
  TSbpData sbp;
  if (CollectorReadLengths) sbp.Length = path.Get("Length").ToDouble() * MMPerPoint;
  if (CollectorReadGeometry) {
    sbp.Closed = path.Get("Closed").ToBool();
    sbp.Evenodd = path.Get("Evenodd").ToBool();
    sbp.IsCurve = true;
    sbp.OriginalPath = path.ToObject();
    const Variant points = path.Get("PathPoints");
    const int32_t m = points.Get("Count").ToInt();
    // A path without points adds no subpath: there is no node to close it with.
    if (m <= 0) return;
    // A closed path gets one more node: 3 points give 4 nodes, the last a copy of the first.
    sbp.Bezier.resize(static_cast<std::size_t>(m) + (sbp.Closed ? 1 : 0));
    for (int32_t j = 0; j < m; ++j) ReadPathPoint(points.Item(j + 1), sbp.Bezier[static_cast<std::size_t>(j)]);
    // Copied rather than read again, because a second read would draw new jitter and the ends
    // would no longer meet.
    if (sbp.Closed) sbp.Bezier.back() = sbp.Bezier.front();
    sbp.BezierCount = static_cast<int32_t>(sbp.Bezier.size());
  }
  AddSubpath(shape, std::move(sbp));
}

// An object of another kind: its bounding rectangle, counted in NotCurves.
void ReadOtherObject(const TBoundRect& box, TOneShapeData& shape) {
  ++CollectedShapes.NotCurves;
  TSbpData sbp;
  if (CollectorReadGeometry) {
    // Both handles lie on the corner, so the sides are straight. The list of five ends where it
    // began, at the bottom left.
    auto corner = [](double x, double y) { return TBezierNodeData{x, y, x, y, x, y, 0, 0}; };
    sbp.Bezier = {corner(box.Left, box.Bottom), corner(box.Right, box.Bottom), corner(box.Right, box.Top),
                  corner(box.Left, box.Top), corner(box.Left, box.Bottom)};
    sbp.BezierCount = 5;
    sbp.Closed = true;
    sbp.Evenodd = false;
    sbp.IsCurve = false;
    sbp.IsOutside = true;
  }
  AddSubpath(shape, std::move(sbp));
}

// Reads one object into the shape by its kind. `topBounds` holds the bounds already read for a
// top-level object; members of groups read their own.
void ReadObject(const Variant& item, TOneShapeData& shape, const TBoundRect* topBounds) {
  const int32_t kind = item.Get("PageItemType").ToInt();
  switch (kind) {
    case kHostPath:
      // Overwrites the colour set before, so a group ends with that of the last path or compound
      // path read in it that sets one.
      shape.Color = CollectorItemColor(item);
      ReadPathSubpath(item, shape);
      return;
    case kHostCompoundPath: {
      const Variant paths = item.Get("PathItems");
      const int32_t n = paths.Get("Count").ToInt();
      for (int32_t j = 1; j <= n; ++j) {
        const Variant member = paths.Item(j);
        // The first member gives the colour of the whole compound path. Item counts from 1.
        if (j == 1) shape.Color = CollectorItemColor(member);
        ReadPathSubpath(member, shape);
      }
      return;
    }
    case kHostGroup: {
      const Variant members = item.Get("PageItems");
      const int32_t n = members.Get("Count").ToInt();
      // Members go into the same shape at any depth, so a group stays one entry of
      // CollectedShapes.
      for (int32_t j = 1; j <= n; ++j) ReadObject(members.Item(j), shape, nullptr);
      return;
    }
    default:
      if (kind < 1 || kind > kLastKnownKind) return;  // adds nothing
      // A group member's bounds are read just when geometry is wanted, since ReadOtherObject uses
      // the box only then; this spares the host calls.
      ReadOtherObject(topBounds ? *topBounds : (CollectorReadGeometry ? CollectorItemBounds(item) : TBoundRect{}),
                      shape);
  }
}

// Derives the flat point list and the segments from the nodes. It must run after the nodes are
// complete, as later changes to Bezier do not reach the copies.
void PostPassSubpath(TSbpData& sbp) {
  // A single node makes no segment, so a second is added 0.01 mm away in x and y, with the first
  // one's handles.
  if (sbp.BezierCount == 1) {
    TBezierNodeData second = sbp.Bezier[0];
    second.x += 0.01;
    second.y += 0.01;
    sbp.Bezier.push_back(second);
    sbp.BezierCount = 2;
  }
  const int32_t n = sbp.BezierCount;
  if (n < 1) return;
  // Each node after the first brings two handles and an anchor: 4 nodes give 10 points, and 10 / 3
  // = 3 segments below.
  sbp.BezierORDEREDCount = (n - 1) * 3 + 1;
  sbp.BezierORDERED.assign(static_cast<std::size_t>(sbp.BezierORDEREDCount), TBezierNodeData{});
  auto put = [&](std::size_t i, double x, double y) {
    sbp.BezierORDERED[i].x = x;
    sbp.BezierORDERED[i].y = y;
  };
  for (int32_t j = 0; j < n; ++j) {
    const TBezierNodeData& b = sbp.Bezier[static_cast<std::size_t>(j)];
    const std::size_t a = static_cast<std::size_t>(j) * 3;
    // The first node's incoming handle and the last node's outgoing one belong to no segment and
    // are left out.
    if (j > 0) put(a - 1, b.plx, b.ply);
    put(a, b.x, b.y);
    if (j < n - 1) put(a + 1, b.prx, b.pry);
  }
  sbp.SegmentCount = sbp.BezierORDEREDCount / 3;
  sbp.Segment.assign(static_cast<std::size_t>(sbp.SegmentCount), TSegmentData{});
  for (int32_t s = 0; s < sbp.SegmentCount; ++s) {
    const auto& o = sbp.BezierORDERED;
    // A segment uses points i to i + 3, so its end anchor is the start anchor of the next.
    const std::size_t i = static_cast<std::size_t>(s) * 3;
    TSegmentData& seg = sbp.Segment[static_cast<std::size_t>(s)];
    seg.StartNodePositionX = o[i].x;
    seg.StartNodePositionY = o[i].y;
    seg.StartingControlPointX = o[i + 1].x;
    seg.StartingControlPointY = o[i + 1].y;
    seg.EndingControlPointX = o[i + 2].x;
    seg.EndingControlPointY = o[i + 2].y;
    seg.EndNodePositionX = o[i + 3].x;
    seg.EndNodePositionY = o[i + 3].y;
    // Both handles exactly on their anchors mean a straight segment. Its handles move to the
    // middle: from (0, 0) to (10, 4) both become (5, 2). BezierORDERED keeps the original points.
    if (seg.StartingControlPointX == seg.StartNodePositionX && seg.StartingControlPointY == seg.StartNodePositionY &&
        seg.EndingControlPointX == seg.EndNodePositionX && seg.EndingControlPointY == seg.EndNodePositionY) {
      const double mx = (seg.StartNodePositionX + seg.EndNodePositionX) / 2;
      const double my = (seg.StartNodePositionY + seg.EndNodePositionY) / 2;
      seg.StartingControlPointX = seg.EndingControlPointX = mx;
      seg.StartingControlPointY = seg.EndingControlPointY = my;
    }
    seg.Type_ = 0;
  }
}

void WalkSelection(const Variant& doc) {
  const plat::VariantArray items = doc.Get("sele"_id).ToArray();
  CollectedShapes.BoundBox = TBoundRect::Empty();
  const std::size_t n = items.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The share of objects already finished: with 4 objects it shows 0, 25, 50 and 75.
    CollectorSetProgress(static_cast<int32_t>(i * 100 / std::max<std::size_t>(n, 1)));
    const Variant& item = items[i];
    CollectedShapes.Shape.emplace_back();
    CollectedShapes.count = static_cast<int32_t>(CollectedShapes.Shape.size());
    // The reference holds until the next emplace_back. ReadObject may add subpaths to this shape,
    // but must not add shapes to the list.
    TOneShapeData& shape = CollectedShapes.Shape.back();
    shape.Enabled = true;
    shape.OriginalShape = item.IsObject() ? item.ToObject() : nullptr;
    try {
      shape.Name = item.Get("Name").ToString();
    } catch (...) {
      shape.Name.clear();
    }
    // Stays for kinds that set no colour of their own; paths and compound paths replace it in
    // ReadObject.
    shape.Color = CollectorItemColor(item);
    TBoundRect box;  // all zero when the bounds cannot be read
    try {
      // Read into box first, so on failure the shape and the overall bounds stay untouched and the
      // object is still collected.
      box = CollectorItemBounds(item);
      shape.BoundBox = box;
      CollectedShapes.BoundBox.Grow(box);
    } catch (...) {
    }
    // Not guarded here: an object that fails now ends the whole walk, and CollectViaAutomation
    // empties the list.
    ReadObject(item, shape, &box);
  }
  if (CollectorReadGeometry && CollectedShapes.count > 0)
    for (auto& shape : CollectedShapes.Shape)
      for (auto& sbp : shape.Sbp) PostPassSubpath(sbp);
}

}  // namespace

// Checks the selection without touching CollectedShapes, and shows its message even when
// CollectorQuiet is set.
bool SelectionAtLeast(int32_t Count) {
  THostState state;
  ConnectToHost(state);
  if (state.SelectionCount >= Count) return true;
  DlgShowMessage(Errors[1]);
  return false;
}

bool CollectorStart() {
  // Cleared before the check, so with nothing selected the shapes of an earlier run are gone too.
  ClearCollectedShapes();
  THostState state;
  ConnectToHost(state);
  if (state.SelectionCount >= 1) return true;
  if (!CollectorQuiet) DlgShowMessage(Errors[1]);
  return false;
}

void CollectViaAutomation() {
  if (!CollectorStart()) return;
  const Variant doc = HostApp.Get("aiAD"_id);
  CollectedShapes.FileName = doc.Get("aiFS"_id).ToString();

  const Variant areas = doc.Get("dIm1"_id);
  const int32_t active = areas.Get("gEo2"_id).ToInt();
  // The index read above counts from 0, Item from 1.
  const auto r = areas.Item(active + 1).Get("bAl1"_id).ToNumbers(4);  // left, top, right, bottom
  // y grows upward, so the height is top minus bottom and the page origin is its lower left
  // corner.
  CollectedShapes.PageSizeX = (r[2] - r[0]) * MMPerPoint;
  CollectedShapes.PageSizeY = (r[1] - r[3]) * MMPerPoint;
  CollectedShapes.PageOriginX = r[0] * MMPerPoint;
  CollectedShapes.PageOriginY = r[3] * MMPerPoint;

  // Errors while reading the page above go on to the caller; those of the walk end here, with an
  // empty list but the file name and page data kept.
  try {
    WalkSelection(doc);
  } catch (...) {
    ClearCollectedShapes();
  }
}

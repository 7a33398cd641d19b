#include "GM2PlaceAlongPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "GM2LibVars.h"
#include "Random.h"

namespace {

// Gaps below this would let stones touch; they count as this much.
constexpr double kMinGap = 0.1;
// A corner control point needs at least this share of a gap to the previous one.
constexpr double kCornerSpacing = 0.9;
// Deviation from a straight line, in radians, above which a Bezier node is a corner.
constexpr double kCornerDeviation = 0.3;
// A retracted handle (or arithmetic that fails) counts as this deviation: always a corner.
constexpr double kRetractedDeviation = 1.0;
// On a polyline, a turn sharper than this (degrees between the way back and the way on) is a corner.
constexpr double kCornerTurnDegrees = 135;
// Stones may still be placed this far past a span's end.
constexpr double kSpanEndSlack = 0.05;
// A span a whole number of pitches long must count its last stone, though the sum of the pitches
// may come out a few units in the last place above the span's length.
constexpr double kCountTolerance = 1e-9;
// With FixIntersections a stone closer than this share of the needed distance is moved on.
constexpr double kIntersectionShare = 0.9;

enum class SpanKind { Single, First, Last, Middle };

double Clamp01(double t) {
  if (t < 0) return 0;
  if (t > 1) return 1;
  return t;
}

bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// The deviation from a straight line at Bezier node index, in radians.
double NodeDeviation(const TSbpData& sbp, int32_t index) {
  if (index < 0 || index >= sbp.BezierINTCount) return kRetractedDeviation;
  const TBezierINTNodeData& n = sbp.BezierINT[index];
  const double px = n.x / 10000.0, py = n.y / 10000.0;
  const double lx = n.plx / 10000.0, ly = n.ply / 10000.0;
  const double rx = n.prx / 10000.0, ry = n.pry / 10000.0;
  if ((lx == px && ly == py) || (rx == px && ry == py)) return kRetractedDeviation;
  const double a = ShapePointDistance(false, lx, ly, px, py);
  const double b = ShapePointDistance(false, rx, ry, px, py);
  const double c = ShapePointDistance(false, lx, ly, rx, ry);
  const double cosine = std::clamp((a * a + b * b - c * c) / (2 * a * b), -1.0, 1.0);
  const double deviation = std::fabs(std::acos(cosine) - std::numbers::pi);
  return std::isfinite(deviation) ? deviation : kRetractedDeviation;
}

// One call's working state.
class AlongPathPlacer {
 public:
  AlongPathPlacer(const TSbpData& sbp, bool sharp, double gap, bool startAtFirst, bool finishAtLast, bool tangent,
                  int32_t firstSegment, int32_t lastSegment)
      : sbp_(sbp),
        path_(MakeSubPath(sbp)),
        walker_(path_),
        sharp_(sharp),
        gap_(gap <= kMinGap ? kMinGap : gap),
        startAtFirst_(startAtFirst),
        finishAtLast_(finishAtLast),
        tangent_(tangent),
        first_(firstSegment),
        last_(lastSegment) {}

  void Run();

 private:
  double EntryR(int32_t entry) const { return FilterStones.Stone[entry].R; }
  int32_t EntryCount() const { return static_cast<int32_t>(FilterStones.Stone.size()); }

  void MakeControlPoints();
  std::vector<int32_t> CountSpan(double a, double b) const;
  void PlaceSpan(double a, double b, SpanKind kind);
  bool PointAt(double t, double& x, double& y) const;
  void EndOfPath(double& x, double& y) const;

  const TSbpData& sbp_;
  TSubPath path_;
  TPathWalker walker_;
  bool sharp_;
  double gap_;
  bool startAtFirst_, finishAtLast_, tangent_;
  int32_t first_, last_;
  TControlPoints points_;
};

void AlongPathPlacer::Run() {
  AllStonesToDraw.count = 0;
  AllStonesToDraw.Stone.clear();
  const int32_t count = path_.Segments.Count;
  if (count <= 2 || EntryCount() == 0) return;

  first_ = std::clamp(first_, 1, count);
  if (last_ < 1 || last_ > count) last_ = count;
  MakeControlPoints();

  for (int32_t k = 0; k + 1 < points_.count; ++k) {
    SpanKind kind = SpanKind::Middle;
    if (points_.count == 2) kind = SpanKind::Single;
    else if (k == 0) kind = SpanKind::First;
    else if (k + 2 == points_.count) kind = SpanKind::Last;
    PlaceSpan(points_.point[k].offset, points_.point[k + 1].offset, kind);
  }

  // The chooser index each stone held becomes its catalogue stone ID.
  for (auto& stone : AllStonesToDraw.Stone) stone.ID = FilterStones.Stone[stone.ID].ID;
}

void AlongPathPlacer::MakeControlPoints() {
  const auto& items = path_.Segments.Item;
  double startOff = 0;
  for (int32_t i = 1; i < first_; ++i) startOff += items[i].Length;
  const TSegmentNode& start = items[first_].StartNode;
  AddControlPoint(points_, start.PositionX, start.PositionY, startOff);

  if (sharp_) {
    const double minDist2 = (kCornerSpacing * gap_) * (kCornerSpacing * gap_);
    double running = startOff;
    for (int32_t i = first_; i < last_; ++i) {
      running += items[i].Length;
      const TSegmentNode& e = items[i].EndNode;
      bool corner;
      if (sbp_.BezierINTCount > 0) {
        corner = e.Key && NodeDeviation(sbp_, e.ParentIndex) > kCornerDeviation;
      } else {
        const TSegmentNode& s = items[i].StartNode;
        const TSegmentNode& n = items[i + 1].EndNode;
        const double turn =
            ShapeCornerAngle(s.PositionX, s.PositionY, e.PositionX, e.PositionY, n.PositionX, n.PositionY) * 180 /
            std::numbers::pi;
        corner = std::fabs(turn) < kCornerTurnDegrees;
      }
      if (!corner) continue;
      const TControlPoint& prev = points_.point.back();
      if (ShapePointDistance(true, e.PositionX, e.PositionY, prev.x, prev.y) > minDist2)
        AddControlPoint(points_, e.PositionX, e.PositionY, running);
    }
  }

  double endOff = path_.Length;
  for (int32_t i = last_ + 1; i <= path_.Segments.Count; ++i) endOff -= items[i].Length;
  const TSegmentNode& end = items[last_].EndNode;
  AddControlPoint(points_, end.PositionX, end.PositionY, endOff);
}

// The count pass: how many stones of each chooser entry fit between a and b, then their sequence.
std::vector<int32_t> AlongPathPlacer::CountSpan(double a, double b) const {
  const int32_t last = EntryCount() - 1;
  std::vector<int32_t> counter(static_cast<size_t>(EntryCount()), 0);
  const uint8_t order = FilterStones.Order;
  int32_t cursor = (order == kOrderBigSmall || order == kOrderBigSmallBig) ? last : 0;
  bool toggle = true;
  double pos = a;
  int32_t n = 0;
  while (pos <= b + kCountTolerance) {
    if (n > 0) pos += EntryR(cursor);
    if (pos > b + kCountTolerance) break;
    ++counter[cursor];
    ++n;
    switch (order) {
      case kOrderSmallBig:
        cursor = NextEntry(cursor, last);
        break;
      case kOrderBigSmall:
        cursor = PreviousEntry(cursor, last);
        break;
      case kOrderSmallBigSmall:
        toggle = !toggle;
        if (toggle) {
          cursor = NextEntry(cursor, last);
        } else if (cursor == last) {
          cursor = 0;
          toggle = true;
        }
        break;
      case kOrderBigSmallBig:
        toggle = !toggle;
        if (toggle) {
          cursor = PreviousEntry(cursor, last);
        } else if (cursor == 0) {
          cursor = last;
          toggle = true;
        }
        break;
      default:
        break;
    }
    pos += gap_ + EntryR(cursor);
  }

  std::vector<int32_t> sequence;
  sequence.reserve(static_cast<size_t>(n));
  auto repeat = [&](int32_t entry, int32_t times) { sequence.insert(sequence.end(), static_cast<size_t>(times), entry); };
  switch (order) {
    case kOrderSmallBig:
      for (int32_t e = 0; e <= last; ++e) repeat(e, counter[e]);
      break;
    case kOrderBigSmall:
      for (int32_t e = last; e >= 0; --e) repeat(e, counter[e]);
      break;
    case kOrderSmallBigSmall:
      for (int32_t e = 0; e <= last; ++e) repeat(e, counter[e] / 2);
      for (int32_t e = last; e >= 0; --e) repeat(e, counter[e] - counter[e] / 2);
      break;
    case kOrderBigSmallBig:
      for (int32_t e = last; e >= 0; --e) repeat(e, counter[e] / 2);
      for (int32_t e = 0; e <= last; ++e) repeat(e, counter[e] - counter[e] / 2);
      break;
    default:
      break;
  }
  return sequence;
}

bool AlongPathPlacer::PointAt(double t, double& x, double& y) const { return walker_.PointAtFraction(x, y, t); }

void AlongPathPlacer::EndOfPath(double& x, double& y) const {
  const TSegmentNode& end = path_.Segments.Item[path_.Segments.Count].EndNode;
  x = end.PositionX;
  y = end.PositionY;
}

void AlongPathPlacer::PlaceSpan(double a, double b, SpanKind kind) {
  const std::vector<int32_t> sequence = CountSpan(a, b);
  const int32_t n = static_cast<int32_t>(sequence.size());
  const double length = path_.Length;
  auto& stones = AllStonesToDraw.Stone;

  // Placing.
  double pos = a;
  int32_t j = 0;
  const int32_t first = AllStonesToDraw.count;
  int32_t last = first - 1;
  double remaining = 0;
  while (j < n && pos <= b + kSpanEndSlack) {
    double x, y;
    if (!PointAt(Clamp01(pos / length), x, y)) EndOfPath(x, y);
    if (!Finite(x, y)) break;
    if (FilterStones.FixIntersections && last - first > 0) {
      const TOneStoneToDraw& before = stones[last - 1];
      const double need = gap_ + EntryR(before.ID) + EntryR(stones[last].ID);
      const double d2 = ShapePointDistance(true, x, y, before.x, before.y);
      if (d2 < (kIntersectionShare * need) * (kIntersectionShare * need)) {
        pos += std::fabs(need - std::sqrt(d2));
        continue;  // the loop bound is tested again, so a push past the end ends the span
      }
    }
    const int32_t entry = sequence[j];
    const int32_t stoneID = FilterStones.Stone[entry].ID;
    const double diameter = StonesLib->GetSizeByStoneID(stoneID).D;
    const int32_t color = StonesLib->GetColorByStoneID(stoneID).Color;
    AddStoneToDraw(entry, color, true, x, y, pos / length, diameter / 2, true, true);
    ++last;
    remaining = b - pos;
    pos += gap_ + EntryR(entry) + (j < n - 1 ? EntryR(sequence[j + 1]) : 0);
    ++j;
  }

  // Leftover.
  const int32_t placed = last - first + 1;
  double rem = remaining / length;
  double shift = 0;
  const double div = std::max(placed - 1, 1);
  switch (kind) {
    case SpanKind::Single:
      if (startAtFirst_ && finishAtLast_) rem /= div;
      else if (startAtFirst_) rem = 0;
      else if (finishAtLast_) shift = rem, rem = 0;
      else shift = rem / 2, rem = 0;
      break;
    case SpanKind::First:
      if (startAtFirst_) rem /= div;
      else shift = rem, rem = 0;
      break;
    case SpanKind::Last:
      if (finishAtLast_) rem /= div;
      else rem = 0;
      break;
    case SpanKind::Middle:
      rem /= div;
      break;
  }

  // The stone on the far control point goes: the next span starts with one there (or, on a whole
  // closed path, the first stone already sits there). It goes only when another stays.
  const bool wholeClosed = path_.Closed && startAtFirst_ && finishAtLast_ && first_ == 1 &&
                           last_ == path_.Segments.Count;
  bool removeFar = false;
  switch (kind) {
    case SpanKind::First:
    case SpanKind::Middle:
      removeFar = placed > 1;
      break;
    case SpanKind::Single:
    case SpanKind::Last:
      removeFar = wholeClosed && placed > 1;
      break;
  }
  if (removeFar) {
    --AllStonesToDraw.count;
    stones.resize(static_cast<size_t>(AllStonesToDraw.count));
    --last;
  }

  // Final positions and angles.
  for (int32_t i = first; i <= last; ++i) {
    TOneStoneToDraw& stone = stones[i];
    double t = Clamp01(shift + stone.offset + (i - first) * rem);
    double x, y;
    bool stop = false;
    if (!PointAt(t, x, y)) {
      t = Clamp01(t - plat::Random(1000) / 1000000.0);
      if (!PointAt(t, x, y)) {
        EndOfPath(x, y);
        stop = true;
      }
    }
    stone.x = x;
    stone.y = y;
    double angle = tangent_ ? walker_.TangentAtFraction(t) : 0;
    if (FilterStones.Rotate90) angle += 90;
    if (FilterStones.RandomAngle) angle = plat::Random(3600) / 10.0;
    if (std::isfinite(angle)) stone.angle = angle;
    if (stop) break;
  }
}

}  // namespace

void AddControlPoint(TControlPoints& List, double x, double y, double offset) {
  List.point.push_back(TControlPoint{x, y, offset});
  List.count = static_cast<int32_t>(List.point.size());
}

TSubPath MakeSubPath(const TSbpData& sbp) {
  TSubPath path;
  path.Segments.Item.resize(1);
  if (sbp.NodeCount < 4) return path;
  path.Segments.Count = sbp.NodeCount - 1;
  path.Segments.Item.resize(static_cast<size_t>(sbp.NodeCount));
  for (int32_t i = 1; i <= path.Segments.Count; ++i) {
    const TNodeData& s = sbp.Node[i - 1];
    const TNodeData& e = sbp.Node[i];
    TSegment& seg = path.Segments.Item[i];
    seg.StartNode = TSegmentNode{s.X, s.Y, s.Key, s.ParentIndex};
    seg.EndNode = TSegmentNode{e.X, e.Y, e.Key, e.ParentIndex};
    seg.Length = ShapePointDistance(false, s.X, s.Y, e.X, e.Y);
    path.Length += seg.Length;
  }
  const TSegmentNode& start = path.Segments.Item[1].StartNode;
  const TSegmentNode& end = path.Segments.Item[path.Segments.Count].EndNode;
  path.Closed = start.PositionX == end.PositionX && start.PositionY == end.PositionY;
  return path;
}

TPathWalker::TPathWalker(const TSubPath& path) : path_(path) {
  const int32_t count = path.Segments.Count;
  acc_.assign(static_cast<size_t>(count) + 2, 0.0);
  // Accumulated in edge order, exactly as a scan from the start would add them up.
  for (int32_t i = 1; i <= count; ++i) acc_[i + 1] = acc_[i] + path.Segments.Item[i].Length;
}

int32_t TPathWalker::EdgeAt(double t) const {
  const int32_t count = path_.Segments.Count;
  if (count < 1) return 0;
  const double L = path_.Length;
  // The last edge whose start fraction is at or below t; fractions rise with the edge number, so this
  // is the first edge a scan from the start would accept.
  int32_t lo = 1, hi = count, found = 0;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (acc_[mid] / L <= t) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found == 0 || !(t < acc_[found + 1] / L)) return 0;
  return found;
}

bool TPathWalker::PointAtFraction(double& X, double& Y, double t) const {
  const int32_t count = path_.Segments.Count;
  if (count < 1 || std::isnan(t)) return false;
  const int32_t i = EdgeAt(t);
  if (i == 0) {
    const TSegmentNode& end = path_.Segments.Item[count].EndNode;
    X = end.PositionX;
    Y = end.PositionY;
  } else {
    const TSegment& seg = path_.Segments.Item[i];
    const double f = (t * path_.Length - acc_[i]) / seg.Length;
    X = seg.StartNode.PositionX + (seg.EndNode.PositionX - seg.StartNode.PositionX) * f;
    Y = seg.StartNode.PositionY + (seg.EndNode.PositionY - seg.StartNode.PositionY) * f;
  }
  return Finite(X, Y);
}

double TPathWalker::TangentAtFraction(double t) const {
  const int32_t i = EdgeAt(t);
  if (i == 0) return 0;
  const TSegment& seg = path_.Segments.Item[i];
  return ShapeVectorAngle(seg.StartNode.PositionX, seg.StartNode.PositionY, seg.EndNode.PositionX,
                          seg.EndNode.PositionY) *
         180 / std::numbers::pi;
}

void PlaceStonesAlongPath(const TOneShapeData& Shape, int32_t SbpIndex, bool Sharp, double Gap, bool StartAtFirst,
                          bool FinishAtLast, bool Tangent, int32_t FirstSegment, int32_t LastSegment,
                          TAllStonesToDraw& Result) {
  static const TSbpData kNoSubpath;
  const TSbpData& sbp = (SbpIndex >= 0 && SbpIndex < Shape.SbpCount) ? Shape.Sbp[SbpIndex] : kNoSubpath;
  AlongPathPlacer placer(sbp, Sharp, Gap, StartAtFirst, FinishAtLast, Tangent, FirstSegment, LastSegment);
  placer.Run();

  Result.count = AllStonesToDraw.count;
  Result.Stone.assign(AllStonesToDraw.Stone.begin(), AllStonesToDraw.Stone.begin() + AllStonesToDraw.count);
  TOneShapeData used;
  used.SbpCount = 1;
  used.Sbp.resize(1);
  used.Sbp[0].NodeCount = sbp.NodeCount;
  used.Sbp[0].Node = sbp.Node;
  Result.Path = TOneShapeData{};
  CopyOneShape(used, Result.Path);
}

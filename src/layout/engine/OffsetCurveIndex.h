#pragma once
// Search structures of the offset engine: which edges or bands may meet an edge, and which pieces
// share an end point. They only speed up the search; every decision is still the stage's own exact
// test.

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "BoxTree.h"
#include "OffsetCurveMaker.h"

// The line of an edge or piece, for the searches of the pairwise stages: from (x1, y1) in the
// direction (rx, ry) = end - start as the stage computes it. Slack widens the margin by the rounding of
// points the caller derives from the line (the midpoint PieceInBand probes).
struct OffsetLine {
  double x1 = 0, y1 = 0, rx = 0, ry = 0, slack = 0;
};

// The boxes of a fixed list of items (edges, or bands) in a box tree, with a frame per node along
// the principal direction of its items' points and the extent of those points along and across it.
//
// A search takes the nodes whose box overlaps the query box (the stages' own first test, exact) and
// whose points do not all lie clearly on one side of the query line. The second test is what makes
// long edges cheap: a long edge's box overlaps the boxes of most edges near it, but its line passes
// beside most of their frames. Nodes whose items' boxes hardly overlap are searched by box alone.
//
// Why a node clear of the line can hold no wanted item. The engine's LineIntersection of the query
// segment with a segment 3 -> 4 is NearBoth only when u lies within 1e-7 of [0, 1]. With c(X) the
// cross product of the query direction with X - (x1, y1), the identity behind u says that c at the
// point of line 3 -> 4 with parameter u equals the rounding of u's numerator and denominator: a few
// units in the last place of |r| times the distances involved. So some point of segment 3 -> 4,
// stretched by 1e-7 of itself, lies that close to the query line, which no node whose points all
// have |c| beyond that margin can hold. The margin below adds the rounding of the frame's own
// bounds, all of them orders of magnitude above what the arithmetic can lose. Band probes are
// covered too: a probe strictly inside a band lies in the band's hull (the winding of its four sides
// around it is not zero), hence in the frame, and a probe lies on the query line (the midpoint
// within the caller's slack). For that the band's sides must have signs that rounding cannot flip:
// OffsetBandIsSure says which bands qualify, and the others go into an index searched by box alone.
class OffsetLineIndex {
 public:
  OffsetLineIndex() = default;
  // Item k has the box boxes[k] and the points points[k * stride .. (k + 1) * stride); its id is
  // ids[k], which a search hands to visit.
  OffsetLineIndex(std::vector<TRectDbl> boxes, std::vector<std::array<double, 2>> points, int32_t stride,
                  std::vector<int32_t> ids);

  // visit(id) for every item whose box overlaps q (BoxesOverlap), in no set order, until visit returns
  // false; with a line, nodes clear of it are skipped.
  template <class Visit>
  void Query(const TRectDbl& q, const OffsetLine* line, Visit&& visit) const {
    const TBoundRect qb{q.L, q.R, q.B, q.T};
    tree_.Search(
        [&](const TBoundRect& b, int32_t node) { return TBoxTree::Overlap(b, qb) && !(line && Clear(node, b, *line)); },
        [&](int32_t k) { return !BoxesOverlap(boxes_[k], q) || (line && ItemClear(k, *line)) || visit(ids_[k]); });
  }

 private:
  struct Frame {
    double ox = 0, oy = 0;  // the node box's centre, the origin of the frame
    double ux = 1, uy = 0;  // the principal direction; the second axis is (-uy, ux)
    double smin = 0, smax = 0, nmin = 0, nmax = 0;  // the points' extent along and across, widened
    double extent = 0;                              // largest |dx| + |dy| of a point from the origin
    bool usable = false;
  };
  const Frame& FrameOf(int32_t node) const;
  // Whether all of the node's points lie clearly on one side of the line.
  bool Clear(int32_t node, const TBoundRect& box, const OffsetLine& line) const;
  // The same for one item's own points.
  bool ItemClear(int32_t k, const OffsetLine& line) const;

  std::vector<TRectDbl> boxes_;
  std::vector<int32_t> ids_;
  std::vector<std::array<double, 2>> points_;
  int32_t stride_ = 0;
  TBoxTree tree_;
  // Whether the node's items' boxes cover its box several times over: only there do boxes say little
  // and a frame pays for itself.
  std::vector<bool> dense_;
  // Frames are made on first use: most nodes are never asked.
  mutable std::vector<Frame> frames_;
  mutable std::vector<bool> framed_;
};

// Whether rounding cannot flip the sign of PieceInBand's distances from a band's four sides, of
// these lengths, for any point whose coordinates are at most Scale in magnitude.
bool OffsetBandIsSure(const std::array<double, 4>& Sides, double Scale);

// Dense ids for points under exact equality of both coordinates (so -0 and +0 are one point).
class OffsetPointIds {
 public:
  explicit OffsetPointIds(size_t expected) { ids_.reserve(expected); }

  int32_t Id(double x, double y) {
    const Key k{Bits(x), Bits(y)};
    auto [it, added] = ids_.try_emplace(k, static_cast<int32_t>(ids_.size()));
    return it->second;
  }
  int32_t Count() const { return static_cast<int32_t>(ids_.size()); }

 private:
  struct Key {
    uint64_t x, y;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      uint64_t h = k.x * 0x9E3779B97F4A7C15ull;
      h ^= (k.y + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2));
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  static uint64_t Bits(double v) {
    v += 0.0;  // -0 becomes +0
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  }
  std::unordered_map<Key, int32_t, Hash> ids_;
};

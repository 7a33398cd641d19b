#pragma once
// The offset engine: the parallel outline of a shape at a signed distance.
//
// OffsetShape moves every closed subpath of a shape by the same distance, joins the moved edges at
// mitre points on the outer side of each corner, cuts them where they cross, throws away the pieces
// that lie in the strip another edge swept or that lead nowhere, walks the rest into closed loops and
// keeps the loops on the correct side of the source. Callers use MakeOffsetCurve (OffsetCurveForm.h);
// the stages are public so that each can be checked on its own.
//
// Pieces are joined only where their end points are exactly equal, so every point that two stages
// must agree on is computed once and copied, and the build forbids fused multiply-add.
//
// Cost: the pairwise stages find their candidate pairs through a box hierarchy that also passes over
// the nodes beside an edge's line (so long edges cost no more than short ones), the joins go through
// point indexes, and the final inside test finds the subpaths whose box holds a loop's first vertex
// through a box tree. The work grows with the number of edges and crossings, not with their square.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "ShapeGeometry.h"

// One edge, or piece of an edge, of the working lists.
struct TOneSegment {
  double x1 = 0, y1 = 0;  // start
  double x2 = 0, y2 = 0;  // end
  double xo1 = 0, yo1 = 0, xo2 = 0, yo2 = 0;  // the ends moved by the distance along the left normal
  bool HasBisector = false;                   // bx1..by2 hold mitre points
  double bx1 = 0, by1 = 0;                    // mitre point at the start vertex
  double bx2 = 0, by2 = 0;                    // mitre point at the end vertex
  bool Enabled = false;
  int32_t next = 0, prev = 0;      // ring links within the edge's subpath, in the combined list
  int32_t ParentSegmentIndex = 0;  // the offset edge a piece belongs to
};

// A list of segments; count always equals segment.size().
struct TAllSegments {
  int32_t count = 0;
  std::vector<TOneSegment> segment;

  void Add(const TOneSegment& s) {
    segment.push_back(s);
    count = static_cast<int32_t>(segment.size());
  }
};

struct TOnePoint {
  double x = 0, y = 0;
  bool b = false;
  int32_t index = 0;
};

// Axis-parallel box; T is the larger y, B the smaller.
struct TRectDbl {
  double L = 0, T = 0, R = 0, B = 0;
};

// A run-time fault inside the engine (a division by zero or overflow on degenerate geometry, a count
// that does not match its list). OffsetShape turns it into the empty result.
struct OffsetFault : std::runtime_error {
  OffsetFault() : std::runtime_error("offset curve: degenerate geometry") {}
};

// --- primitives -------------------------------------------------------------------------------------

inline int32_t NextIndex(int32_t i, int32_t n) { return i + 1 < n ? i + 1 : 0; }
inline int32_t PrevIndex(int32_t i, int32_t n) { return i - 1 >= 0 ? i - 1 : n - 1; }

inline double PointDistance(bool Squared, double x1, double y1, double x2, double y2) {
  return ShapePointDistance(Squared, x1, y1, x2, y2);
}
// Direction of the vector from point 1 to point 2 in (-pi, pi]; the zero vector gives -pi/2.
inline double OffsetVectorAngle(double x1, double y1, double x2, double y2) {
  return ShapeVectorAngle(x1, y1, x2, y2);
}
// Signed angle at B from the direction B->A to B->C, in (-pi, pi]: pi for a straight run, near 0 for
// a hairpin.
inline double OffsetCornerAngle(double ax, double ay, double bx, double by, double cx, double cy) {
  return ShapeCornerAngle(ax, ay, bx, by, cx, cy);
}
// Signed distance of P from the line through 1 and 2, positive on the right of 1->2; the distance
// from point 1 when the two line points are equal.
inline double PointLineDistance(bool Squared, double px, double py, double x1, double y1, double x2, double y2) {
  return ShapePointLineDistance(Squared, px, py, x1, y1, x2, y2);
}

// Parallel tolerance of the engine's line intersection; NearBoth's margin is a hundredth of it.
inline constexpr double kOffsetParallelTolerance = 0.00001;
// Signed distances and crossing offsets at or below this do not count in the band test.
inline constexpr double kOffsetBandMargin = 1e-5;
// Beyond this scale, products of coordinates could overflow: the engine goes the careful way.
inline constexpr double kOffsetOverflowScale = 1e150;

// Segment 1->2 against segment 3->4.
inline TIntersectionData LineIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                                          double x4, double y4) {
  TIntersectionData r;
  LineIntersection(r, x1, y1, x2, y2, x3, y3, x4, y4, kOffsetParallelTolerance);
  return r;
}

// Closed intervals overlap in x and in y.
inline bool BoxesOverlap(const TRectDbl& a, const TRectDbl& b) {
  const bool x = (a.L <= b.L && b.L <= a.R) || (b.L <= a.L && a.L <= b.R);
  const bool y = (a.B <= b.B && b.B <= a.T) || (b.B <= a.B && a.B <= b.T);
  return x && y;
}
TRectDbl SegmentBox(const TOneSegment& s);

// The two end points of the edge moved by d along its left normal.
std::array<TOnePoint, 2> OffsetEdge(double x1, double y1, double x2, double y2, double d);
// Mitre point at vertex B of the path A->B->C for the distance d: where the bisector of the angle at
// B meets the line of the moved edge A->B. Throws OffsetFault when B equals C.
TOnePoint BisectorPoint(double ax, double ay, double bx, double by, double cx, double cy, double d);

// --- stages, in pipeline order ----------------------------------------------------------------------
// Each takes its input list and returns a new one. They throw OffsetFault on degenerate geometry;
// OffsetShape turns that into the empty result.

// Area of a flattened subpath, positive for a clockwise polygon (y up); 0 unless IsCurve is set.
double OffsetSubpathArea(const TSbpData& Sbp);
// The subpath's edges, clockwise for an outer boundary and counter-clockwise for a hole, by the sign
// of its Area; empty unless its first and last node are equal.
TAllSegments SubpathEdges(const TSbpData& Sbp);
// Drops nodes within 0.1 mm of the chord between their live neighbours while the chord stays within
// 0.1 mm of every node dropped before; empty when fewer than three nodes remain.
TAllSegments DropCloseNodes(const TAllSegments& Edges);
// Cuts the tip of every corner sharper than 5 degrees by a short edge.
TAllSegments CutSharpCorners(const TAllSegments& Edges, double d);
// Fills the moved ends and the mitre points of every edge of one subpath's ring.
TAllSegments BuildOffsetSegments(const TAllSegments& Edges, double d);
// Writes every subpath's Area, then builds the base list: for every closed subpath its edges, with
// close nodes dropped, sharp corners cut and offsets and mitres filled, as one block of ring-linked
// edges, for the subpaths that keep at least three nodes.
TAllSegments CollectBaseSegments(TOneShapeData& Shape, double d);
// The offset edges: each base edge's moved ends, or its mitre points where the neighbouring node lies
// on the side away from the offset.
TAllSegments ChooseOffsetEnds(const TAllSegments& Base, double d);
// Cuts every offset edge at its crossings with the others (except neighbours meeting at a shared
// end), in order along the edge.
TAllSegments SplitAtIntersections(const TAllSegments& Offset);
// Disables the pieces that lie in the band of another base edge: the strip A, B, B', A' between base
// edge k (A->B) and offset edge k (A'->B'), which that edge swept when it moved.
void TrimBandPieces(TAllSegments& Pieces, const TAllSegments& Base, const TAllSegments& Offset);
// Whether the piece S->E lies in the band A, B, B', A'.
bool PieceInBand(double sx, double sy, double ex, double ey, double ax, double ay, double bx, double by,
                 double bpx, double bpy, double apx, double apy);
// The enabled pieces whose two ends each meet another surviving piece.
TAllSegments DropDanglingPieces(const TAllSegments& Pieces);
// Chains the pieces into closed loops, always following the lowest-numbered piece that starts where
// the chain ends; chains that do not close are dropped.
std::vector<TAllSegments> WalkOffsetLoops(const TAllSegments& Pieces);
// Even-odd test over the stored edges of a subpath (no closing edge added), after its box test.
bool SubpathContainsPoint(const TSbpData& Sbp, double x, double y);
// Even-odd over every subpath of the shape, open ones included.
bool ShapeContainsPoint(const TOneShapeData& Shape, double x, double y);

// The whole pipeline (MakeOffsetCurve documents the contract). Writes the Area of every subpath of
// Shape, replaces Result.SbpCount and Result.Sbp and never throws: d = 0, no usable subpath, a
// vanished shape or a fault all give SbpCount 0. Keeps no state between calls.
void OffsetShape(TOneShapeData& Shape, TOneShapeData& Result, double d);

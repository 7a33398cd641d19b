#pragma once
// Lays the chooser's stones along one flattened subpath: control points at the start, at sharp
// corners and at the end; between two control points as many stones as the spacing allows, in the
// chooser's size order, spread or shifted over the leftover length, each turned along the path when
// asked.
//
// Reads FilterStones (entries, Order, FixIntersections, Rotate90, RandomAngle) and the catalogue
// (each stone's diameter and colour); writes AllStonesToDraw, which it empties first, and hands a copy
// to the caller. Not re-entrant: calls share AllStonesToDraw.

#include <cstdint>
#include <vector>

#include "GM2Vars.h"

struct TSegmentNode {
  double PositionX = 0, PositionY = 0;
  bool Key = false;
  int32_t ParentIndex = 0;
};

struct TSegment {
  double Length = 0;
  TSegmentNode StartNode, EndNode;
};

// Edges numbered 1 .. Count; Item[0] is allocated and unused. Edge i runs from node i - 1 to node i.
struct TSegments {
  int32_t Count = 0;
  std::vector<TSegment> Item;
};

struct TSubPath {
  TSegments Segments;
  double Length = 0;
  bool Closed = false;  // the first edge's start equals the last edge's end, exactly
};

struct TControlPoint {
  double x = 0, y = 0;
  double offset = 0;  // arc length from the subpath's first node
};

struct TControlPoints {
  int32_t count = 0;
  std::vector<TControlPoint> point;
};

void AddControlPoint(TControlPoints& List, double x, double y, double offset);

// One step through the chooser entries 0 .. last, wrapping at either end.
inline int32_t NextEntry(int32_t cursor, int32_t last) { return cursor >= last ? 0 : cursor + 1; }
inline int32_t PreviousEntry(int32_t cursor, int32_t last) { return cursor <= 0 ? last : cursor - 1; }

// Gap is the free space between neighbouring stones (at least 0.1). FirstSegment and LastSegment are
// the stretch to fill as 1-based edge numbers; below 1 they mean the first and the last edge.
// Result receives the stones and, as its Path, a one-subpath copy of the used subpath's nodes.
void PlaceStonesAlongPath(const TOneShapeData& Shape, int32_t SbpIndex, bool Sharp, double Gap, bool StartAtFirst,
                          bool FinishAtLast, bool Tangent, int32_t FirstSegment, int32_t LastSegment,
                          TAllStonesToDraw& Result);

// Arc-length look-ups on a polyline, the ones the placement uses.
class TPathWalker {
 public:
  explicit TPathWalker(const TSubPath& path);
  // The point at arc length t x Length; the end of the last edge when t is at or past the end.
  // False when the arithmetic does not give a finite point.
  bool PointAtFraction(double& X, double& Y, double t) const;
  // Direction of the edge at t in degrees; 0 when t is at or past the end.
  double TangentAtFraction(double t) const;

 private:
  // The edge whose [start, end) fraction holds t, or 0 when none does.
  int32_t EdgeAt(double t) const;

  const TSubPath& path_;
  std::vector<double> acc_;  // acc_[i]: length before edge i, for i = 1 .. Count + 1
};

// Builds the polyline of a flattened subpath; fewer than 4 nodes give no edges.
TSubPath MakeSubPath(const TSbpData& sbp);

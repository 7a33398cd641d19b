#pragma once
// The edit runners that move, select and delete stone objects by where they lie: align stones to a
// guide path (mode 10), select the stones under a shape (mode 9) and remove stones that lie too close
// to an earlier one (mode 0). Their entries and the mode table are GM2FEditForm's.
//
// Each runner reads the host, hands the geometry to the plain functions below and writes back what
// they decided; the plain functions touch no host and are what the tests and benchmarks drive.
// Lengths are millimetres; the host's points are converted with MMPerPoint.

#include <cstdint>
#include <functional>
#include <vector>

#include "Automation.h"
#include "BoxTree.h"
#include "ShapeGeometry.h"

// One stone found near the guide.
struct TOneStoneP {
  double x = 0, y = 0;   // centre of the stone object
  double offset = 0;     // o_curve, copied when the stone is distributed; the sort key
  double ParOffset = 0;  // capture tolerance: a third of the object's larger side
  int32_t ID = 0;
  double D = 0;  // the catalogue diameter of its size
  plat::Variant S;  // its page item
  int32_t SbpIndex = 0;  // the subpath it is distributed on
  bool Enable = false;   // not yet taken for distribution
  double x_curve = 0, y_curve = 0;  // its nearest point on the capturing subpath
  int32_t i_curve = 0;              // the capturing subpath
  double o_curve = 0;               // arc length of that point from the subpath's first node
};

// A record copy; the page item reference is shared.
TOneStoneP CopyOneStoneP(const TOneStoneP& Src);

// Distance of two points, or its square: the one routine of ShapeGeometry.
inline double EditPointDistance(bool Squared, double X1, double Y1, double X2, double Y2) {
  return ShapePointDistance(Squared, X1, Y1, X2, Y2);
}

// The arc length at each flattened node of the subpath, summed edge by edge from its first node.
std::vector<double> SbpNodeArcs(const TSbpData& Sbp);
// The point at the fraction t of the subpath's Length (the host's): on the first flattened edge whose
// range [arc / Length, (arc + edge) / Length) holds t; where none does (past the polyline's end, also
// where the polyline is shorter than the host's length) its last node. Throws std::out_of_range for
// a subpath without nodes. Arcs are SbpNodeArcs(Sbp); with them the edge is found by bisection. The
// form with SbpIndex reads guide shape 0 of CollectedShapes.
void SbpPointAtLengthFraction(const TSbpData& Sbp, const std::vector<double>& Arcs, double& X, double& Y, double t);
void SbpPointAtLengthFraction(const TSbpData& Sbp, double& X, double& Y, double t);
void PointAtLengthFraction(double& X, double& Y, double t, int32_t SbpIndex);
// Where a stone placed at arc length Pos goes, by the subpath's host length L: the end from L on (and
// within 1e-9 mm of it, where a sum of gaps meant to reach the end lands), else the point at Pos kept
// within 0 ... L - 0.01 mm.
void SbpPointAtPosition(const TSbpData& Sbp, const std::vector<double>& Arcs, double Pos, double& X, double& Y);
void SbpPointAtPosition(const TSbpData& Sbp, double Pos, double& X, double& Y);

// The nearest-point search of one shape through an index of its edges: a query costs the edges near
// the point, not every node of every subpath. Answers exactly what NearestPointOnSbp over the
// subpaths 0, 1, ... in order answers.
class TGuideIndex {
 public:
  explicit TGuideIndex(const TOneShapeData& Shape);

  // The first subpath, in the shape's order, whose nearest point lies closer than Tolerance to
  // (X, Y), with R that nearest point; -1 (and R untouched) when there is none.
  int32_t FirstSubpathWithin(double X, double Y, double Tolerance, TNearestPointData& R) const;

 private:
  struct Edge {
    int32_t sbp;
    double ax, ay, bx, by;
    double length, start;  // |AB| and the arc length at A, summed as NearestPointOnSbp sums them
  };
  static std::vector<Edge> Edges(const TOneShapeData& Shape);
  static std::vector<TBoundRect> Boxes(const std::vector<Edge>& Edges);

  std::vector<Edge> edges_;
  TBoxTree boxes_;
  double extent_ = 0;  // the largest coordinate, for the rounding margin of a query
  mutable std::vector<int32_t> hits_;
};

// Where one stone goes: its centre, millimetres.
struct TStoneMove {
  std::size_t Stone = 0;  // index into the stones handed to PlanAlignment
  double X = 0, Y = 0;
};
// The moves of align kind 0 (onto the nearest point), 1 (spread along each subpath) or 2 (spread
// between the first two selected anchors of each subpath), in the order the stones are moved; any
// other kind moves nothing. Sets Enable, offset and SbpIndex of the stones it distributes. A subpath
// whose host length is not above 0 has no length to spread along and keeps its stones where they are.
std::vector<TStoneMove> PlanAlignment(int32_t Kind, const TOneShapeData& Guide, std::vector<TOneStoneP>& Stones);

// Remove close stones: one entry per selected stone object, in collection order.
struct TCloseStoneEntry {
  double x = 0, y = 0;  // centre of the object's box
  double r = 0;         // half the box's width
  bool keep = true;
  int32_t index = 0;  // the object's position in CollectedShapes
};
// Drops every entry that lies closer than Gap + both radii to an earlier entry that is kept (a dropped
// entry is never the earlier one). Cells as wide as the largest Gap + 2r (a grid, hashed where the
// stones lie thinly) hold the candidates, so the result is the plain all-pairs rule's at a cost near
// n (all pairs cost n squared). Progress gets the position of the bar (50 to 100) for every kept
// entry but the last, as the plain rule moves it.
void ThinOutCloseStones(std::vector<TCloseStoneEntry>& Entries, double Gap,
                        const std::function<void(int32_t)>& Progress = {});

// The runners (EditKind, EditGap from GM2FEditForm): each collects the selection and then runs its
// second half on CollectedShapes, the guide or shape flattened.
void AlignStonesWorker();
void SelectStonesUnderWorker();
void RemoveCloseStonesWorker();
void AlignCollectedStones();
void SelectStonesUnderCollectedShape();
void RemoveCollectedCloseStones();
